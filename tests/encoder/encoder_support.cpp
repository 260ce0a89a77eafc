/*
 * Helpers shared by the encoder tests. runEncoder starts the built program and gathers its merged
 * output. The reading helpers cut that output into lines and pass it through the converter's own
 * probe and progress parsers. outputLines is the base every other reader builds on, so a CR, LF or
 * CR LF end always closes a record. The /proc helpers serve stopRunningJob, which must list the
 * encoder's children before it signals the encoder, because once the encoder dies they are no
 * longer listed as its children.
 */
#include "encoder_support.h"

#include "common/media.h"
#include "engine/jobrecord.h"
#include "engine/process.h"
#include "sources/gettime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

QString encoderProgram()
{
    return programFile(QStringLiteral("register.dat"));
}

EncoderResult runEncoder(const QStringList &args, const QProcessEnvironment &env,
                         const QString &workDir)
{
    EncoderResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(env);
    process.start(encoderProgram(), args);
    // If the program has not started within 10 s, the default result comes back: exitCode -1,
    // crashed false and no output.
    if (!process.waitForStarted(10000))
        return result;
    // A job still running after five minutes is killed and reaped, so it is reported as crashed.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
    }
    result.output = process.readAll();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

ProbeValues readProbeValues(const QByteArray &text)
{
    // As the probe reads it: Latin-1 text, consumed by its own step.
    probeDuration.clear();
    // These calls and the one above reset the shared probe values, so values from an earlier call
    // do not carry into this one.
    probeTotalRate.clear();
    probeVideoRate.clear();
    probeAudioRate.clear();
    probeFrameSize.clear();
    QString pending = QString::fromLatin1(text);
    // The parser consumes text from pending as it does for a running probe; the values are then
    // read back through probeValues.
    handleProbeOutput(pending);
    return probeValues();
}

int encodedSeconds(const QByteArray &text)
{
    return parseEncodedSeconds(QString::fromLatin1(text));
}

int clockSeconds(const QString &text)
{
    return durationToSeconds(text);
}

QList<QByteArray> outputLines(const QByteArray &output)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Each CR or LF closes a line that keeps its end, and a CR directly followed by LF counts as
    // one end: "a\r\nb\rc" gives "a\r\n", "b\r" and "c".
    for (qsizetype i = 0; i < output.size(); ++i) {
        if (output[i] != '\r' && output[i] != '\n')
            continue;
        qsizetype end = i + 1;
        if (output[i] == '\r' && end < output.size() && output[end] == '\n')
            ++end;
        lines << output.mid(start, end - start);
        start = end;
        // This skips the LF of a CR LF pair so that it does not close an empty line of its own.
        i = end - 1;
    }
    // Text after the last end becomes a final line without an end; empty output gives no lines.
    if (start < output.size())
        lines << output.mid(start);
    return lines;
}

QList<int> runnerReading(const QByteArray &output)
{
    QList<int> shown;
    QString pending;
    for (const QByteArray &line : outputLines(output)) {
        // Chunks of at most 256 bytes copy the runner's reads: a 600-byte line arrives as 256, 256
        // and 88 bytes, each handed to consumeLines in turn, so the line's end only comes with its
        // last chunk.
        for (qsizetype at = 0; at < line.size(); at += 256) {
            pending += QString::fromLatin1(line.mid(at, 256));
            consumeLines(pending, [&] {
                // Zero means there was no whole-seconds time, so only non-zero readings are kept
                // as shown values.
                if (const int n = parseEncodedSeconds(pending))
                    shown << n;
            });
        }
    }
    return shown;
}

QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t candidate = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid …": the name may hold blanks, so look after its ")".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // After the ")", field 0 is the state and field 1 the parent pid: "42 (a b) S 7 …" gives S
        // and 7. Zombies are left out because they have already ended.
        if (fields.size() > 1 && fields[1].toInt() == pid && fields[0] != "Z")
            children << candidate;
    }
    return children;
}

bool isRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter sits two bytes after the last ")". A stat file that cannot be opened also
    // counts as ended.
    const QByteArray state = text.mid(text.lastIndexOf(')') + 2, 1);
    return state != "Z" && state != "X";
}

bool waitEnded(pid_t pid, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // This polls /proc every 20 ms; false means the process was still running when `ms` ran out.
    while (isRunning(pid)) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QList<QByteArray> progressRecords(const QByteArray &output)
{
    QList<QByteArray> records;
    for (const QByteArray &line : outputLines(output))
        if (line.contains("time=") && line.contains("bitrate="))
            records << line;
    return records;
}

QStringList jobArgs(const QString &input, const QStringList &options, const QString &output)
{
    return QStringList{"-y", "-i", input} + options + QStringList{output};
}

std::string stopName(Stop stop)
{
    switch (stop) {
    case Stop::GroupKill:
        return "GroupKill";
    case Stop::EncoderKill:
        return "EncoderKill";
    case Stop::EncoderTerm:
        return "EncoderTerm";
    case Stop::AmrEncoderKill:
        return "AmrEncoderKill";
    }
    // This is reached only for a value outside the four enumerators, and gives an empty name.
    return {};
}

void stopRunningJob(const QStringList &args, Stop how)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QStringLiteral(PROGRAM_DIR));
    // setpgid(0, 0) in the child makes the encoder lead a group whose id is its own pid, which is
    // the group kill(-encoder, …) below signals.
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start(encoderProgram(), args);
    // These ASSERT macros return from this void function at the first fatal failure; the caller
    // checks for that with ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(process.waitForStarted(10000));
    const pid_t encoder = static_cast<pid_t>(process.processId());

    // Progress keeps coming: several records in the first seconds.
    QByteArray printed;
    QElapsedTimer timer;
    timer.start();
    // This reads until four progress records have appeared or 20 s have passed, so the job is well
    // under way and its children exist before anything is stopped.
    while (progressRecords(printed).size() < 4 && timer.elapsed() < 20000) {
        process.waitForReadyRead(500);
        printed += process.readAll();
    }
    ASSERT_GE(progressRecords(printed).size(), 4) << printed.toStdString();
    // The children are listed before the signal: once the encoder dies, they would no longer show
    // it as their parent.
    const QList<pid_t> children = childrenOf(encoder);
    ASSERT_FALSE(children.isEmpty());

    switch (how) {
    case Stop::GroupKill:
        // A negative pid sends the signal to the whole group: the encoder and every child still in
        // that group.
        kill(-encoder, SIGKILL);
        break;
    case Stop::EncoderKill:
    case Stop::AmrEncoderKill:
        kill(encoder, SIGKILL);
        break;
    case Stop::EncoderTerm:
        kill(encoder, SIGTERM);
        break;
    }
    ASSERT_TRUE(process.waitForFinished(15000));
    // Every way of stopping, SIGTERM included, must end the encoder by the signal, which QProcess
    // reports as CrashExit.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    // Each child gets up to 10 s to end after the encoder.
    for (const pid_t child : children)
        EXPECT_TRUE(waitEnded(child, 10000)) << "child " << child << " still runs";
}
