// Handing a folder or a web address to the desktop: the process layer's
// part for the desktop's opener program (xdg-open).
//
// Unlike an encoder run, what the opener starts (a file browser, a web
// browser) belongs to the user and must outlive this program: the opener is
// started from an argument vector, looked up on PATH, in a session of its
// own, with its standard streams on /dev/null (a pipe would break once this
// program has ended). Nobody waits for it: its end is looked at without
// blocking, and the failure it reports by its exit status becomes a reason
// a user can read.
#pragma once

#include "engine/process.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

struct OpenerStart {
    pid_t pid = -1; // -1 when the program could not be started
    int error = 0;  // errno of a failed start, 0 otherwise
};

// Starts `program` (looked up on PATH) with `arguments`, as described above.
OpenerStart startOpener(const QString &program, const QStringList &arguments);

// How the opener `pid` ended, once it has ended (it is then reaped and its
// pid is free again); nothing while it still runs. A pid that is not a
// child of this program counts as ended, with `started` false.
std::optional<ChildEnd> openerEnd(pid_t pid);

// Why opening failed, for a warning: empty when the opener `program` ran
// and exited with 0. `startError` is the errno of a failed start (0 when it
// started); `end` how it ended otherwise. The exit statuses are those of
// xdg-open: 2 the target does not exist, 3 no program for it is installed,
// 4 the program for it failed.
QString openerFailureReason(const QString &program, int startError, const ChildEnd &end);
