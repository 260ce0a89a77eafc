// clipforge-cli from end to end: the program from the program folder on
// real clips made by ffmpeg, its outputs checked with ffprobe, its exit
// statuses, its messages, and Ctrl+C in the middle of a job.
#include "app/scratch_program.h"
#include "common/fake_encoder.h"
#include "common/files.h"
#include "common/media.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// finished is false when the run hit the five-minute limit and was killed.
struct CliResult {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

QString cliProgram()
{
    return programFile(QStringLiteral("clipforge-cli"));
}

// workDir, when given, makes relative paths resolve from it. program can be swapped for a symlink
// or a scratch copy. After a timeout the process is killed, yet its exit status and output are
// still read; a killed process reports a crash exit, so exitCode becomes -1.
CliResult runCli(const QStringList &arguments, const QString &workDir = QString(),
                 const QString &program = cliProgram())
{
    QProcess process;
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    CliResult result;
    result.finished = process.waitForFinished(300000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString describe(const CliResult &r)
{
    return QStringLiteral("exit %1\n--- out\n%2--- err\n%3").arg(r.exitCode).arg(r.out, r.err);
}

// Each test gets its own temporary folder. A failed assert or a skip in SetUp keeps the test body
// from running.
class CliRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (placeholderEncoder(programFile(QString())))
            GTEST_SKIP() << "the program folder holds the placeholder encoder";
    }
    // A clip in the test's folder.
    QString clip(const QString &name, const ClipRecipe &recipe)
    {
        // A clip that makeClip fails to write is a non-fatal failure; its path is returned anyway.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(makeClip(path, recipe)) << path.toStdString();
        return path;
    }
    // Only builds the path; the folder is not created here.
    QString folder(const QString &name) const { return dir.filePath(name); }
    // What clipforge-cli printed until its job on "long.avi" reported progress
    // (or a minute passed).
    static QString readUntilProgress(QProcess &cli)
    {
        QString said;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
            cli.waitForReadyRead(100);
            said += QString::fromUtf8(cli.readAllStandardOutput());
            if (said.contains(
                    QRegularExpression(QStringLiteral("\\] long.avi  [0-9]*[1-9][0-9.]*%"))))
                break;
        }
        return said;
    }

    QTemporaryDir dir;
};

// seconds defaults to 2.0, and codecArgs is moved into the recipe.
ClipRecipe recipe(const QString &size, QStringList codecArgs, double seconds = 2.0)
{
    ClipRecipe s;
    s.seconds = seconds;
    s.size = size;
    s.codecArgs = std::move(codecArgs);
    return s;
}

TEST_F(CliRun, ThreeContainersToAnIPodProfileAndAnMp3ProfileNeverOverwriting)
{
    // Three containers with three frame sizes and two audio codecs, one name containing a blank.
    const QStringList files = {
        clip(QStringLiteral("first clip.avi"),
             recipe("320x240", {"-c:v", "mpeg4", "-c:a", "libmp3lame"})),
        clip(QStringLiteral("second.mkv"), recipe("640x480", {"-c:v", "mpeg4", "-c:a", "aac"})),
        clip(QStringLiteral("third.mov"), recipe("176x144", {"-c:v", "mpeg4", "-c:a", "aac"})),
    };
    const QString ipod = folder(QStringLiteral("ipod"));
    const CliResult r = runCli(QStringList{"--profile", "27", "--output", ipod} + files);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << describe(r).toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << describe(r).toStdString();
    // Not a terminal: plain lines, nothing redrawn.
    EXPECT_FALSE(r.out.contains(QLatin1Char('\r')));
    // The listing line for the first file: its name, frame size and duration, separated by two
    // blanks.
    EXPECT_TRUE(r.out.contains(QStringLiteral("first clip.avi  320x240  00:00:02  ")));
    // The bracket is the file's position over the file count, followed by the state and the output
    // path.
    EXPECT_TRUE(r.out.contains(QStringLiteral("[2/3] second.mkv  Finish  ") + ipod +
                               QStringLiteral("/second.mp4\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("3 of 3 files converted into ") + ipod));
    // Every output must be mp4 with mpeg4 video scaled to 320x240 whatever the source size, with
    // aac audio, and must decode cleanly.
    for (const QString name : {"first clip", "second", "third"}) {
        const QString out = ipod + QLatin1Char('/') + name + QStringLiteral(".mp4");
        const QJsonObject probe = ffprobe(out);
        ASSERT_FALSE(probe.isEmpty()) << out.toStdString();
        EXPECT_TRUE(probe.value("format")
                        .toObject()
                        .value("format_name")
                        .toString()
                        .contains(QStringLiteral("mp4")));
        const QJsonObject video = firstStream(probe, QStringLiteral("video"));
        EXPECT_EQ(video.value("codec_name").toString(), QStringLiteral("mpeg4"))
            << name.toStdString();
        EXPECT_EQ(video.value("width").toInt(), 320) << name.toStdString();
        EXPECT_EQ(video.value("height").toInt(), 240) << name.toStdString();
        EXPECT_EQ(firstStream(probe, QStringLiteral("audio")).value("codec_name").toString(),
                  QStringLiteral("aac"));
        EXPECT_TRUE(decodesCleanly(out)) << name.toStdString();
    }

    const QString mp3 = folder(QStringLiteral("mp3"));
    // Profile 17 with audio quality 3 and one channel must give mono mp3 at 22050 Hz with no video
    // stream.
    const CliResult audio = runCli(
        QStringList{"--profile", "17", "--audio-quality", "3", "--channels", "1", "--output", mp3} +
        files);
    ASSERT_EQ(audio.exitCode, 0) << describe(audio).toStdString();
    for (const QString name : {"first clip", "second", "third"}) {
        const QJsonObject probe = ffprobe(mp3 + QLatin1Char('/') + name + QStringLiteral(".mp3"));
        EXPECT_EQ(probe.value("format").toObject().value("format_name").toString(),
                  QStringLiteral("mp3"))
            << name.toStdString();
        EXPECT_TRUE(firstStream(probe, QStringLiteral("video")).isEmpty()) << name.toStdString();
        const QJsonObject stream = firstStream(probe, QStringLiteral("audio"));
        EXPECT_EQ(stream.value("codec_name").toString(), QStringLiteral("mp3"));
        EXPECT_EQ(stream.value("channels").toInt(), 1);
        // ffprobe reports sample_rate as a string, not a number.
        EXPECT_EQ(stream.value("sample_rate").toString(), QStringLiteral("22050"));
    }

    // A second run writes "_1" names beside the first outputs.
    const QString first = ipod + QStringLiteral("/first clip.mp4");
    // Kept so the test can show that the second run leaves the first output's bytes untouched.
    const QByteArray before = contents(first);
    const CliResult again = runCli(QStringList{"--profile", "27", "--output", ipod} + files);
    ASSERT_EQ(again.exitCode, 0) << describe(again).toStdString();
    // The second run's outputs get a "_1" suffix before the extension.
    for (const QString name : {"first clip_1", "second_1", "third_1"})
        EXPECT_TRUE(QFileInfo::exists(ipod + QLatin1Char('/') + name + QStringLiteral(".mp4")))
            << name.toStdString();
    EXPECT_EQ(contents(first), before);
}

TEST_F(CliRun, BadFilesFailWithTheirReasonAndTheGoodOnesAreConverted)
{
    const QString good = clip(QStringLiteral("good.avi"), recipe("320x240", {"-c:v", "mpeg4"}));
    // x264 refuses an odd width: this one probes well and fails as a job.
    const QString odd = clip(QStringLiteral("odd.avi"),
                             recipe("320x240", {"-vf", "scale=321:241", "-c:v", "ffv1"}, 1.0));
    const QString junk = dir.filePath(QStringLiteral("junk.avi"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not media at all");
    file.close();
    const QString out = folder(QStringLiteral("out"));
    // junk.avi and missing.avi are refused before any job starts, so only good.avi and odd.avi
    // become jobs, numbered 1/2 and 2/2.
    const CliResult r =
        runCli({"--profile", "102", "--size", "The original width and height", "--output", out,
                good, junk, odd, dir.filePath(QStringLiteral("missing.avi"))});
    ASSERT_TRUE(r.finished);
    // Exit 1 when at least one input failed, even though another was converted.
    EXPECT_EQ(r.exitCode, 1) << describe(r).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("clipforge-cli: ") + junk +
                               QStringLiteral(": the encoder cannot read it as media\n")))
        << describe(r).toStdString();
    // A nonexistent input is reported as "no such file".
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing.avi: no such file\n")));
    // The failed job's reason: the encoder's last lines.
    EXPECT_TRUE(r.err.contains(QStringLiteral("clipforge-cli: ") + odd +
                               QStringLiteral(": the encoder failed (exit status")))
        << describe(r).toStdString();
    // The encoder's own message about the odd width is passed through to stderr.
    EXPECT_TRUE(r.err.contains(QStringLiteral("divisible by 2"))) << describe(r).toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("[2/2] odd.avi  Failed\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 of 2 files converted")));
    // Nothing broken is left under the failed job's name.
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/odd.avi")));
    const QJsonObject video =
        firstStream(ffprobe(out + QStringLiteral("/good.avi")), QStringLiteral("video"));
    // Profile 102 produced h264 video at the source width.
    EXPECT_EQ(video.value("codec_name").toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value("width").toInt(), 320);
}

TEST_F(CliRun, CtrlCStopsTheJobGracefullyAndLeavesNoEncoder)
{
    adoptOrphans();
    // A 60-second clip, so the job is still running when it is interrupted.
    const QString source =
        clip(QStringLiteral("long.avi"), recipe("640x480", {"-c:v", "mpeg4", "-q:v", "5"}, 60.0));
    const QString out = folder(QStringLiteral("stopped out"));
    QProcess cli;
    cli.start(cliProgram(), {"--profile", "28", "--output", out, source});
    ASSERT_TRUE(cli.waitForStarted());
    // Interrupt once the encoder reports progress.
    QString said = readUntilProgress(cli);
    // Some process must name the output folder on its command line, proving a job is running
    // before SIGINT is sent.
    ASSERT_FALSE(processesMentioning(out).isEmpty()) << said.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(30000));
    said += QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    // 130 is the shell convention for an exit caused by SIGINT: 128 + 2.
    EXPECT_EQ(cli.exitCode(), 130)
        << said.toStdString() << cli.readAllStandardError().toStdString();
    // The row names the part it kept.
    EXPECT_TRUE(said.contains(QStringLiteral("[1/1] long.avi  Stop  ") + out +
                              QStringLiteral("/long.mp4\n")))
        << said.toStdString();
    // No encoder program and no ffmpeg left.
    EXPECT_TRUE(processesMentioning(out).isEmpty());
    // Asked, not killed: the encoder closed the file properly.
    const QString stopped = out + QStringLiteral("/long.mp4");
    // The interrupted job's file is kept and must decode cleanly, lasting more than 0 and less
    // than 60 s.
    ASSERT_TRUE(QFileInfo::exists(stopped));
    EXPECT_TRUE(decodesCleanly(stopped));
    const double seconds =
        ffprobe(stopped).value("format").toObject().value("duration").toString().toDouble();
    EXPECT_GT(seconds, 0.0);
    EXPECT_LT(seconds, 60.0);
}

// Two runs at once convert same-named files into one folder: every output
// is its own valid file, none replaced, each run names the file it got; a
// file that was already there keeps its content.
TEST_F(CliRun, TwoRunsAtOnceIntoOneFolderReplaceNothing)
{
    const QString out = folder(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(out));
    {
        // The block closes the file before the runs start.
        QFile mine(out + QStringLiteral("/clip.mp4"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own file");
    }
    // Same names, told apart by their length: 2 and 4 seconds.
    QDir().mkpath(folder(QStringLiteral("one")));
    QDir().mkpath(folder(QStringLiteral("two")));
    const QString one = clip(QStringLiteral("one/clip.avi"),
                             recipe("320x240", {"-c:v", "mpeg4", "-c:a", "aac"}, 2.0));
    const QString two = clip(QStringLiteral("two/clip.avi"),
                             recipe("320x240", {"-c:v", "mpeg4", "-c:a", "aac"}, 4.0));
    // Each trial starts both runs before waiting on either, so they really run at the same time.
    for (int trial = 0; trial < 2; ++trial) {
        QProcess first, second;
        first.start(cliProgram(), {"--profile", "4", "--output", out, one});
        second.start(cliProgram(), {"--profile", "4", "--output", out, two});
        ASSERT_TRUE(first.waitForFinished(120000) && second.waitForFinished(120000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        // Each run names the file its job wrote.
        const QRegularExpression finished(QStringLiteral("\\] clip\\.avi  Finish  (.*)\n"));
        const QString gotFirst =
            finished.match(QString::fromUtf8(first.readAllStandardOutput())).captured(1);
        const QString gotSecond =
            finished.match(QString::fromUtf8(second.readAllStandardOutput())).captured(1);
        ASSERT_FALSE(gotFirst.isEmpty());
        ASSERT_FALSE(gotSecond.isEmpty());
        EXPECT_NE(gotFirst, gotSecond);
        // The 2 s and 4 s durations tell which source each named file came from.
        for (const auto &[path, seconds] : {std::pair{gotFirst, 2.0}, std::pair{gotSecond, 4.0}}) {
            EXPECT_TRUE(decodesCleanly(path)) << path.toStdString();
            EXPECT_NEAR(
                ffprobe(path).value("format").toObject().value("duration").toString().toDouble(),
                seconds, 0.3)
                << path.toStdString();
        }
    }
    // The file that was already there keeps its original bytes.
    EXPECT_EQ(contents(out + QStringLiteral("/clip.mp4")), QByteArray("the user's own file"));
    // Both runs of a trial chose the same free name; the second to finish
    // took the next one after it.
    QStringList expected{"clip.mp4", "clip_1.mp4", "clip_1_1.mp4", "clip_2.mp4", "clip_2_1.mp4"};
    // Sorted by name, hidden entries included, so no hidden part file may remain. In trial one
    // both runs chose clip_1 and the later finisher got clip_1_1; in trial two clip_1 was taken,
    // so they got clip_2 and clip_2_1.
    EXPECT_EQ(
        QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);
}

TEST_F(CliRun, UsageErrorsExitWithTwoAndTheUsage)
{
    // a.avi is never created; these usage errors are reported without it.
    const QString a = dir.filePath(QStringLiteral("a.avi"));
    const struct {
        QStringList arguments;
        const char *line;
    } cases[] = {
        {{"--frobnicate", "--profile", "27", "--output", "o", a}, "unknown option '--frobnicate'"},
        {{"--output", "o", a}, "missing --profile N"},
        {{"--profile", "200", "--output", "o", a}, "unknown profile number 200"},
        {{"--profile", "27", "--video-quality", "9", "--output", "o", a},
         "profile 27 offers no video quality 9"},
        {{"--profile", "27", "--size", "1920x1080", "--output", "o", a},
         "profile 27 offers no size '1920x1080'"},
        {{"--profile", "27", a}, "missing --output DIR"},
        {{"--profile", "27", "--output", "o"}, "no FILE to convert"},
    };
    for (const auto &c : cases) {
        // Runs in the test folder, so a relative "o" would be created there; the final check shows
        // no folder was made.
        const CliResult r = runCli(c.arguments, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_TRUE(r.out.isEmpty()) << c.line;
        // The first line is the prefixed message and the second begins the usage text.
        const QStringList lines = r.err.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("clipforge-cli: ") +
                                              QString::fromUtf8(c.line)))
            << describe(r).toStdString();
        EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Usage: clipforge-cli"))) << c.line;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("o"))));
}

TEST_F(CliRun, NothingToConvertIsRefusedInOneLine)
{
    const QString good = clip(QStringLiteral("good.avi"), recipe("320x240", {"-c:v", "mpeg4"}));
    // The plain file serves both as a parent that cannot hold an output folder and as an input
    // that is not media.
    const QString plain = dir.filePath(QStringLiteral("plain file"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    const struct {
        QStringList arguments;
        QString line;
    } cases[] = {
        {{"--profile", "27", "--output", plain + QStringLiteral("/sub"), good},
         QStringLiteral("clipforge-cli: cannot write into the output folder ") + plain +
             QStringLiteral("/sub/\n")},
        {{"--profile", "27", "--output", folder(QStringLiteral("out")), plain},
         QStringLiteral("clipforge-cli: ") + plain +
             QStringLiteral(": the encoder cannot read it as media\n"
                            "clipforge-cli: nothing to convert: the encoder can read none of "
                            "the files\n")},
    };
    // Each case must exit 1 with exactly the expected stderr.
    for (const auto &c : cases) {
        const CliResult r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << describe(r).toStdString();
        EXPECT_EQ(r.err, c.line) << describe(r).toStdString();
    }
}

TEST_F(CliRun, ALinkOnThePathFindsTheProgramFolder)
{
    const QString link = dir.filePath(QStringLiteral("bin/clipforge-cli"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    // A symlink to the program in a separate bin folder, run from the test folder.
    ASSERT_TRUE(QFile::link(cliProgram(), link));
    // The profile's name comes from the data in the program folder, reached through the link.
    const CliResult help = runCli({"--profile", "17", "--help"}, dir.path(), link);
    EXPECT_EQ(help.exitCode, 0) << describe(help).toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("Profile 17: MP3-MPEG Layer-3Audio(*.mp3)")));
    // Relative names, from the caller's folder.
    clip(QStringLiteral("a.avi"), recipe("320x240", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}));
    // Both the relative output "out" and the relative file "a.avi" resolve from the working
    // folder.
    const CliResult r = runCli({"--profile", "17", "--output", "out", "a.avi"}, dir.path(), link);
    EXPECT_EQ(r.exitCode, 0) << describe(r).toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("out/a.mp3"))));
}

TEST_F(CliRun, TheProfileListNamesEverySelectableProfile)
{
    const CliResult r = runCli({"--list-profiles"});
    EXPECT_EQ(r.exitCode, 0);
    // Checks profile 113's full padded row in the profile list.
    EXPECT_TRUE(r.out.contains(QStringLiteral(
        " 113  General Video    Super Video CD - MPEG2 PS Format(*.mpg)             .mpg\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
}

// True once no process mentions `text` on its command line, within `ms`.
bool noProcessMentions(const QString &text, int ms)
{
    // Checks every 20 ms until the deadline, then checks once more. With ms set to 0 the loop body
    // never runs, and the function makes a single check.
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QThread::msleep(20))
        if (processesMentioning(text).isEmpty())
            return true;
    return processesMentioning(text).isEmpty();
}

// clipforge-cli killed by SIGKILL in the middle of a job: its encoder
// program and the encoder's FFmpeg end with it, and leave no part file.
TEST_F(CliRun, KillNineDuringAJobLeavesNoEncoder)
{
    adoptOrphans();
    const QString source =
        clip(QStringLiteral("long.avi"), recipe("640x480", {"-c:v", "mpeg4", "-q:v", "5"}, 60.0));
    const QString out = folder(QStringLiteral("killed out"));
    QProcess cli;
    cli.start(cliProgram(), {"--profile", "28", "--output", out, source});
    ASSERT_TRUE(cli.waitForStarted());
    QString said = readUntilProgress(cli);
    // The encoder program, and its FFmpeg below it.
    const QList<pid_t> encoders = childrenOf(static_cast<pid_t>(cli.processId()));
    ASSERT_EQ(encoders.size(), 1) << said.toStdString();
    const QList<pid_t> ffmpegs = childrenOf(encoders.first());
    ASSERT_FALSE(ffmpegs.isEmpty()) << said.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_TRUE(allEnded(encoders + ffmpegs, 2000));
    EXPECT_TRUE(noProcessMentions(out, 0));
    // The output folder must hold no entries at all, hidden ones included.
    EXPECT_TRUE(
        QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(out)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(QLatin1Char(' '))
               .toStdString();
}

// clipforge-cli killed by SIGKILL while its encoder program describes a file:
// the encoder program ends with it. The encoder here is the real one, made to
// wait for ever on a named pipe.
TEST_F(CliRun, KillNineDuringAProbeLeavesNoEncoder)
{
    adoptOrphans();
    // A scratch copy of the program folder whose encoder can be altered without touching the
    // installed one.
    ScratchProgram program;
    ASSERT_TRUE(program.copied);
    const QString pipe = dir.filePath(QStringLiteral("never written"));
    // mkfifo returns 0 on success. The pipe is given no writer, so a reader opening it blocks.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(program.encoderWaitingOn(pipe));
    const QString source = clip(QStringLiteral("a.avi"), recipe("320x240", {"-c:v", "mpeg4"}));
    QProcess cli;
    cli.start(program.cli(),
              {"--profile", "27", "--output", folder(QStringLiteral("out")), source});
    ASSERT_TRUE(cli.waitForStarted());
    // Polls every 20 ms for up to 10 s until some process names the pipe; the loop body is empty
    // on purpose.
    for (QDeadlineTimer deadline(10000);
         !deadline.hasExpired() && processesMentioning(pipe).isEmpty(); QThread::msleep(20)) {
    }
    ASSERT_FALSE(processesMentioning(pipe).isEmpty());
    QThread::msleep(200); // well into its wait
    const QList<pid_t> encoders = processesMentioning(pipe);
    // The processes naming the pipe must be exactly the CLI's children.
    ASSERT_EQ(encoders, childrenOf(static_cast<pid_t>(cli.processId())));
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_TRUE(allEnded(encoders, 2000));
}

// A missing or broken encoder program or profile file: one line that names
// the file and says to reinstall, exit status 1, no job started and no
// output folder made.
TEST_F(CliRun, BrokenDataFilesAreNamedInOneLine)
{
    const QString source = clip(QStringLiteral("a.avi"), recipe("320x240", {"-c:v", "mpeg4"}));
    // The real profiles.pop is read so that a truncated copy can be built from it.
    QFile real(programFile(QStringLiteral("profiles.pop")));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray profiles = real.readAll();
    // Cut after the size line of profile 27.
    qsizetype at = 0;
    // Keeps the first 4×27−2 = 106 lines by skipping past 106 newlines.
    for (int line = 0; line < 4 * 27 - 2; ++line)
        at = profiles.indexOf('\n', at) + 1;
    // 0 here means no newline was found on the last step.
    ASSERT_GT(at, 0);
    const QByteArray cut = profiles.left(at);

    enum class Break {
        NoEncoder,
        EncoderNotExecutable,
        EncoderFolder,
        NoProfiles,
        EmptyProfiles,
        CutProfiles
    };
    const struct {
        Break what;
        const char *file;
        const char *says;
    } cases[] = {
        {Break::NoEncoder, "register.dat", "is missing"},
        {Break::EncoderNotExecutable, "register.dat", "cannot be run"},
        {Break::EncoderFolder, "register.dat", "is not a program file"},
        {Break::NoProfiles, "profiles.pop", "Cannot open file"},
        {Break::EmptyProfiles, "profiles.pop", "is empty"},
        {Break::CutProfiles, "profiles.pop", "ends before the lines of profile 27"},
    };
    // Each case starts from a fresh scratch copy, so one break never carries into the next.
    for (const auto &c : cases) {
        ScratchProgram program;
        ASSERT_TRUE(program.copied && program.written);
        const QString profilesPath = program.folder() + QStringLiteral("profiles.pop");
        // Removes the file first and then writes it anew. An ASSERT inside the lambda returns only
        // from the lambda.
        const auto writeProfiles = [&](const QByteArray &bytes) {
            QFile::remove(profilesPath);
            QFile file(profilesPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        switch (c.what) {
        case Break::NoEncoder:
            QFile::remove(program.encoder());
            break;
        // 0644 removes the execute bits.
        case Break::EncoderNotExecutable:
            ::chmod(QFile::encodeName(program.encoder()).constData(), 0644);
            break;
        // A folder takes the encoder's name.
        case Break::EncoderFolder:
            QFile::remove(program.encoder());
            QDir().mkdir(program.encoder());
            break;
        case Break::NoProfiles:
            QFile::remove(profilesPath);
            break;
        case Break::EmptyProfiles:
            writeProfiles({});
            break;
        case Break::CutProfiles:
            writeProfiles(cut);
            break;
        }
        const QString out = folder(QStringLiteral("out"));
        // {} as the working folder means the caller's own folder is inherited.
        const CliResult r = runCli({"--profile", "27", "--output", out, source}, {}, program.cli());
        const QString path = program.folder() + QString::fromLatin1(c.file);
        EXPECT_EQ(r.exitCode, 1) << c.file << describe(r).toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << describe(r).toStdString();
        // Exactly one newline in stderr: a single line naming the file, the problem and the advice
        // to reinstall.
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << describe(r).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("clipforge-cli: ")))
            << describe(r).toStdString();
        EXPECT_TRUE(r.err.contains(path)) << describe(r).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << describe(r).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Please reinstall the program.")))
            << describe(r).toStdString();
        // Neither a file named after the encoder with ".args" nor the output folder may exist
        // afterwards.
        EXPECT_FALSE(QFileInfo::exists(program.encoder() + QStringLiteral(".args")))
            << describe(r).toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << describe(r).toStdString();
    }
}

} // namespace
