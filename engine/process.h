// Starting the encoder program and reading it: the process layer shared by
// the job runner (convertTh) and the media probe (gettime).
//
// The child is started from an argument vector (never a shell), in a process
// group of its own, with its standard output and standard error in one pipe
// and its standard input on a pipe nothing is written to. Every descriptor
// the program makes is close-on-exec, and the child closes every descriptor
// beyond the three standard ones, so no child inherits another run's pipes.
//
// No child outlives the program, however it ends (SIGKILL included): every
// child is started by one spawner thread that lives as long as the program,
// and the kernel kills the child when that thread's process dies
// (PR_SET_PDEATHSIG, which fires when the *thread* that started a child
// ends, so a child is never started from a thread that may end before the
// program).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

class QObject;
class QThread;

// One start of a child program and the program's ends of its pipes.
struct ChildProcess {
    pid_t pid = -1;      // -1 when the program could not be started
    int outputRead = -1; // read end of the output pipe (child's stdout + stderr)
    int inputWrite = -1; // write end of the input pipe (child's stdin); never written
    int cancel = -1;     // eventfd that wakes a reader blocked on outputRead
    int startError = 0;  // errno of a failed start, 0 otherwise
};

// How a child ended.
struct ChildEnd {
    bool started = false; // false: the program never ran
    bool exited = false;  // it returned or called exit
    int exitCode = -1;    // its exit status when it exited
    int signal = 0;       // the signal that ended it otherwise
    // True only for a program that ran and exited with status 0.
    bool succeeded() const { return started && exited && exitCode == 0; }
};

// A program and its arguments as exec takes them: each in the file-name
// encoding of the system, the vector ended by a null pointer. `argv()` lives
// as long as this object.
class ArgumentVector
{
public:
    ArgumentVector(const QString &program, const QStringList &arguments);
    ArgumentVector(const ArgumentVector &) = delete;
    ArgumentVector &operator=(const ArgumentVector &) = delete;
    char **argv() { return pointers_.data(); }

private:
    std::vector<QByteArray> words_;
    std::vector<char *> pointers_;
};

// Starts `program` with `arguments` (each passed as one argument, whatever
// it holds) in `workDir`, in a new process group whose id is the child's
// pid, with an unchanged environment, default signal actions and an empty
// signal mask. The child is killed (SIGKILL) when this program dies. The
// start itself runs on the spawner thread; the caller waits for it. The
// child's ends of the pipes are closed here whatever the outcome; on a failed
// start the pipes still exist (a reader of `outputRead` meets the end at
// once) and `pid` is -1.
ChildProcess startChild(const QString &program, const QStringList &arguments,
                        const QString &workDir);

// Starts the spawner thread unless it runs already. startChild does so
// itself; a program calls it early (the process layer does when the
// application object is made) so that the thread and its descriptors exist
// before anything is counted or started.
void startSpawner();

// Blocks until the child has ended and returns how. The child is left a
// zombie, so that its pid (and process-group id) stays reserved until
// releaseChild reaps it: a kill of the group can never reach a stranger.
// Whatever is left of the child's group once the child has ended is killed.
// Returns at once for a child that never started.
ChildEnd waitForChildEnd(pid_t pid);

// Sends SIGKILL to the whole process group of `pid` (the child and
// everything it started). False when there is no such group.
bool killProcessGroup(pid_t pid);

// Sends SIGINT to the process `pid` alone, not to its group: the encoder
// program passes an interrupt on to the ffmpeg it runs, and an ffmpeg that
// gets a second one (as it would from a signal to the whole group) abandons
// its output file. False when there is no such process.
bool interruptChild(pid_t pid);

// How long a child asked to stop may take to end before its group is
// killed: longer than the encoder program's own grace for its ffmpeg (5 s).
inline constexpr int stopGraceMs = 6000;

// Asks the child `pid` to stop, then forces it: interruptChild at once, and,
// `graceMs` later on the thread of `context` (a timer of its event loop),
// killProcessGroup unless `ended()` then says the child has ended. Returns
// at once; whoever waits for the child sees its end as usual. `ended` must
// stay true for a pid that is no longer this child's (reaped and released).
void stopChild(pid_t pid, int graceMs, QObject *context, std::function<bool()> ended);

// Wakes the reader of `child` if it is blocked: its loop then ends.
void cancelReader(const ChildProcess &child);

// Reaps the child (when one was started) and closes the program's
// descriptors; leaves `child` empty.
void releaseChild(ChildProcess &child);

// The reading loop of a reader thread: reads up to `chunkSize` bytes at a
// time from `child.outputRead`, appends them (up to a first zero byte) to
// `pending` as Latin-1 (one character per byte), and runs `consume` on the
// thread of `context` (the user-interface thread), waiting until it has run.
// Ends at the end of the output, on a failed read, or when cancelled.
void readOutput(const ChildProcess &child, int chunkSize, QString &pending, QObject *context,
                const std::function<void()> &consume);

// Starts the two threads of one child: `reader` (running readOutput) and
// `waiter` (running waitForChildAndReader). The waiter ends last, so both
// delete themselves once it has finished. The reader starts first, so that
// the waiter's wait for it can never find it not yet started (and return at
// once).
void startReaderAndWaiter(QThread *reader, QThread *waiter);

// The waiter's wait: blocks until the child has ended (waitForChildEnd),
// then cancels the reader and waits until it has read everything the child
// wrote and stopped. Returns how the child ended.
ChildEnd waitForChildAndReader(const ChildProcess &child, QThread *reader);

// Runs `step` on the thread of `context` and waits until it has run.
void runOnUiThread(QObject *context, const std::function<void()> &step);

// The consume walk over pending output, shared by the job runner and the
// probe: `atLineEnd` runs once for every line end of `pending` (a CR, an LF,
// or a CR or LF directly followed by an LF, which together count as one),
// while `pending` is unchanged; then everything up to and including the
// last line end is deleted from its front. Text after the last line end
// stays for the next chunk.
void consumeLines(QString &pending, const std::function<void()> &atLineEnd);

// Waits until `thread` has finished while running the hand-overs that it
// (or its partner) sends to `context`, the user-interface thread's object.
// For teardown only: the normal end of a run needs no waiting.
void awaitWhileServing(QThread *thread, QObject *context);
