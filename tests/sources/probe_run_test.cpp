// The probe run end to end: the encoder program started on a file, its
// output read in pieces, the waiting caller, and what is left afterwards.
#include "common/fake_encoder.h"
#include "sources/gettime.h"
#include "sources/probe_values.h"
#include "sources/tasklist.h"

#include "common/media.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Lines shaped like the encoder's description output; the tests join them with CRLF, with LF or
// with nothing, to see which line ends the parser accepts.
const QByteArray crlf = "\r\n";
const QByteArray durationLine = "  Duration: 00:01:30.52, start: 0.000000, bitrate: 1205 kb/s";
const QByteArray videoLine = "    Stream #0.0: Video: wmv3, yuv420p, 640x480, 1000 kb/s, 25 tbr";
const QByteArray audioLine = "    Stream #0.1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s";

// Processor time used by the whole process so far, in seconds; the waiting test compares it with
// wall time to tell sleeping from polling.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Each probe test gets its own temporary folder. The encoder path points at a file in it, which a
// test first fills with a fake encoder or leaves absent, and the working folder is that folder
// with a trailing slash.
class ProbeRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        job.encoderPath = dir.filePath(QStringLiteral("register.dat"));
        job.workDir = dir.path() + QLatin1Char('/');
    }
    // Probes `file` and waits as the task list does.
    void probe(const QString &file)
    {
        // The checks on both sides expect startProbe to set probing before it returns, and
        // waitForProbe to clear it.
        startProbe(file, job);
        EXPECT_TRUE(probing.load());
        waitForProbe();
        EXPECT_FALSE(probing.load());
    }
    QTemporaryDir dir;
    intputrec job;
};

TEST_F(ProbeRunTest, ProbeValuesComeFromTheLastParseRun)
{
    // Fields in the order duration, total rate, video rate, audio rate, frame size; the distinct
    // old values show which fields a run leaves alone.
    const ProbeValues old{"11:11:11", "1", "2", "3", "9x9"};
    const ProbeValues full{"00:01:30", "1205", "1000", "128", "640x480"};
    const QByteArray description = "Input #0, avi, from 'a.avi':" + crlf + durationLine + crlf +
                                   videoLine + crlf + audioLine + crlf;
    // Each padding line is 30 + 20 + 2 = 52 bytes, so the 40 lines come to 2080 bytes, more than
    // one 2048-byte chunk. This pushes the video and audio lines into a later chunk.
    QByteArray padding;
    for (int i = 0; i < 40; ++i)
        padding += "    Metadata: comment       : " + QByteArray(20, 'a' + i % 26) + crlf;
    const struct {
        const char *what;
        QList<FakeOutput> outputs;
        int status;
        ProbeValues after;
    } cases[] = {
        // The encoder's status is not looked at: only what it printed.
        {"one write, status 1", {{description}}, 1, full},
        {"one write, status 0", {{description}}, 0, full},
        // A second read that lacks the duration line empties the total rate.
        {"two reads",
         {{"Input #0" + crlf + durationLine + crlf, 300}, {videoLine + crlf + audioLine + crlf}},
         1,
         {"00:01:30", "", "1000", "128", "640x480"}},
        // More than one chunk of 2048 bytes in one write: the same.
        {"beyond one chunk",
         {{durationLine + crlf + padding + videoLine + crlf + audioLine + crlf}},
         1,
         {"00:01:30", "", "1000", "128", "640x480"}},
        {"line split over two reads",
         {{durationLine.left(25), 300}, {durationLine.mid(25) + crlf + audioLine + crlf}},
         1,
         {"00:01:30", "1205", "", "128", ""}},
        {"LF-only lines",
         {{"Input\n" + durationLine + "\n" + videoLine + "\n" + audioLine + "\n"}},
         1,
         {"00:01:30", "", "", "", ""}},
        // The last line's CR never comes: that line is not used.
        {"last CR missing",
         {{"Input" + crlf + durationLine + crlf + audioLine}},
         1,
         {"00:01:30", "1205", "", "", ""}},
        // Silence: no parse run, so the duration is empty and the others
        // keep the values of the probe before.
        {"silent", {}, 0, {"", "1", "2", "3", "9x9"}},
        {"no line end at all", {{durationLine}}, 1, {"", "1", "2", "3", "9x9"}},
        {"unreadable file",
         {{"a.xyz: Invalid data found when processing input" + crlf}},
         1,
         {"", "", "", "", ""}},
    };
    // Resetting to the old values before each case makes any field a run does not write keep its
    // old value, as the "silent" case expects for all but the duration.
    for (const auto &c : cases) {
        ASSERT_TRUE(writeFakeEncoder(job.encoderPath, c.outputs, c.status)) << c.what;
        setProbeValues(old);
        // startProbe only hands the path to the fake encoder; the file need not exist.
        probe(QStringLiteral("/media/a.avi"));
        EXPECT_EQ(probeValues(), c.after) << c.what;
    }
}

TEST_F(ProbeRunTest, EncoderGetsTheFileAsOneArgumentInTheProgramFolder)
{
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath, {{durationLine + crlf}}, 1));
    // Each name must arrive as the single argument after "-i", unsplit and unquoted, whatever
    // quotes, leading dash, non-Latin letters or runs of blanks it holds.
    const QString awkward[] = {
        QStringLiteral("/tmp/my \"best\" clip.avi"),
        QStringLiteral("-starts with a dash.mp4"),
        QStringLiteral("/tmp/Ünïcødé  ビデオ.mkv"),
        QStringLiteral("/tmp/a   b.avi"),
    };
    for (const QString &file : awkward) {
        probe(file);
        EXPECT_EQ(fakeArguments(job.encoderPath), (QStringList{"-i", file}));
        // The fake records its working folder; it is compared with dir.path(), without the
        // trailing slash SetUp gave workDir.
        EXPECT_EQ(fakeRecord(job.encoderPath, "cwd").trimmed(), QFile::encodeName(dir.path()));
    }
}

// No fake is written here, so nothing can start; the duration is emptied and the other four values
// keep what was set.
TEST_F(ProbeRunTest, MissingEncoderEndsAtOnceWithoutADuration)
{
    setProbeValues({"00:00:01", "5", "6", "7", "8x8"});
    probe(QStringLiteral("/media/a.avi"));
    EXPECT_EQ(probeValues(), (ProbeValues{"", "5", "6", "7", "8x8"}));
}

// Adding a file: its record from the filled values, or none when the probe
// found no total bit rate.
TEST_F(ProbeRunTest, AnAddedFileGetsItsRecordOrNone)
{
    // Only files that exist reach the probe.
    const QString avi = dir.filePath(QStringLiteral("a.avi"));
    const QString xyz = dir.filePath(QStringLiteral("a.xyz"));
    for (const QString &path : {avi, xyz}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The output has duration and audio lines but no video line, yet the record below carries
    // "320x240" as its frame size.
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath,
                                 {{"Input" + crlf + durationLine + crlf + audioLine + crlf}}, 1));
    const std::optional<Toriginalinfo> record = probeSourceFile(avi, job);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->sourcePath, avi);
    EXPECT_EQ(record->durationText, QStringLiteral("00:01:30"));
    EXPECT_EQ(record->videoRate, QStringLiteral("1077")); // 1205 - 128
    EXPECT_EQ(record->audioRate, QStringLiteral("128"));
    EXPECT_EQ(record->frameSize, QStringLiteral("320x240"));

    ASSERT_TRUE(writeFakeEncoder(job.encoderPath,
                                 {{"a.xyz: Invalid data found when processing input" + crlf}}, 1));
    // Output with neither duration nor rate lines gives no record.
    EXPECT_FALSE(probeSourceFile(xyz, job));
}

// Only a regular file (or a link to one) reaches the probe: a named pipe or
// a device could keep the encoder waiting for ever. The others are left out
// with their kind as the reason, and no encoder is started for them.
TEST_F(ProbeRunTest, OnlyRegularFilesAreProbed)
{
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath,
                                 {{"Input" + crlf + durationLine + crlf + audioLine + crlf}}, 1));
    // A named pipe, a bound socket, a folder, a regular file and links to the file and to the
    // pipe, all with a media extension, so only their kind differs.
    const QString pipe = dir.filePath(QStringLiteral("pipe.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("socket.avi"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // The name must be shorter than sun_path, so the zeroed address still ends with a terminating
    // zero after the copy.
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    // bind creates the socket file at that path, which the socket case needs.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.avi"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString regular = dir.filePath(QStringLiteral("clip.avi"));
    {
        QFile file(regular);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString link = dir.filePath(QStringLiteral("link.avi"));
    ASSERT_TRUE(QFile::link(regular, link));
    const QString pipeLink = dir.filePath(QStringLiteral("pipelink.avi"));
    // A link is judged by its target: the link to the pipe is refused as a named pipe, the link to
    // the file is probed.
    ASSERT_TRUE(QFile::link(pipe, pipeLink));

    const struct {
        QString path;
        const char *reason; // null: probed and added
    } cases[] = {
        {pipe, "a named pipe"},
        {pipeLink, "a named pipe"},
        {QStringLiteral("/dev/null"), "a device"},
        {socketPath, "a socket"},
        {folder, "a folder"},
        {dir.filePath(QStringLiteral("gone.avi")), "no such file"},
        {regular, nullptr},
        {link, nullptr},
    };
    for (const auto &c : cases) {
        // Removing the ".args" file first means it exists afterwards only if this case started the
        // encoder.
        QFile::remove(job.encoderPath + QStringLiteral(".args"));
        QString reason;
        const std::optional<Toriginalinfo> record = probeSourceFile(c.path, job, &reason);
        // isRegularFile agrees with probeSourceFile: it is true exactly for the cases that get
        // probed.
        EXPECT_EQ(isRegularFile(c.path), c.reason == nullptr) << c.path.toStdString();
        if (c.reason) {
            EXPECT_FALSE(record) << c.path.toStdString();
            EXPECT_EQ(reason, QString::fromLatin1(c.reason)) << c.path.toStdString();
            EXPECT_FALSE(QFile::exists(job.encoderPath + QStringLiteral(".args")))
                << c.path.toStdString();
        } else {
            EXPECT_TRUE(record) << c.path.toStdString();
            EXPECT_EQ(fakeArguments(job.encoderPath), (QStringList{QStringLiteral("-i"), c.path}));
        }
    }
    ::close(sock);
}

// A probe that does not end within its time limit is ended with its whole
// process group, and the file counts as unreadable with the reason.
TEST_F(ProbeRunTest, AProbeWithoutAnswerEndsAtItsTimeLimit)
{
    // The limit is normally 30 seconds; the test lowers probeTimeLimit to 500 ms and restores it
    // right after the call, before any check that could end the test.
    EXPECT_EQ(probeTimeLimitMs, 30000);
    adoptOrphans();
    const QString file = dir.filePath(QStringLiteral("a.avi"));
    {
        QFile media(file);
        ASSERT_TRUE(media.open(QIODevice::WriteOnly));
        media.write("x");
    }
    // An encoder that never answers, with a child of its own.
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath, {{durationLine + crlf}}, 1,
                                 QStringLiteral("sleep 60 & sleep 60")));
    // Removed so that fakeStarted reads the process number of this run's encoder, not an earlier
    // one.
    QFile::remove(job.encoderPath + QStringLiteral(".pid"));
    const int before = probeTimeLimit;
    probeTimeLimit = 500;
    QElapsedTimer clock;
    clock.start();
    QString reason;
    const std::optional<Toriginalinfo> record = probeSourceFile(file, job, &reason);
    const qint64 waited = clock.elapsed();
    probeTimeLimit = before;
    const pid_t pid = fakeStarted(job.encoderPath);
    EXPECT_FALSE(record);
    EXPECT_EQ(reason, QStringLiteral("no answer from the encoder program"));
    EXPECT_TRUE(probeTimedOut);
    // With a 500 ms limit the call must return after at least 450 ms and well under five seconds,
    // far below the 60 s sleeps.
    EXPECT_GE(waited, 450);
    EXPECT_LT(waited, 5000);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(processGroupGone(pid));
    EXPECT_FALSE(probing.load());

    // The next probe is judged on its own.
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath,
                                 {{"Input" + crlf + durationLine + crlf + audioLine + crlf}}, 1));
    // A run that answers succeeds and clears probeTimedOut, so a time-out does not carry over to
    // later probes.
    EXPECT_TRUE(probeSourceFile(file, job, &reason));
    EXPECT_FALSE(probeTimedOut);
}

// An encoder program that cannot be started says so for each file.
TEST_F(ProbeRunTest, AnEncoderThatCannotStartIsTheReason)
{
    const QString file = dir.filePath(QStringLiteral("a.avi"));
    {
        QFile media(file);
        ASSERT_TRUE(media.open(QIODevice::WriteOnly));
        media.write("x");
    }
    QString reason;
    // Nothing exists at the encoder path, so the start fails with ENOENT, and its system text
    // appears in the reason.
    EXPECT_FALSE(probeSourceFile(file, job, &reason)); // no encoder at all
    EXPECT_EQ(reason, QStringLiteral("the encoder program could not be started (%1)")
                          .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
}

TEST_F(ProbeRunTest, WaitingKeepsTheWindowAliveWithoutSpinning)
{
    // This fake keeps the caller waiting at least 0.9 s, as checked below.
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath, {{durationLine + crlf, 1000}}, 1));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A 20 ms timer must fire at least 10 times during the wait, which happens only if the wait
    // keeps the event loop running.
    timer.start(20);
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    probe(QStringLiteral("/media/a.avi"));
    const double waited = clock.elapsed() / 1000.0;
    const double cpu = processCpuSeconds() - cpuBefore;
    EXPECT_GE(waited, 0.9);
    EXPECT_EQ(probeDuration, QStringLiteral("00:01:30"));
    // Timers fired while the caller waited...
    EXPECT_GE(ticks, 10);
    // ...and the wait slept instead of polling: far less processor time
    // than time waited.
    EXPECT_LT(cpu, 0.3 * waited) << cpu << " s of processor in " << waited << " s";
}

TEST_F(ProbeRunTest, TwoHundredProbesLeaveNoDescriptorOrThreadBehind)
{
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath,
                                 {{durationLine + crlf + videoLine + crlf + audioLine + crlf}}, 1));
    // The warm-up probe and its cleanup come before the counts, so descriptors and threads the
    // first probe opens once are part of the baseline.
    probe(QStringLiteral("/media/warm-up.avi"));
    endProbe();
    waitUntilQuiet();
    const int descriptors = openDescriptorCount();
    const int threads = threadCount();
    for (int i = 0; i < 200; ++i) {
        // Clearing the values makes each probe set the total rate "1205" itself.
        setProbeValues({});
        probe(QStringLiteral("/media/clip%1.avi").arg(i));
        ASSERT_EQ(probeTotalRate, QStringLiteral("1205")) << i;
    }
    endProbe();
    waitUntilQuiet();
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_EQ(threadCount(), threads);
}

TEST_F(ProbeRunTest, EndingAHangingProbeKillsItsGroup)
{
    adoptOrphans();
    ASSERT_TRUE(writeFakeEncoder(job.encoderPath, {{durationLine + crlf}}, 1,
                                 QStringLiteral("sleep 30 & sleep 30")));
    QFile::remove(job.encoderPath + QStringLiteral(".pid"));
    // The probe is left running while the fake sleeps; endProbe must end the encoder's whole group
    // and leave probing false and probeEnded set.
    startProbe(QStringLiteral("/media/a.avi"), job);
    const pid_t pid = fakeStarted(job.encoderPath);
    ASSERT_GT(pid, 0);
    endProbe();
    EXPECT_TRUE(processGroupGone(pid));
    EXPECT_FALSE(probing.load());
    EXPECT_TRUE(probeEnded);
}

// The real encoder program on real clips: its description, read by the
// probe, gives what ffprobe gives.
TEST_F(ProbeRunTest, RealEncoderAgreesWithFfprobe)
{
    intputrec real;
    real.encoderPath = programFile(QStringLiteral("register.dat"));
    real.workDir = programFile(QString());
    if (placeholderEncoder(real.workDir))
        GTEST_SKIP() << "the program folder holds the placeholder encoder";
    const struct {
        const char *name;
        ClipRecipe recipe;
    } clips[] = {
        {"a.avi",
         {3.0,
          "320x240",
          25,
          true,
          44100,
          2,
          {"-c:v", "mpeg4", "-b:v", "400k", "-c:a", "libmp3lame", "-b:a", "128k"}}},
        {"b c.mp4",
         {2.5,
          "640x480",
          25,
          true,
          48000,
          2,
          {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}}},
        {"d.mkv", {2.0, "176x144", 25, false, 44100, 2, {}}},
    };
    for (const auto &clip : clips) {
        // "b c.mp4" holds a blank, so the real encoder must also get the name whole.
        const QString path = dir.filePath(QString::fromUtf8(clip.name));
        ASSERT_TRUE(makeClip(path, clip.recipe)) << clip.name;
        const QJsonObject facts = ffprobe(path);
        const QJsonObject format = facts.value(QStringLiteral("format")).toObject();
        const QJsonObject video = firstStream(facts, QStringLiteral("video"));
        setProbeValues({});
        startProbe(path, real);
        waitForProbe();

        // ffprobe gives the duration as text with a fraction; int() cuts it, so 2.5 s for "b
        // c.mp4" becomes 2, which is compared with the whole seconds of probeDuration.
        const int seconds = int(format.value(QStringLiteral("duration")).toString().toDouble());
        EXPECT_EQ(durationToSeconds(probeDuration), seconds) << clip.name;
        EXPECT_EQ(probeFrameSize, QStringLiteral("%1x%2")
                                      .arg(video.value(QStringLiteral("width")).toInt())
                                      .arg(video.value(QStringLiteral("height")).toInt()))
            << clip.name;
        // Rates in kb/s within rounding; a rate ffprobe does not know is
        // empty here too.
        auto expectRate = [&](const QString &probed, const QJsonObject &facts, const char *what) {
            // ffprobe reports bit_rate as a string in bit/s, missing or "N/A" when it does not
            // know it.
            const QString known = facts.value(QStringLiteral("bit_rate")).toString();
            if (known.isEmpty() || known == QStringLiteral("N/A")) {
                EXPECT_EQ(probed, QString()) << clip.name << " " << what;
                return;
            }
            bool ok = false;
            // Dividing by 1000 gives kb/s, and a difference of up to 1 allows for rounding; for
            // example, 128000 bit/s matches a probed "128".
            EXPECT_LE(std::abs(probed.toInt(&ok) - known.toDouble() / 1000), 1.0)
                << clip.name << " " << what << " " << probed.toStdString();
            EXPECT_TRUE(ok) << clip.name << " " << what << " " << probed.toStdString();
        };
        expectRate(probeTotalRate, format, "total");
        expectRate(probeVideoRate, video, "video");
        expectRate(probeAudioRate, firstStream(facts, QStringLiteral("audio")), "audio");
    }
}

} // namespace
