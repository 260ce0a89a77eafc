#include "engine/process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Moves `fd` above the three standard descriptors (keeping close-on-exec),
// so that placing the child's ends on 0, 1 and 2 can never overwrite it.
int aboveStandard(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

bool makePipe(int ends[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ends[0] = aboveStandard(ends[0]);
    ends[1] = aboveStandard(ends[1]);
    if (ends[0] < 0 || ends[1] < 0) {
        closeDescriptor(ends[0]);
        closeDescriptor(ends[1]);
        return false;
    }
    return true;
}

// One start of a child: what the spawner thread needs, and its outcome.
// Everything is prepared by the caller, so that the forked child only makes
// system calls (it is a copy of a program with many threads).
struct SpawnRequest {
    const char *path = nullptr; // the program, run as given (no PATH search)
    char *const *argv = nullptr;
    const char *folder = nullptr; // the working folder; null keeps this one
    int input = -1;               // becomes the child's standard input
    int output = -1;              // becomes its standard output and error
    pid_t pid = -1;
    int error = 0; // errno of a failed start
    bool done = false;
};

// Closes every descriptor from `from` up, except `keep`.
void closeDescriptorsFrom(int from, int keep)
{
    const auto closeRange = [](unsigned first, unsigned last) {
        if (first > last)
            return;
        if (::close_range(first, last, 0) == 0)
            return;
        // A kernel without close_range: one by one, up to the limit.
        struct rlimit limit = {};
        unsigned top = 65536;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            limit.rlim_cur < top)
            top = static_cast<unsigned>(limit.rlim_cur);
        for (unsigned fd = first; fd <= last && fd < top; ++fd)
            ::close(static_cast<int>(fd));
    };
    closeRange(static_cast<unsigned>(from), static_cast<unsigned>(keep) - 1);
    closeRange(static_cast<unsigned>(keep) + 1, ~0U);
}

// The forked child: system calls only, up to exec. `report` is the write end
// of a close-on-exec pipe on which a failure's errno goes to the spawner.
[[noreturn]] void becomeChild(const SpawnRequest &request, pid_t parent, int report)
{
    const auto fail = [report](int error) {
        [[maybe_unused]] const ssize_t n = ::write(report, &error, sizeof error);
        ::_exit(127);
    };
    // Killed with the program, however it dies. A program that died before
    // this line leaves the child to init: then it ends here.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    // A process group of its own (its id is the child's pid).
    if (::setpgid(0, 0) != 0)
        fail(errno);
    // Default signal actions (an ignored signal stays ignored across exec),
    // then an empty mask: the spawner thread blocks every signal, so none
    // could reach a handler of this program in the child meanwhile.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &action, nullptr);
    // The standard descriptors, then nothing else but the report pipe (even
    // a descriptor some library opened without close-on-exec is closed).
    if (::dup2(request.input, STDIN_FILENO) < 0 || ::dup2(request.output, STDOUT_FILENO) < 0 ||
        ::dup2(request.output, STDERR_FILENO) < 0)
        fail(errno);
    closeDescriptorsFrom(3, report);
    if (request.folder && ::chdir(request.folder) != 0)
        fail(errno);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(request.path, request.argv, environ);
    fail(errno);
    ::_exit(127);
}

// The thread every child is started from. It lives as long as the program,
// so that the kernel's parent-death signal of the children (which fires when
// the thread that forked them ends) fires only when the program dies.
class TSpawnerThread : public QThread
{
public:
    // Runs `request` on this thread and waits until it is done.
    void spawn(SpawnRequest &request)
    {
        std::unique_lock lock(mutex_);
        queue_.push_back(&request);
        wake_.notify_one();
        done_.wait(lock, [&request] { return request.done; });
    }

    // Waits until the thread runs (and so holds whatever Qt gives a thread).
    void waitUntilRunning()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_; });
    }

protected:
    void run() override
    {
        // Signals are for the program's other threads; a child forked here
        // starts with all of them blocked.
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        {
            std::lock_guard lock(mutex_);
            running_ = true;
        }
        done_.notify_all();
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty(); });
            SpawnRequest *request = queue_.front();
            queue_.pop_front();
            lock.unlock();
            startOne(*request);
            lock.lock();
            request->done = true;
            done_.notify_all();
        }
    }

private:
    static void startOne(SpawnRequest &request)
    {
        int report[2];
        if (!makePipe(report)) {
            request.error = errno;
            return;
        }
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0)
            becomeChild(request, parent, report[1]);
        ::close(report[1]);
        if (pid < 0) {
            request.error = errno;
            ::close(report[0]);
            return;
        }
        // The report pipe closes at the exec: nothing read means it ran.
        int error = 0;
        ssize_t n;
        do
            n = ::read(report[0], &error, sizeof error);
        while (n < 0 && errno == EINTR);
        ::close(report[0]);
        if (n == static_cast<ssize_t>(sizeof error)) {
            request.error = error != 0 ? error : ECHILD;
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        request.pid = pid;
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<SpawnRequest *> queue_;
    bool running_ = false;
};

// The spawner, made and started once; it is never destroyed (the program's
// end ends it).
TSpawnerThread &spawner()
{
    static TSpawnerThread *const thread = [] {
        auto *made = new TSpawnerThread;
        made->setObjectName(QStringLiteral("spawner"));
        made->start();
        made->waitUntilRunning();
        return made;
    }();
    return *thread;
}

} // namespace

ArgumentVector::ArgumentVector(const QString &program, const QStringList &arguments)
{
    words_.reserve(arguments.size() + 1);
    words_.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        words_.push_back(QFile::encodeName(argument));
    for (QByteArray &word : words_)
        pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
}

ChildProcess startChild(const QString &program, const QStringList &arguments,
                        const QString &workDir)
{
    ChildProcess child;
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    if (!makePipe(output)) {
        child.startError = errno;
        return child;
    }
    if (!makePipe(input)) {
        child.startError = errno;
        closeDescriptor(output[0]);
        closeDescriptor(output[1]);
        return child;
    }
    child.outputRead = output[0];
    child.inputWrite = input[1];
    child.cancel = ::eventfd(0, EFD_CLOEXEC);

    ArgumentVector argv(program, arguments);
    const QByteArray folder = QFile::encodeName(workDir);

    SpawnRequest request;
    request.path = argv.argv()[0];
    request.argv = argv.argv();
    request.folder = folder.isEmpty() ? nullptr : folder.constData();
    request.input = input[0];
    request.output = output[1];
    spawner().spawn(request);
    if (request.error == 0)
        child.pid = request.pid;
    else
        child.startError = request.error;

    // The child's ends belong to the child alone, whatever the outcome.
    closeDescriptor(output[1]);
    closeDescriptor(input[0]);
    return child;
}

void startSpawner()
{
    spawner();
}

ChildEnd waitForChildEnd(pid_t pid)
{
    ChildEnd end;
    if (pid <= 0)
        return end;
    end.started = true;
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    int result;
    do
        result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return end; // not our child: nothing to learn
    if (info.si_code == CLD_EXITED) {
        end.exited = true;
        end.exitCode = info.si_status;
    } else {
        end.signal = info.si_status;
    }
    // Whatever the child started and left behind in its group ends with it.
    ::kill(-pid, SIGKILL);
    return end;
}

bool killProcessGroup(pid_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(-pid, SIGKILL) == 0;
}

bool interruptChild(pid_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid, SIGINT) == 0;
}

void stopChild(pid_t pid, int graceMs, QObject *context, std::function<bool()> ended)
{
    if (pid <= 0)
        return;
    interruptChild(pid);
    QTimer::singleShot(graceMs, context, [pid, ended = std::move(ended)] {
        if (!ended())
            killProcessGroup(pid);
    });
}

void cancelReader(const ChildProcess &child)
{
    if (child.cancel < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(child.cancel, &one, sizeof one);
}

void releaseChild(ChildProcess &child)
{
    if (child.pid > 0) {
        int status = 0;
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    child.pid = -1;
    closeDescriptor(child.outputRead);
    closeDescriptor(child.inputWrite);
    closeDescriptor(child.cancel);
}

void readOutput(const ChildProcess &child, int chunkSize, QString &pending, QObject *context,
                const std::function<void()> &consume)
{
    if (child.outputRead < 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(chunkSize));
    for (;;) {
        pollfd fds[2] = {{child.outputRead, POLLIN, 0}, {child.cancel, POLLIN, 0}};
        const int ready = ::poll(fds, child.cancel >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Output still waiting in the pipe is read before a cancel counts.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            if (fds[1].revents)
                return;
            continue;
        }
        ssize_t count;
        do
            count = ::read(child.outputRead, buffer.data(), buffer.size());
        while (count < 0 && errno == EINTR);
        if (count <= 0)
            return; // the end of the output, or a failed read
        const char *zero = static_cast<const char *>(std::memchr(buffer.data(), 0, count));
        const qsizetype length = zero ? zero - buffer.data() : count;
        pending += QLatin1StringView(buffer.data(), length);
        runOnUiThread(context, consume);
    }
}

void startReaderAndWaiter(QThread *reader, QThread *waiter)
{
    QObject::connect(waiter, &QThread::finished, waiter, &QObject::deleteLater);
    QObject::connect(waiter, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
    waiter->start();
}

ChildEnd waitForChildAndReader(const ChildProcess &child, QThread *reader)
{
    const ChildEnd end = waitForChildEnd(child.pid);
    // All the child wrote is in the pipe now: the reader takes it all, and
    // only then stops.
    cancelReader(child);
    reader->wait();
    return end;
}

void runOnUiThread(QObject *context, const std::function<void()> &step)
{
    if (context->thread() == QThread::currentThread()) {
        step();
        return;
    }
    QMetaObject::invokeMethod(context, step, Qt::BlockingQueuedConnection);
}

void consumeLines(QString &pending, const std::function<void()> &atLineEnd)
{
    qsizetype consumed = 0; // characters up to and including the last line end
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (i < consumed)
            continue;
        const QChar c = pending[i];
        if (c != u'\r' && c != u'\n')
            continue;
        atLineEnd();
        consumed = (i + 1 < pending.size() && pending[i + 1] == u'\n') ? i + 2 : i + 1;
    }
    pending.remove(0, consumed);
}

void awaitWhileServing(QThread *thread, QObject *context)
{
    if (!thread)
        return;
    while (!thread->wait(QDeadlineTimer(5)))
        QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
}

// The spawner starts with the application object, before a test or a
// program counts its threads and descriptors.
Q_COREAPP_STARTUP_FUNCTION(startSpawner)
