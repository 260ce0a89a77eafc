// The desktop's opener program: started on PATH in a session of its own with
// nothing to read or write, its end looked at without waiting, and its exit
// statuses turned into reasons. Stand-in scripts play xdg-open; nothing real
// is ever opened.
#include "engine/opener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A stand-in opener named `name` in `dir`: records its arguments, its
// session and its standard streams, then runs `body`.
void writeOpener(const QTemporaryDir &dir, const QString &name, const QString &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString record = dir.filePath(name + QStringLiteral(".seen"));
    file.write(QStringLiteral("#!/bin/sh\n"
                              "PATH=/usr/bin:/bin\n"
                              "printf '%s\\n' \"$@\" > '%1'\n"
                              "ps -o sid= -p $$ | tr -d ' ' >> '%1'\n"
                              "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                              "echo \"$streams\" >> '%1'\n"
                              "%2\n")
                   .arg(record, body)
                   .toLocal8Bit());
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ChildEnd waitForOpener(pid_t pid)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (const std::optional<ChildEnd> end = openerEnd(pid))
            return *end;
        QThread::msleep(10);
    }
    ADD_FAILURE() << "the opener did not end";
    return {};
}

// PATH holds only `dir` while a test runs.
class ScopedPath
{
public:
    explicit ScopedPath(const QString &dir) : previous_(qgetenv("PATH"))
    {
        qputenv("PATH", dir.toLocal8Bit());
    }
    ~ScopedPath() { qputenv("PATH", previous_); }

private:
    QByteArray previous_;
};

} // namespace

TEST(Opener, RunsFromPathInItsOwnSessionWithNothingAttached)
{
    QTemporaryDir dir;
    writeOpener(dir, QStringLiteral("xdg-open"), QStringLiteral("exit 0"));
    ScopedPath path(dir.path());
    const OpenerStart start =
        startOpener(QStringLiteral("xdg-open"), {QStringLiteral("/a folder/with ünïcode")});
    ASSERT_GT(start.pid, 0);
    EXPECT_EQ(start.error, 0);
    const ChildEnd end = waitForOpener(start.pid);
    EXPECT_TRUE(end.succeeded());
    // Reaped: the pid is no longer a child of this program.
    EXPECT_EQ(::waitpid(start.pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    QFile seen(dir.filePath(QStringLiteral("xdg-open.seen")));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromLocal8Bit(seen.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("/a folder/with ünïcode"));
    EXPECT_EQ(lines[1], QString::number(start.pid)) << "a session of its own";
    EXPECT_EQ(lines.mid(2), QStringList(3, QStringLiteral("/dev/null")));
}

TEST(Opener, ItsEndIsSeenWithoutWaiting)
{
    QTemporaryDir dir;
    writeOpener(dir, QStringLiteral("slow-open"), QStringLiteral("sleep 0.5; exit 4"));
    ScopedPath path(dir.path());
    const OpenerStart start = startOpener(QStringLiteral("slow-open"), {QStringLiteral("x")});
    ASSERT_GT(start.pid, 0);
    EXPECT_FALSE(openerEnd(start.pid).has_value());
    const ChildEnd end = waitForOpener(start.pid);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 4);
    // A pid that is no child of this program counts as ended, unknown how.
    const std::optional<ChildEnd> stranger = openerEnd(start.pid);
    ASSERT_TRUE(stranger.has_value());
    EXPECT_FALSE(stranger->started);
}

TEST(Opener, AMissingProgramIsAStartError)
{
    QTemporaryDir dir;
    ScopedPath path(dir.path());
    const OpenerStart start = startOpener(QStringLiteral("xdg-open"), {QStringLiteral("/tmp")});
    EXPECT_EQ(start.pid, -1);
    EXPECT_EQ(start.error, ENOENT);
}

TEST(Opener, FailureReasons)
{
    const auto exited = [](int code) {
        ChildEnd end;
        end.started = true;
        end.exited = true;
        end.exitCode = code;
        return end;
    };
    ChildEnd killed;
    killed.started = true;
    killed.signal = 9;
    const struct {
        int startError;
        ChildEnd end;
        const char *reason;
    } cases[] = {
        {ENOENT, {}, "The program xdg-open is not installed (it comes with xdg-utils)."},
        {EACCES, {}, "The program xdg-open could not be started: Permission denied."},
        {0, exited(0), ""},
        {0, exited(2), "It does not exist."},
        {0, exited(3), "No program that can open it is installed."},
        {0, exited(4), "The program that should open it failed."},
        {0, exited(1), "The program xdg-open ended with status 1."},
        {0, killed, "The program xdg-open was ended by signal 9."},
        {0, {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(openerFailureReason(QStringLiteral("xdg-open"), c.startError, c.end),
                  QString::fromUtf8(c.reason))
            << c.reason;
}
