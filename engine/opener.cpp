/*
 * Starts the desktop opener detached from this program and reports on it without waiting.
 * startOpener spawns it with /dev/null streams, no inherited descriptors above 2, a new session
 * and reset signal state, and returns either a pid or the spawn error. The caller then polls
 * openerEnd with that pid until it yields an end, and hands the start error and the end to
 * openerFailureReason for a message.
 */
#include "engine/opener.h"

#include "engine/process.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

OpenerStart startOpener(const QString &program, const QStringList &arguments)
{
    ArgumentVector argv(program, arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Descriptors 3 and up are closed in the child, so pipes and files this program holds open are
    // not inherited by the opener or by what it starts.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: no signal meant for this program or its terminal
    // reaches the opener or what it starts.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The child starts with no blocked signal, and every signal, even one this program ignores, is
    // back at its default action.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    OpenerStart start;
    pid_t pid = -1;
    // posix_spawnp returns the error number itself instead of setting errno; the file actions and
    // attributes are only needed for this call, so both are destroyed right after it.
    const int result =
        posix_spawnp(&pid, argv.argv()[0], &actions, &attributes, argv.argv(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result == 0)
        start.pid = pid;
    else
        start.error = result;
    return start;
}

std::optional<ChildEnd> openerEnd(pid_t pid)
{
    ChildEnd end;
    // A pid of 0 or below would make waitpid wait on a process group or on any child, so it is
    // answered at once as ended without a start.
    if (pid <= 0)
        return end;
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result == 0)
        return std::nullopt;
    // Any other failure, such as a pid that is not a child, counts as ended with started left
    // false.
    if (result < 0)
        return end;
    end.started = true;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

QString openerFailureReason(const QString &program, int startError, const ChildEnd &end)
{
    // ENOENT from the spawn means the name was not found on PATH.
    if (startError == ENOENT)
        return QStringLiteral("The program %1 is not installed (it comes with xdg-utils).")
            .arg(program);
    if (startError != 0)
        return QStringLiteral("The program %1 could not be started: %2.")
            .arg(program, QString::fromLocal8Bit(std::strerror(startError)));
    // A program that ran and exited with 0, or one whose end nobody knows.
    if (end.succeeded() || !end.started)
        return QString();
    if (!end.exited)
        return QStringLiteral("The program %1 was ended by signal %2.")
            .arg(program)
            .arg(end.signal);
    // Codes 2 to 4 are read as xdg-open's; 1 and every other code fall to the generic message.
    switch (end.exitCode) {
    case 2:
        return QStringLiteral("It does not exist.");
    case 3:
        return QStringLiteral("No program that can open it is installed.");
    case 4:
        return QStringLiteral("The program that should open it failed.");
    default:
        return QStringLiteral("The program %1 ended with status %2.")
            .arg(program)
            .arg(end.exitCode);
    }
}
