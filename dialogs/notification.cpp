/*
 * Builds and sends a Notify call on D-Bus. notificationCall only assembles the message;
 * sendNotification sends it without waiting for a reply, and returns false without trying when the
 * bus is not connected.
 */
#include "dialogs/notification.h"

#include <QStringList>
#include <QVariantMap>

QDBusMessage notificationCall(const QString &appName, const QString &summary, const QString &body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The arguments follow Notify's order: app name, replaces-id 0 (a new notification), icon
    // name, summary, body, no actions, no hints, and a timeout of -1 (the server's default).
    call << appName << uint(0) << QStringLiteral("video-x-generic") << summary << body
         << QStringList() << QVariantMap() << int(-1);
    return call;
}

bool sendNotification(const QDBusConnection &bus, const QDBusMessage &call)
{
    if (!bus.isConnected())
        return false;
    return bus.send(call);
}
