// register.dat's output side on real clips: the output takes its name only
// when it is complete, never replacing a file; a failed, refused or killed
// job leaves nothing; an asked stop keeps a playable file; and the picture
// keeps its shape in the asked frame.
#include "common/fake_encoder.h"
#include "common/files.h"
#include "common/media.h"
#include "encoder_support.h"
#include "engine/joblog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

ClipRecipe greyClip(const QString &size, double seconds = 1.0)
{
    ClipRecipe recipe;
    recipe.seconds = seconds;
    recipe.size = size;
    recipe.picture = QStringLiteral("color=c=0xb0b0b0");
    recipe.codecArgs = {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac"};
    return recipe;
}

ClipRecipe plainClip(double seconds)
{
    ClipRecipe recipe;
    recipe.seconds = seconds;
    recipe.codecArgs = {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac"};
    return recipe;
}

// What the runner learns from a job's output: the name the output took.
QString outputNameOf(const QByteArray &output)
{
    JobOutput job;
    job.append(QString::fromLocal8Bit(output));
    job.finish();
    return job.outputName();
}

// A job that runs as the converter starts it, in a process group of its
// own, reading its input at its own pace ("-re"), so that it lasts as long
// as the clip.
class SlowJob
{
public:
    SlowJob(const QString &input, const QStringList &options, const QString &output)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(QStringLiteral(PROGRAM_DIR));
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(encoderProgram(), QStringList{"-re"} + jobArgs(input, options, output));
    }
    // Waits until FFmpeg reports progress.
    bool waitForProgress()
    {
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
            process.waitForReadyRead(100);
            said += process.readAll();
            if (said.contains("time=") && encodedSeconds(said.mid(said.lastIndexOf("time="))) >= 1)
                return true;
        }
        return false;
    }
    bool finish()
    {
        const bool done = process.waitForFinished(30000);
        said += process.readAll();
        return done;
    }
    pid_t pid() const { return static_cast<pid_t>(process.processId()); }

    QProcess process;
    QByteArray said;
};

} // namespace

// The picture keeps its shape: a tall clip and a 4:3 clip are pillar-boxed
// in a 16:9 frame, a 16:9 clip fills it, a 16:9 clip is letter-boxed in a
// 4:3 frame; the frame is always the asked one, at the asked aspect.
TEST(OutputProgram, ThePictureKeepsItsShape)
{
    const struct {
        const char *source;
        const char *frame;
        const char *aspect;
        int left, right, top, bottom; // bars in the decoded frame
    } cases[] = {
        {"1080x1920", "320x180", "1.7778", 108, 110, 0, 0},
        {"640x480", "320x180", "1.7778", 40, 40, 0, 0},
        {"1280x720", "320x180", "1.7778", 0, 0, 0, 0},
        {"1280x720", "320x240", "1.3333", 0, 0, 30, 30},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString what = QStringLiteral("%1 into %2").arg(c.source, c.frame);
        const QString input = dir.filePath(QStringLiteral("in %1.mp4").arg(c.source));
        if (!QFileInfo::exists(input)) {
            ASSERT_TRUE(makeClip(input, greyClip(QString::fromLatin1(c.source))));
        }
        const QString output = dir.filePath(QStringLiteral("out %1 %2.mp4").arg(c.source, c.frame));
        const EncoderResult result =
            runEncoder(jobArgs(input,
                               {"-r", "25", "-b", "400000", "-aspect", c.aspect, "-s", c.frame,
                                "-c:v", "mpeg4", "-c:a", "aac"},
                               output));
        ASSERT_EQ(result.exitCode, 0) << what.toStdString() << result.output.toStdString();
        const QJsonObject video = firstStream(ffprobe(output), QStringLiteral("video"));
        EXPECT_EQ(QStringLiteral("%1x%2")
                      .arg(video.value("width").toInt())
                      .arg(video.value("height").toInt()),
                  QString::fromLatin1(c.frame))
            << what.toStdString();
        EXPECT_EQ(video.value("display_aspect_ratio").toString(),
                  QString::fromLatin1(QByteArray(c.aspect) == "1.7778" ? "16:9" : "4:3"))
            << what.toStdString();
        const PictureBars bars = pictureBars(output);
        // Within two pixels: the edge of a scaled picture is soft.
        EXPECT_NEAR(bars.left, c.left, 2) << what.toStdString();
        EXPECT_NEAR(bars.right, c.right, 2) << what.toStdString();
        EXPECT_NEAR(bars.top, c.top, 2) << what.toStdString();
        EXPECT_NEAR(bars.bottom, c.bottom, 2) << what.toStdString();
        // The picture between the bars has the source's proportions.
        const QStringList source = QString::fromLatin1(c.source).split(QLatin1Char('x'));
        const double shown = double(bars.width - bars.left - bars.right) /
                             (bars.height - bars.top - bars.bottom) *
                             QString::fromLatin1(c.aspect).toDouble() / bars.width * bars.height;
        EXPECT_NEAR(shown, source[0].toDouble() / source[1].toDouble(), 0.05) << what.toStdString();
        EXPECT_TRUE(decodesCleanly(output)) << what.toStdString();
        // The line that says so, when the picture is fitted.
        EXPECT_EQ(result.output.contains("register.dat: the picture keeps its shape: "),
                  c.left + c.top > 0)
            << what.toStdString();
    }
}

// The output takes its name at the end only: a file that appears under that
// name during the job is left as it is, and the output takes the next free
// name, which the encoder says on its last line.
TEST(OutputProgram, AFileThatAppearsUnderTheNameIsUntouched)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, plainClip(3.0)));
    const QString output = dir.filePath(QStringLiteral("out.mp4"));

    SlowJob job(input, {"-c:v", "mpeg4", "-c:a", "aac"}, output);
    ASSERT_TRUE(job.waitForProgress()) << job.said.toStdString();
    // Nothing is written under the output's name while the job runs.
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("in.avi")});
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file of the user's");
    }
    ASSERT_TRUE(job.finish());
    EXPECT_EQ(job.process.exitCode(), 0) << job.said.toStdString();
    EXPECT_EQ(contents(output), QByteArray("a file of the user's"));
    const QString taken = dir.filePath(QStringLiteral("out_1.mp4"));
    EXPECT_TRUE(decodesCleanly(taken));
    EXPECT_TRUE(
        job.said.contains(output.toUtf8() + " is taken; the output takes the next free name\r\n"));
    EXPECT_TRUE(job.said.endsWith("register.dat: output written to " + taken.toUtf8() + "\r\n"))
        << job.said.right(300).toStdString();
    EXPECT_EQ(outputNameOf(job.said), taken);
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"in.avi", "out.mp4", "out_1.mp4"}));

    // A name taken before the job starts is never written either.
    const EncoderResult again =
        runEncoder(jobArgs(input, {"-c:v", "mpeg4", "-c:a", "aac"}, output));
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(outputNameOf(again.output), dir.filePath(QStringLiteral("out_2.mp4")));
    EXPECT_EQ(contents(output), QByteArray("a file of the user's"));
}

// A failed job, a refused output and a job whose encoder program is killed
// leave nothing in the output's folder.
TEST(OutputProgram, FailuresLeaveNothing)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, plainClip(1.0)));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));
    const struct {
        const char *what;
        QStringList args;
        const char *said; // a line the encoder prints
    } cases[] = {
        {"refused size", jobArgs(input, {"-c:v", "h263", "-s", "320x240"}, out + "/a.3gp"),
         "is not valid for the H.263 codec"},
        {"missing input", jobArgs(dir.filePath("gone.avi"), {"-c:v", "mpeg4"}, out + "/b.mp4"),
         "gone.avi: No such file or directory"},
        {"no format for the name", jobArgs(input, {"-c:v", "mpeg4"}, out + "/c.nosuchformat"),
         "Unable to find a suitable output format for"},
        {"missing folder", jobArgs(input, {"-c:v", "mpeg4"}, out + "/sub/d.mp4"),
         "/sub/d.mp4: No such file or directory"},
    };
    for (const auto &c : cases) {
        const EncoderResult result = runEncoder(c.args);
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_TRUE(result.output.contains(c.said))
            << c.what << ": " << result.output.toStdString();
        EXPECT_TRUE(outputNameOf(result.output).isEmpty()) << c.what;
        EXPECT_TRUE(folderEntries(out).isEmpty())
            << c.what << ": " << folderEntries(out).join(' ').toStdString();
    }

    // Killed in the middle (the window's last resort): nothing is left,
    // under the output's name or any other.
    SlowJob killed(input, {"-vf", "loop=loop=-1:size=25", "-c:v", "mpeg4"}, out + "/e.avi");
    ASSERT_TRUE(killed.waitForProgress()) << killed.said.toStdString();
    ::kill(-killed.pid(), SIGKILL);
    ASSERT_TRUE(killed.finish());
    EXPECT_TRUE(folderEntries(out).isEmpty()) << folderEntries(out).join(' ').toStdString();
}

// The program that started the encoder program dies by SIGKILL in the
// middle of a job: the encoder program ends by itself, with its FFmpeg,
// within two seconds, and leaves nothing in the output's folder.
TEST(OutputProgram, TheJobEndsWhenItsStarterDies)
{
    adoptOrphans();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, plainClip(1.0)));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));
    // A starter that says the encoder's pid and waits for it.
    QProcess starter;
    starter.setWorkingDirectory(QStringLiteral(PROGRAM_DIR));
    starter.start(
        QStringLiteral("/bin/sh"),
        QStringList{"-c", "\"$0\" \"$@\" >/dev/null 2>&1 & echo $!; wait", encoderProgram(),
                    "-re"} +
            jobArgs(input, {"-vf", "loop=loop=-1:size=25", "-c:v", "mpeg4"}, out + "/a.avi"));
    ASSERT_TRUE(starter.waitForReadyRead(10000));
    const pid_t encoder = starter.readLine().trimmed().toInt();
    ASSERT_GT(encoder, 0);
    QList<pid_t> ffmpegs;
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && ffmpegs.isEmpty();
         QThread::msleep(20))
        ffmpegs = childrenOf(encoder);
    ASSERT_FALSE(ffmpegs.isEmpty());
    QThread::msleep(500); // well into the job
    ::kill(static_cast<pid_t>(starter.processId()), SIGKILL);
    ASSERT_TRUE(starter.waitForFinished(10000));
    EXPECT_TRUE(allEnded(QList<pid_t>{encoder} + ffmpegs, 2000));
    EXPECT_TRUE(folderEntries(out).isEmpty()) << folderEntries(out).join(' ').toStdString();
}

TEST(OutputProgram, AnUnwritableFolderSaysWhy)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, plainClip(1.0)));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));
    UnwritableFolder unwritable(out);
    if (!unwritable.made())
        GTEST_SKIP() << "no folder can be made unwritable here";
    const EncoderResult result = runEncoder(jobArgs(input, {"-c:v", "mpeg4"}, out + "/a.mp4"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.output,
        (out + QStringLiteral("/a.mp4: ") + unwritable.reason() + QStringLiteral("\r\n")).toUtf8());
    EXPECT_TRUE(folderEntries(out).isEmpty());
}

// The encoder program run by hand does not destroy its input: an output that
// is the input under another spelling is refused, and "file:NAME" names the
// file literally called so.
TEST(OutputProgram, TheInputIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("a.mp4"));
    ASSERT_TRUE(makeClip(input, plainClip(1.0)));
    const QByteArray before = contents(input);
    ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("hard.mp4"))).constData()),
              0);
    const struct {
        const char *input;
        const char *output;
    } cases[] = {
        {"a.mp4", "./a.mp4"},
        {"./a.mp4", "a.mp4"},
        {"a.mp4", "hard.mp4"},
        {"file:a.mp4", "a.mp4"},
    };
    for (const auto &c : cases) {
        const EncoderResult result =
            runEncoder(jobArgs(c.input, {"-c:v", "mpeg4"}, c.output),
                       QProcessEnvironment::systemEnvironment(), dir.path());
        EXPECT_EQ(result.exitCode, 1) << c.output;
        EXPECT_TRUE(result.output.contains("this is the input file; it is not written over"))
            << result.output.toStdString();
    }
    EXPECT_EQ(contents(input), before);

    const EncoderResult literal =
        runEncoder(jobArgs("a.mp4", {"-c:v", "mpeg4", "-c:a", "aac"}, "file:a.mp4"),
                   QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(literal.exitCode, 0) << literal.output.toStdString();
    EXPECT_EQ(contents(input), before);
    EXPECT_TRUE(decodesCleanly(dir.filePath(QStringLiteral("file:a.mp4"))));
    EXPECT_EQ(outputNameOf(literal.output), QStringLiteral("file:a.mp4"));
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"a.mp4", "file:a.mp4", "hard.mp4"}));
}

// An asked stop (SIGINT or SIGTERM to the encoder program alone) lets FFmpeg
// finish its file, which then takes the output's name and plays; the program
// then ends by the signal, as asked. The AMR-NB job (two FFmpegs) too.
TEST(OutputProgram, AnAskedStopKeepsAPlayableFile)
{
    const struct {
        const char *what;
        int signal;
        QStringList options;
        const char *output;
    } cases[] = {
        {"MP4, interrupt",
         SIGINT,
         {"-c:v", "mpeg4", "-c:a", "aac", "-movflags", "+faststart"},
         "a.mp4"},
        {"MP4, terminate",
         SIGTERM,
         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"},
         "b.mp4"},
        {"3GP with AMR-NB",
         SIGINT,
         {"-s", "176x144", "-c:v", "h263", "-c:a", "libopencore_amrnb"},
         "c.3gp"},
    };
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, plainClip(8.0)));
    for (const auto &c : cases) {
        const QString output = dir.filePath(QString::fromLatin1(c.output));
        SlowJob job(input, c.options, output);
        ASSERT_TRUE(job.waitForProgress()) << c.what << job.said.toStdString();
        ::kill(job.pid(), c.signal);
        ASSERT_TRUE(job.finish()) << c.what;
        EXPECT_EQ(job.process.exitStatus(), QProcess::CrashExit) << c.what;
        EXPECT_EQ(outputNameOf(job.said), output) << c.what << job.said.toStdString();
        QString errors;
        EXPECT_TRUE(decodesCleanly(output, &errors)) << c.what << errors.toStdString();
        const double seconds =
            ffprobe(output).value("format").toObject().value("duration").toString().toDouble();
        EXPECT_GT(seconds, 0.5) << c.what;
        EXPECT_LT(seconds, 7.5) << c.what;
    }
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"a.mp4", "b.mp4", "c.3gp", "in.avi"}));
}
