// register.dat -y -i INPUT OPTIONS OUTPUT on real clips: progress, status,
// paths, rate clamps, AMR-NB, and nothing left running after a stop.
#include "common/files.h"
#include "common/media.h"
#include "encoder/clamp.h"
#include "encoder_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// This builds a short clip recipe: MPEG-4 video at quality 5, plus MP3 options only when `audio`
// is set, so a silent clip carries no audio codec arguments.
ClipRecipe shortClip(double seconds = 2.0, QString size = QStringLiteral("320x240"), bool audio = true)
{
    ClipRecipe recipe;
    recipe.seconds = seconds;
    recipe.size = size;
    recipe.audio = audio;
    recipe.codecArgs = {"-c:v", "mpeg4", "-q:v", "5"};
    if (audio)
        recipe.codecArgs << "-c:a" << "libmp3lame";
    return recipe;
}

// The old options as the converter writes them, split at blanks.
QStringList oldOptions()
{
    // These are the rates, channels, aspect and size a job carries besides its codecs; each test
    // appends its own -c:v and -c:a.
    return QStringList{"-r", "25", "-b", "799000", "-ab", "192000", "-ac", "2", "-aspect", "1.3333",
                       "-s", "320x240", "-ar", "44100"};
}

// The encoder program's own lines that warn of a change (a rate brought
// into range and the like); the lines that only say where the output went
// and that the picture keeps its shape are not warnings.
QList<QByteArray> warnings(const QByteArray &output)
{
    // Only lines that start with "register.dat:" count, minus the two informational prefixes, so a
    // job that changed nothing gives an empty list.
    QList<QByteArray> found;
    for (const QByteArray &line : outputLines(output))
        if (line.startsWith("register.dat:") &&
            !line.startsWith("register.dat: output written to ") &&
            !line.startsWith("register.dat: the picture keeps its shape: "))
            found << line;
    return found;
}

} // namespace

TEST(Job, ProgressInSecondsRisesToTheClipLength)
{
    // The clip is 5 s long, so the last progress reading must land on 4 or 5 seconds.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("five.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(5.0)));
    // The blank in the output name checks that the path survives as a single argument.
    const QString output = dir.filePath(QStringLiteral("five out.avi"));
    const EncoderResult result = runEncoder(
        jobArgs(input, oldOptions() + QStringList{"-c:v", "mpeg4", "-vtag", "DIVX", "-c:a", "libmp3lame"},
                output));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

    const QList<QByteArray> records = progressRecords(result.output);
    ASSERT_FALSE(records.isEmpty()) << result.output.toStdString();
    int last = -1;
    for (const QByteArray &record : records) {
        // Progress must be given in whole seconds, not as a clock, so no record may hold
        // "time=00:".
        EXPECT_FALSE(record.contains("time=00:")) << record.toStdString();
        // Each progress record must end in CR or CR LF.
        EXPECT_TRUE(record.endsWith('\r') || record.endsWith("\r\n")) << record.toStdString();
        const int seconds = encodedSeconds(record);
        // Readings must never fall; each is at least the previous one, starting from -1.
        EXPECT_GE(seconds, last);
        last = seconds;
    }
    EXPECT_GE(last, 4);
    EXPECT_LE(last, 5);
    // Every line that is not a progress record must end in CR LF.
    for (const QByteArray &line : outputLines(result.output)) {
        if (!records.contains(line)) {
            EXPECT_TRUE(line.endsWith("\r\n")) << line.toStdString();
        }
    }
    // Read the way the converter reads a running job, the last value shown must also reach 4 s.
    const QList<int> shown = runnerReading(result.output);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GE(shown.last(), 4);

    EXPECT_TRUE(decodesCleanly(output));
    // The -vtag DIVX option must reach the output's video stream, and -s must keep the width at
    // 320.
    const QJsonObject video = firstStream(ffprobe(output), QStringLiteral("video"));
    EXPECT_EQ(video.value("codec_tag_string").toString(), QStringLiteral("DIVX"));
    EXPECT_EQ(video.value("width").toInt(), 320);
}

TEST(Job, AudioOnlyRecordsCarrySecondsToo)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(3.0)));
    // -vn drops video, so the records carry no frame count, yet time= must still give seconds: 3
    // for a 3 s clip.
    const EncoderResult result =
        runEncoder(jobArgs(input, {"-vn", "-ab", "128000", "-c:a", "libmp3lame"}, dir.filePath("a.mp3")));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    const QList<QByteArray> records = progressRecords(result.output);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_FALSE(records.last().contains("frame="));
    EXPECT_EQ(encodedSeconds(records.last()), 3) << records.last().toStdString();
}

// Each case is one way a job must fail: its options, plus which kind of input file the test
// creates.
struct FailureCase {
    const char *name;
    QStringList options;
    const char *input; // "clip", "text" or "missing"
};

class JobFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(JobFailure, ExitsNonZero)
{
    const FailureCase &c = GetParam();
    QTemporaryDir dir;
    QString input = dir.filePath(QStringLiteral("in.avi"));
    // "missing" creates nothing, so the input path names no file; "text" writes a file FFmpeg
    // cannot read as media.
    if (QByteArray(c.input) == "clip") {
        ASSERT_TRUE(makeClip(input, shortClip(1.0)));
    } else if (QByteArray(c.input) == "text") {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no media here\n");
    }
    const EncoderResult result = runEncoder(jobArgs(input, c.options, dir.filePath("out.avi")));
    // A failing job must exit with a non-zero code by itself, not be ended by a signal.
    EXPECT_NE(result.exitCode, 0) << result.output.toStdString();
    EXPECT_FALSE(result.crashed);
    for (const QByteArray &line : outputLines(result.output)) {
        // Progress lines are left out; all other output, error messages included, must end in CR
        // LF.
        if (!line.contains("time=")) {
            EXPECT_TRUE(line.endsWith("\r\n")) << line.toStdString();
        }
    }
}

// H.263 accepts only a fixed set of picture sizes and 320x240 is not one of them, which is why
// RefusedSize fails. The lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobFailure,
    ::testing::Values(FailureCase{"UnknownEncoder", {"-c:v", "nosuchcodec"}, "clip"},
                      FailureCase{"UnknownOption", {"-nosuchoption", "1"}, "clip"},
                      FailureCase{"RefusedSize", {"-c:v", "h263", "-s", "320x240"}, "clip"},
                      FailureCase{"NonMediaInput", {"-c:v", "mpeg4"}, "text"},
                      FailureCase{"MissingInput", {"-c:v", "mpeg4"}, "missing"}),
    [](const auto &info) { return std::string(info.param.name); });

// Names a shell or FFmpeg would misread: input and output reach FFmpeg whole.
struct NameCase {
    // These are the input and output names as given, relative to the temporary folder.
    const char *input, *output;
};

class JobNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(JobNames, FullAndRelativePaths)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.avi"));
    ASSERT_TRUE(makeClip(made, shortClip(1.0)));
    const QString input = QString::fromUtf8(GetParam().input);
    const QString output = QString::fromUtf8(GetParam().output);
    // The made clip is renamed to the case's input name inside the temporary folder.
    ASSERT_TRUE(QFile::rename(made, dir.filePath(input)));

    // Each name is tried first as an absolute path, then as a bare name. The program runs with the
    // temporary folder as its working folder, so a bare name resolves there.
    for (const bool relative : {false, true}) {
        const QString in = relative ? input : dir.filePath(input);
        const QString out = relative ? output : dir.filePath(output);
        const EncoderResult result =
            runEncoder(jobArgs(in, {"-c:v", "mpeg4", "-c:a", "libmp3lame"}, out),
                       QProcessEnvironment::systemEnvironment(), dir.path());
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        // The output is looked for in the temporary folder in both passes, so a relative output
        // must land beside the input.
        EXPECT_TRUE(QFileInfo(dir.filePath(output)).size() > 0) << output.toStdString();
        EXPECT_TRUE(decodesCleanly(dir.filePath(output)));
        // Nothing else was written beside them.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        // Removing the output keeps that count right for the second pass.
        QFile::remove(dir.filePath(output));
    }
}

// Test names use the index, because these names hold blanks, quotes and other characters a gtest
// name cannot. The cases cover doubled blanks, quotes, non-ASCII UTF-8, a leading dash, a colon
// and names in FFmpeg's pipe: form.
INSTANTIATE_TEST_SUITE_P(
    Names, JobNames,
    ::testing::Values(NameCase{"in  two blanks.avi", "out  two blanks.avi"},
                      NameCase{"in \"quoted\" 'name'.avi", "out \"quoted\" 'name'.avi"},
                      NameCase{"\xC3\xBCn\xC3\xAF \xE5\x90\x8D in.avi", "\xC3\xBCn\xC3\xAF \xE5\x90\x8D out.avi"},
                      NameCase{"-a.avi", "-b.avi"},
                      NameCase{"in:colon.avi", "out:colon.avi"},
                      NameCase{"pipe:0", "pipe:1.avi"}),
    [](const auto &info) { return "Names" + std::to_string(info.index); });

TEST(Job, DvdReferenceRefused)
{
    QTemporaryDir dir;
    const EncoderResult result =
        runEncoder(jobArgs("vts://03*1200*56000*0*0*/media/dvd", {"-c:v", "mpeg4"}, dir.filePath("o.avi")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(outputLines(result.output).size(), 1);
    EXPECT_TRUE(result.output.contains("vts://")) << result.output.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("o.avi")));
}

TEST(Job, MissingFfmpeg)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(1.0)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), dir.path()); // no ffmpeg there
    const EncoderResult result = runEncoder(jobArgs(input, {"-c:v", "mpeg4"}, dir.filePath("o.avi")), env);
    // 127, the shell's code for a command not found, must come with a single line that names
    // ffmpeg and ends in CR LF.
    EXPECT_EQ(result.exitCode, 127);
    ASSERT_EQ(outputLines(result.output).size(), 1);
    EXPECT_TRUE(result.output.contains("ffmpeg")) << result.output.toStdString();
    EXPECT_TRUE(result.output.endsWith("\r\n"));
}

// A stand-in ffmpeg shows what the encoder program passes and how it reports.
TEST(Job, FfmpegArgumentsStatusAndMissingOutput)
{
    QTemporaryDir dir;
    // A shell script named ffmpeg is found first on PATH, so the test sees the exact arguments the
    // program passes and sets the exit status through FAKE_STATUS.
    const QString fake = dir.filePath(QStringLiteral("ffmpeg"));
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // It prints its arguments and, when asked, writes to the last one (the
    // file it is told to write).
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do echo \"arg:$a\" >&2; last=\"$a\"; done\n"
        "if [ -n \"$FAKE_WRITE\" ]; then echo data > \"$last\"; fi\nexit \"$FAKE_STATUS\"\n");
    script.close();
    // Owner read, write and execute are enough for the program to run the script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), dir.path() + ":/usr/bin:/bin");

    const QString output = dir.filePath(QStringLiteral("out.avi"));
    env.insert(QStringLiteral("FAKE_STATUS"), QStringLiteral("0"));
    // With status 0 and no FAKE_WRITE, the script reports success but never writes the output.
    EncoderResult result = runEncoder(jobArgs("/v/in.avi", {"-r", "25", "-c:v", "mpeg4"}, output), env);
    // FFmpeg said yes, but there is no output: a failure, and nothing is left.
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    // The message must close the output, naming the path exactly as given and followed by CR LF.
    EXPECT_TRUE(result.output.endsWith("register.dat: no output was written to " + output.toUtf8() +
                                       "\r\n"))
        << result.output.toStdString();
    // FFmpeg writes a file of its own, unnamed, reached through the
    // descriptor it inherits; the muxer is named, since that file's name
    // tells none.
    const QByteArray expected =
        "arg:-hide_banner\r\narg:-nostdin\r\narg:-stats\r\narg:-stats_period\r\n"
        "arg:0.25\r\narg:-y\r\narg:-i\r\narg:/v/in.avi\r\narg:-r\r\narg:25\r\n"
        "arg:-c:v\r\narg:mpeg4\r\narg:-f\r\narg:avi\r\narg:/proc/self/fd/";
    // The script's LF-ended lines must reach the output as CR LF. The program puts -hide_banner,
    // -nostdin, -stats and a 0.25 s stats period before the job's arguments, then adds -f avi and
    // a /proc/self/fd/ path; the descriptor number after that path is not checked.
    EXPECT_TRUE(result.output.startsWith(expected)) << result.output.toStdString();
    // Only the script may remain in the folder.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("ffmpeg")});

    // With FAKE_WRITE set, the script writes "data\n" to its last argument, the /proc/self/fd/
    // path, and that content must end up under the output's name.
    env.insert(QStringLiteral("FAKE_WRITE"), QStringLiteral("1"));
    result = runEncoder(jobArgs("/v/in.avi", {"-c:v", "mpeg4"}, output), env);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(contents(output), QByteArray("data\n"));
    EXPECT_TRUE(
        result.output.endsWith("register.dat: output written to " + output.toUtf8() + "\r\n"));

    // A failure drops what FFmpeg wrote.
    env.insert(QStringLiteral("FAKE_STATUS"), QStringLiteral("3"));
    // FAKE_WRITE is still set, so the script writes before exiting with 3. The exit code 3 must
    // pass through and failed.avi must not remain, while out.avi from the run before stays.
    result = runEncoder(jobArgs("/v/in.avi", {"-c:v", "mpeg4"}, dir.filePath("failed.avi")), env);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"ffmpeg", "out.avi"}));
}

// Each case is one rate the program must bring into range: the options, the output name whose
// extension picks the container, and the exact message expected.
struct ClampCase {
    const char *name;
    QStringList options;
    const char *output;
    const char *message; // the line the encoder program prints
    int bitRate;         // the audio stream's rate in the output; 0: not checked
};

class JobClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(JobClamp, RateBroughtIntoRangeAndSaid)
{
    const ClampCase &c = GetParam();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(1.0)));
    const QString output = dir.filePath(QString::fromUtf8(c.output));
    const EncoderResult result = runEncoder(jobArgs(input, c.options, output));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The expected message must appear in the output followed by CR LF.
    EXPECT_TRUE(result.output.contains(QByteArray(c.message) + "\r\n")) << result.output.toStdString();
    EXPECT_TRUE(decodesCleanly(output));
    // When bitRate is set, the audio stream's bit_rate, which ffprobe's JSON gives as a string,
    // must equal the clamped rate.
    if (c.bitRate) {
        const QJsonObject audio = firstStream(ffprobe(output), QStringLiteral("audio"));
        EXPECT_EQ(audio.value("bit_rate").toString().toInt(), c.bitRate);
    }
}

// Each case pairs a requested rate with the rate the message says will be used. MaxRate takes its
// ceiling from -maxrate 15000k, which the message states as 15000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobClamp,
    ::testing::Values(
        ClampCase{"PcmRateIntoMp2",
                  {"-vn", "-ab", "1411000", "-ac", "2", "-ar", "44100", "-c:a", "mp2"},
                  "a.mp2",
                  "register.dat: audio bit rate 1411000 is above what mp2 takes at 44100 Hz; using 384000",
                  384000},
        ClampCase{"Mp2At22050",
                  {"-vn", "-ab", "192000", "-ac", "2", "-ar", "22050", "-c:a", "mp2"},
                  "a.mp2",
                  "register.dat: audio bit rate 192000 is above what mp2 takes at 22050 Hz; using 160000",
                  160000},
        ClampCase{"Wmav2Minimum",
                  {"-vn", "-ab", "12200", "-ac", "1", "-ar", "8000", "-c:a", "wmav2"},
                  "a.wma",
                  "register.dat: audio bit rate 12200 is below what wmav2 takes at 8000 Hz; using 24000",
                  0},
        ClampCase{"VorbisWindow",
                  {"-vn", "-ab", "192000", "-ac", "1", "-ar", "8000", "-c:a", "libvorbis"},
                  "a.ogg",
                  "register.dat: audio bit rate 192000 is above what libvorbis takes at 8000 Hz; using 40000",
                  0},
        ClampCase{"OriginalRateIntoMpegTarget",
                  {"-ab", "1411000", "-ar", "44100", "-c:v", "mpeg2video", "-pix_fmt", "yuv420p", "-c:a",
                   "mp2", "-f", "vob"},
                  "a.mpg",
                  "register.dat: audio bit rate 1411000 is above what mp2 takes at 44100 Hz; using 384000",
                  384000},
        ClampCase{"H264LevelLimit",
                  {"-b", "20000000", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-profile:v", "baseline",
                   "-level", "3.0", "-c:a", "aac"},
                  "a.mp4",
                  "register.dat: video bit rate 20000000 is above what H.264 level 3.0 allows; using 10000000",
                  0},
        ClampCase{"MaxRate",
                  {"-b", "20000000", "-c:v", "mpeg2video", "-maxrate", "15000k", "-bufsize", "1835k", "-c:a",
                   "mp2", "-f", "vob"},
                  "a.mpeg",
                  "register.dat: video bit rate 20000000 is above the maximum rate 15000k allows; using 15000000",
                  0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Job, RateInRangeIsLeftAlone)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(1.0)));
    const EncoderResult result =
        runEncoder(jobArgs(input, {"-vn", "-ab", "192000", "-ar", "44100", "-c:a", "mp2"}, dir.filePath("a.mp2")));
    // 192000 at 44100 Hz is within what mp2 takes, so the program must print no warning line.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(warnings(result.output).isEmpty()) << result.output.toStdString();
}

// Each case is an AMR-NB rate plus an output extension: "amr" for audio alone, "3gp" or "3g2" with
// H.263 video.
struct AmrCase {
    int bitRate;
    const char *extension;
};

class JobAmr : public ::testing::TestWithParam<AmrCase> {};

TEST_P(JobAmr, AmrNbAtEveryRate)
{
    const AmrCase &c = GetParam();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(2.0)));
    // Only a .amr output is audio-only; 3gp and 3g2 outputs also carry H.263 video at 176x144.
    const bool video = QByteArray(c.extension) != "amr";
    const QString output = dir.filePath(QStringLiteral("out.") + c.extension);
    // The audio is mono at 8000 Hz with the rate under test; since each listed rate is used as
    // asked, no warning may follow.
    QStringList options{"-r", "25", "-b", "200000", "-ab", QString::number(c.bitRate), "-ac", "1", "-s",
                        "176x144", "-ar", "8000"};
    options << (video ? QStringList{"-c:v", "h263", "-c:a", "libopencore_amrnb"}
                      : QStringList{"-vn", "-c:a", "libopencore_amrnb"});
    const EncoderResult result = runEncoder(jobArgs(input, options, output));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(warnings(result.output).isEmpty()) << result.output.toStdString();
    const QList<QByteArray> records = progressRecords(result.output);
    // value() on an empty list gives an empty record, which reads as 0 and fails the check instead
    // of indexing out of range.
    EXPECT_GE(encodedSeconds(records.value(records.size() - 1)), 1);

    const QJsonObject probe = ffprobe(output);
    const QJsonObject audio = firstStream(probe, QStringLiteral("audio"));
    EXPECT_EQ(audio.value("codec_name").toString(), QStringLiteral("amr_nb"));
    EXPECT_EQ(audio.value("sample_rate").toString(), QStringLiteral("8000"));
    EXPECT_EQ(audio.value("channels").toInt(), 1);
    // The duration must be within 0.25 s of the 2 s clip.
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 2.0, 0.25);
    const QJsonObject picture = firstStream(probe, QStringLiteral("video"));
    if (video) {
        EXPECT_EQ(picture.value("codec_name").toString(), QStringLiteral("h263"));
        EXPECT_EQ(picture.value("width").toInt(), 176);
    } else {
        EXPECT_TRUE(picture.isEmpty());
        // The first frame's header names the mode: the rate asked for.
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(7);
        // A .amr file must start with the six bytes "#!AMR\n"; the seventh byte is read as the
        // first frame's header.
        ASSERT_EQ(head.left(6), "#!AMR\n");
        const std::vector<int> &rates = encoder::amrNbRates();
        // Bits 3 to 6 of that byte give the mode, which is used as an index into
        // encoder::amrNbRates.
        const std::size_t mode = (static_cast<unsigned char>(head[6]) >> 3) & 0x0F;
        // A mode past the table's end counts as rate 0, so the check fails without reading outside
        // the vector.
        EXPECT_EQ(mode < rates.size() ? rates[mode] : 0, c.bitRate);
    }
    EXPECT_TRUE(decodesCleanly(output));
}

// The .amr and .3gp outputs are each tried at all five rates, the .3g2 output at one; test names
// join extension and rate, as in amr12200.
INSTANTIATE_TEST_SUITE_P(Rates, JobAmr,
                         ::testing::Values(AmrCase{12200, "amr"}, AmrCase{10200, "amr"}, AmrCase{7400, "amr"},
                                           AmrCase{5900, "amr"}, AmrCase{4750, "amr"}, AmrCase{12200, "3gp"},
                                           AmrCase{10200, "3gp"}, AmrCase{7400, "3gp"}, AmrCase{5900, "3gp"},
                                           AmrCase{4750, "3gp"}, AmrCase{12200, "3g2"}),
                         [](const auto &info) {
                             return std::string(info.param.extension) + std::to_string(info.param.bitRate);
                         });

TEST(Job, AmrContainerDefaultsAndSilentSources)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(1.0)));
    // A bare .3gp asks for AMR-NB by default; the asked rate comes down to a mode.
    EncoderResult result = runEncoder(
        jobArgs(input, {"-ab", "128000", "-ac", "2", "-ar", "44100", "-s", "176x144", "-c:v", "h263"},
                dir.filePath("bare.3gp")));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The expected message names 8000 Hz rather than the 44100 Hz asked for, and gives 12200 as
    // the rate used.
    EXPECT_TRUE(result.output.contains(
        "register.dat: audio bit rate 128000 is above what AMR-NB takes at 8000 Hz; using 12200\r\n"));
    EXPECT_EQ(firstStream(ffprobe(dir.filePath("bare.3gp")), "audio").value("codec_name").toString(),
              QStringLiteral("amr_nb"));

    // A source without sound gives a 3GP without sound.
    const QString silent = dir.filePath(QStringLiteral("silent.avi"));
    // This clip is made without an audio stream.
    ASSERT_TRUE(makeClip(silent, shortClip(1.0, QStringLiteral("320x240"), false)));
    result = runEncoder(jobArgs(silent, {"-ab", "12200", "-s", "176x144", "-c:v", "h263", "-c:a",
                                         "libopencore_amrnb"},
                                dir.filePath("silent.3gp")));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    const QJsonObject probe = ffprobe(dir.filePath("silent.3gp"));
    // The resulting 3GP must have a video stream and no audio stream.
    EXPECT_TRUE(firstStream(probe, "audio").isEmpty());
    EXPECT_FALSE(firstStream(probe, "video").isEmpty());

    // An .amr from a source without sound fails.
    result = runEncoder(jobArgs(silent, {"-c:a", "libopencore_amrnb"}, dir.filePath("silent.amr")));
    // An audio-only output has nothing to encode from a silent source, so the job must fail.
    EXPECT_NE(result.exitCode, 0);
}


// Stopping: a job that never ends by itself (its video loops), in a process
// group of its own as the converter starts it.
class JobStop : public ::testing::TestWithParam<Stop> {};

TEST_P(JobStop, NothingOutlivesAStop)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    ASSERT_TRUE(makeClip(input, shortClip(1.0)));
    // Only the AMR case keeps audio, writing 3GP with H.263 at 176x144; the other cases drop audio
    // with -an.
    const bool amr = GetParam() == Stop::AmrEncoderKill;
    // loop=-1 with size=25 repeats the first 25 frames without end, so only the stop can end the
    // job.
    const QStringList options =
        amr ? QStringList{"-vf", "loop=loop=-1:size=25", "-s", "176x144", "-c:v", "h263", "-c:a",
                          "libopencore_amrnb"}
            : QStringList{"-an", "-vf", "loop=loop=-1:size=25", "-c:v", "mpeg4"};
    const QString output = dir.filePath(amr ? QStringLiteral("loop.3gp") : QStringLiteral("loop.avi"));

    // A fatal failure inside stopRunningJob ends this test at this point.
    ASSERT_NO_FATAL_FAILURE(stopRunningJob(jobArgs(input, options, output), GetParam()));
    // After SIGTERM the folder must hold exactly the input and the named output.
    if (GetParam() == Stop::EncoderTerm) {
        // FFmpeg closed its file: it takes the output's name and plays.
        EXPECT_GT(QFileInfo(output).size(), 0);
        EXPECT_TRUE(decodesCleanly(output));
        EXPECT_EQ(folderEntries(dir.path()),
                  (QStringList{QStringLiteral("in.avi"), QFileInfo(output).fileName()}));
    } else {
        // Killed: no file under the output's name, no partial file beside it.
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("in.avi")});
    }
}

// Test names come from stopName.
INSTANTIATE_TEST_SUITE_P(Ways, JobStop,
                         ::testing::Values(Stop::GroupKill, Stop::EncoderKill, Stop::EncoderTerm,
                                           Stop::AmrEncoderKill),
                         [](const auto &info) { return stopName(info.param); });

TEST(Job, AmrJobCutShortByDuration)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.avi"));
    // An 8 s clip is cut to 1 s by -t, with AMR-NB audio in a 3GP container.
    ASSERT_TRUE(makeClip(input, shortClip(8.0)));
    const QString output = dir.filePath(QStringLiteral("short.3gp"));
    const EncoderResult result = runEncoder(
        jobArgs(input, {"-t", "1", "-s", "176x144", "-c:v", "h263", "-c:a", "libopencore_amrnb"}, output));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The audio not needed any more is dropped quietly.
    EXPECT_FALSE(result.output.contains("rror")) << result.output.toStdString();
    const QJsonObject probe = ffprobe(output);
    // The duration must be within 0.1 s of the one second asked for.
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 1.0, 0.1);
    EXPECT_EQ(firstStream(probe, "audio").value("codec_name").toString(), QStringLiteral("amr_nb"));
}
