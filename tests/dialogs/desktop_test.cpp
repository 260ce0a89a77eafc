// The real desktop layer's ways out of the program: opening a folder or a
// web page through xdg-open, with a warning when that fails, and desktop
// notifications over D-Bus. Stand-in scripts play xdg-open (PATH holds only
// them), and a private bus with a stand-in notification service plays the
// session: nothing real is opened and no real service is reached.
#include "dialogs/desktop.h"
#include "dialogs/notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The real desktop, except that its warnings are recorded, not shown.
class WarningsRecorded : public Desktop
{
public:
    void warning(QWidget *, const QString &text) override { warnings << text; }
    QStringList warnings;
};

class DesktopOpening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid() && folder.isValid());
        previousPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        previous = setDesktop(&recorded);
    }
    void TearDown() override
    {
        setDesktop(previous);
        qputenv("PATH", previousPath);
    }
    // A stand-in xdg-open that records its arguments, then runs `body`.
    void opener(const QString &body)
    {
        const QString path = bin.filePath(QStringLiteral("xdg-open"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\n")
                       .arg(seenFile(), body)
                       .toLocal8Bit());
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString seenFile() const { return bin.filePath(QStringLiteral("seen")); }
    QString seen() const
    {
        QFile file(seenFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir bin;
    QTemporaryDir folder;
    WarningsRecorded recorded;
    Desktop *previous = nullptr;
    QByteArray previousPath;
};

} // namespace

TEST_F(DesktopOpening, AFailureToOpenIsWarnedAbout)
{
    const QString web = QStringLiteral("https://www.clipforge.example");
    const QString folderFailed =
        QStringLiteral("Could not open the folder \"%1\".\n").arg(folder.path());
    const QString pageFailed = QStringLiteral("Could not open the web page %1.\n").arg(web);
    const struct {
        const char *what;
        const char *opener; // script body; null: no xdg-open at all
        bool folder;
        QString warning;
    } cases[] = {
        {"no xdg-open", nullptr, true,
         folderFailed + "The program xdg-open is not installed (it comes with xdg-utils)."},
        {"no handler", "exit 3", true, folderFailed + "No program that can open it is installed."},
        {"the handler failed", "exit 4", false,
         pageFailed + "The program that should open it failed."},
        {"opened", "exit 0", true, QString()},
        {"opened, the page", "sleep 0.3; exit 0", false, QString()},
    };
    for (const auto &c : cases) {
        QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
        QFile::remove(seenFile());
        recorded.warnings.clear();
        if (c.opener)
            opener(QString::fromLatin1(c.opener));
        if (c.folder)
            desktop().openFolder(folder.path());
        else
            desktop().openUrl(web);
        if (c.opener) {
            // The opener got the folder or the address as one argument.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !seen().isEmpty(); }, 5000)) << c.what;
            EXPECT_EQ(seen(), (c.folder ? folder.path() : web) + QLatin1Char('\n')) << c.what;
        }
        if (c.warning.isEmpty()) {
            QTest::qWait(600);
            EXPECT_TRUE(recorded.warnings.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !recorded.warnings.isEmpty(); }, 5000))
                << c.what;
            EXPECT_EQ(recorded.warnings, QStringList(c.warning)) << c.what;
        }
    }
}

TEST_F(DesktopOpening, AFolderThatDoesNotExistOpensNothingAndSaysNothing)
{
    opener(QStringLiteral("exit 0"));
    desktop().openFolder(folder.path() + QStringLiteral("/gone"));
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(seenFile()));
    EXPECT_TRUE(recorded.warnings.isEmpty());
}

namespace {

// A stand-in notification service: keeps what Notify was called with.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<QVariantList> calls;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout)
    {
        calls << QVariantList{appName, replacesId, icon, summary, body, actions, hints, timeout};
        return uint(calls.size());
    }
};

// A private message bus for one test: a dbus-daemon of its own.
class PrivateBus
{
public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    QString address;

private:
    QProcess daemon_;
};

} // namespace

TEST(Notification, ReachesTheServiceAndCostsNothingWithoutOne)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon (package dbus-daemon) did not start";
    QDBusConnection server = QDBusConnection::connectToBus(bus.address, QStringLiteral("server"));
    QDBusConnection sender = QDBusConnection::connectToBus(bus.address, QStringLiteral("sender"));
    ASSERT_TRUE(server.isConnected() && sender.isConnected());

    // Nobody serves notifications yet: the call goes out and nothing happens.
    EXPECT_TRUE(
        sendNotification(sender, notificationCall(QStringLiteral("clipforge"), QStringLiteral("x"),
                                                  QStringLiteral("y"))));

    NotificationService service;
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    EXPECT_TRUE(sendNotification(
        sender, notificationCall(QStringLiteral("clipforge"), QStringLiteral("Converting finished"),
                                 QStringLiteral("3 converted, 00:00:07"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.calls.isEmpty(); }, 5000));
    ASSERT_EQ(service.calls.size(), 1);
    const QVariantList &call = service.calls.first();
    EXPECT_EQ(call[0].toString(), QStringLiteral("clipforge"));
    EXPECT_EQ(call[1].toUInt(), 0u);
    EXPECT_EQ(call[2].toString(), QStringLiteral("video-x-generic"));
    EXPECT_EQ(call[3].toString(), QStringLiteral("Converting finished"));
    EXPECT_EQ(call[4].toString(), QStringLiteral("3 converted, 00:00:07"));
    EXPECT_EQ(call[7].toInt(), -1);

    // No bus at all: nothing is sent.
    EXPECT_FALSE(sendNotification(
        QDBusConnection(QStringLiteral("no such bus")),
        notificationCall(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"))));
    QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
}

#include "desktop_test.moc"
