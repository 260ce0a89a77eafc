// Child processes of the encoder program. Every child stays in the encoder's
// process group (so that killing the group ends it) and is killed by the
// kernel when the encoder program dies, even by SIGKILL. SIGTERM, SIGINT,
// SIGHUP and SIGQUIT sent to the encoder program alone are passed on to the
// children; the program then dies of the same signal once they have ended.
//
// The encoder program itself ends when the program that started it dies,
// whatever that dies of (see watchParent).
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace encoder {

// Writes all of `bytes` with write(2), retrying after interruptions. Returns
// false on an error (a closed pipe).
bool writeAll(int fd, std::string_view bytes);

// Installs the signal handling described above; SIGPIPE is ignored so that a
// closed pipe shows as a failed write.
void installSignalHandling();

// A pipe whose both ends close on exec; false on failure.
bool makePipe(int fds[2]);

struct Spawned {
    pid_t pid = -1;
    int error = 0; // errno of the failed start (ENOENT: program not found)
};

// Starts `argv` (argv[0] searched on PATH) with the given descriptors as its
// standard input, output and error (-1: /dev/null), and `extra` as its
// descriptor 3 when given. `inherited`, when not -1, is one more descriptor
// the child keeps under the same number (every other descriptor of this
// program closes on exec); it must lie above 3.
Spawned spawnChild(const std::vector<std::string> &argv, int in, int out, int err, int extra = -1,
                   int inherited = -1);

// Waits for a child; returns its status as a shell reports it: the exit
// code, or 128 + the signal that killed it.
int waitChild(pid_t pid);

// The signal the kernel sends this program when its parent dies.
inline constexpr int kParentGoneSignal = SIGUSR1;

// Ends this program when the program that started it dies, however that
// dies: the kernel sends kParentGoneSignal at the death of the thread that
// started us (PR_SET_PDEATHSIG); when our parent process is then another one
// (init or a subreaper took us in), the children are killed, the hidden part
// file of the job (setPartFile) is removed and the program exits at once.
// Nobody is left to learn of the job: a part of it would only be a file
// nobody asked for. A parent that died before this call ends it at once too.
void watchParent();

// The hidden file a job writes (empty: none), removed when the parent dies.
void setPartFile(const std::string &path);

// True once a signal has asked the program to stop (the children have been
// asked too).
bool stopRequested();

// After every child has ended: if a signal asked the program to stop, dies
// of that signal now.
void finishPendingSignal();

} // namespace encoder
