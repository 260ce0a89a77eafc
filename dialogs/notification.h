// Desktop notifications: a call of the Notify method of the freedesktop.org
// notification service (org.freedesktop.Notifications on the session bus),
// sent without waiting for an answer.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

// The Notify call for a notification of `appName` with `summary` and `body`:
// no earlier notification replaced, the generic video icon, no actions or
// hints, the server's own display time.
QDBusMessage notificationCall(const QString &appName, const QString &summary, const QString &body);

// Sends `call` on `bus` and returns at once; nobody waits for the answer, so
// a bus without a notification service costs nothing and shows nothing.
// False when `bus` is not connected (no session bus at all).
bool sendNotification(const QDBusConnection &bus, const QDBusMessage &call);
