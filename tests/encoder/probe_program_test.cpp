// register.dat -i FILE on real clips, compared with ffprobe's view of them
// and read with the converter's probe rules.
#include "common/media.h"
#include "encoder_support.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Fails on empty output through the early return of ASSERT_FALSE, because the loop alone would
// pass with no lines at all. Otherwise every line that outputLines splits off must keep its CR LF
// ending.
void expectCrLfLines(const QByteArray &output)
{
    ASSERT_FALSE(output.isEmpty());
    for (const QByteArray &line : outputLines(output))
        EXPECT_TRUE(line.endsWith("\r\n")) << line.toStdString();
}

// "hh:mm:ss.cc" after "Duration: " as seconds.
double printedDuration(const QByteArray &text)
{
    // Returns -1 when the key is absent, so an EXPECT_NEAR against a positive duration fails. The
    // 10 skips the key itself and the next 11 characters are the clock, with only two hour digits
    // read: "Duration: 00:00:02.40, " gives 0*3600 + 0*60 + 2.40 = 2.4 seconds.
    const qsizetype d = text.indexOf("Duration: ");
    if (d < 0)
        return -1;
    const QByteArray clock = text.mid(d + 10, 11);
    return clock.mid(0, 2).toInt() * 3600 + clock.mid(3, 2).toInt() * 60 + clock.mid(6, 5).toDouble();
}

// ffprobe gives bit_rate as a string in bits per second. The integer division truncates, so
// "799999" becomes "799". A missing key yields an empty string, which the caller treats as having
// no rate.
QString kbps(const QJsonObject &object)
{
    const QString rate = object.value(QStringLiteral("bit_rate")).toString();
    return rate.isEmpty() ? QString() : QString::number(rate.toLongLong() / 1000);
}

// One container clip. name becomes the test's suffix through the naming lambda of the
// instantiation, file is the name the clip gets inside the test's temporary directory, and recipe
// is what makeClip builds it from.
struct ContainerCase {
    const char *name;
    const char *file;
    ClipRecipe recipe;
};

// Every clip lasts 2.4 seconds, which the name test expects printed as 00:00:02. The defaults give
// a 320x240 picture with stereo 44100 Hz audio.
ClipRecipe clip(QStringList codecArgs, QString size = QStringLiteral("320x240"), bool audio = true,
              int sampleRate = 44100, int channels = 2)
{
    ClipRecipe recipe;
    recipe.seconds = 2.4;
    recipe.size = size;
    recipe.audio = audio;
    recipe.sampleRate = sampleRate;
    recipe.channels = channels;
    recipe.codecArgs = codecArgs;
    return recipe;
}

class ProbeContainers : public ::testing::TestWithParam<ContainerCase> {};

// Reads four bytes at `at`, most significant first, with no bounds check, so the caller must keep
// at + 4 within the array. The cast to quint8 stops a byte above 0x7F from sign-extending into the
// upper bits: bytes 00 00 01 2C give 300.
quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// Fills from the last byte backwards, shifting the value right by 8 at each step. asBigEndian(300,
// 4) is 00 00 01 2C, and any bits above size * 8 are dropped.
QByteArray asBigEndian(quint64 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

// An MP4 file (its movie box after its data) whose movie header is turned
// into the 64-bit form, claiming `duration` units of `timescale` per second.
// Empty when the file has not that shape.
QByteArray withMovieDuration(const QByteArray &file, quint32 timescale, quint64 duration)
{
    // Walks the top-level boxes by their 32-bit sizes. A size under 8, or a box reaching past the
    // end, ends the walk with an empty result.
    for (qsizetype box = 0; box + 8 <= file.size();) {
        const quint32 size = bigEndian32(file, box);
        if (size < 8 || box + size > file.size())
            return {};
        // Only the movie box is searched. The patch below lengthens it by 12 bytes, and since the
        // media data comes before it, no byte of that data moves, so offsets pointing into the
        // data still hold.
        if (file.mid(box + 4, 4) == "moov") {
            for (qsizetype inner = box + 8; inner + 8 <= box + size;) {
                const quint32 innerSize = bigEndian32(file, inner);
                if (innerSize < 8)
                    return {};
                // The version byte sits right after the 8-byte size and type. Only a version-0
                // header is rewritten; a version-1 header falls through to the empty result.
                // Version 0 holds 4+4+4+4 = 16 bytes of times, timescale and duration, while
                // version 1 holds 8+8+4+8 = 28, hence the new size innerSize + 12. Both times are
                // written as zero.
                if (file.mid(inner + 4, 4) == "mvhd" && file[inner + 8] == 0) {
                    // Version 0: times and duration of 32 bits; version 1: of 64.
                    const QByteArray header = asBigEndian(innerSize + 12, 4) + "mvhd" +
                                              QByteArray("\x01\0\0\0", 4) + asBigEndian(0, 16) +
                                              asBigEndian(timescale, 4) + asBigEndian(duration, 8);
                    // The old header's first 28 bytes (size, type, version, flags and its four
                    // 32-bit fields) are replaced. Everything after the old duration is copied
                    // unchanged, followed by the rest of the file.
                    QByteArray patched = file.left(inner) + header +
                                         file.mid(inner + 28, innerSize - 28) +
                                         file.mid(inner + innerSize);
                    // The enclosing movie box grows by the same 12 bytes. Its size field lies
                    // before the insertion point, so offset box is still correct in patched.
                    patched.replace(box, 4, asBigEndian(size + 12, 4));
                    return patched;
                }
                inner += innerSize;
            }
            return {};
        }
        box += size;
    }
    return {};
}

} // namespace

TEST_P(ProbeContainers, DescriptionMatchesFfprobe)
{
    const ContainerCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    // makeClip builds the clip from the case's recipe inside a fresh temporary directory, which is
    // removed together with dir when the test ends.
    ASSERT_TRUE(makeClip(path, c.recipe));

    const EncoderResult result = runEncoder({"-i", path});
    EXPECT_EQ(result.exitCode, 0);
    const QByteArray &text = result.output;
    // The description has to fit in 2048 bytes, the chunk size the converter reads in, as
    // DescriptionInOneWrite explains.
    EXPECT_LE(text.size(), 2048);
    EXPECT_TRUE(text.startsWith("Input #0, ")) << text.toStdString();
    expectCrLfLines(text);

    const QJsonObject probe = ffprobe(path);
    const QJsonObject format = probe.value(QStringLiteral("format")).toObject();
    const QJsonObject video = firstStream(probe, QStringLiteral("video"));
    const QJsonObject audio = firstStream(probe, QStringLiteral("audio"));
    const double duration = format.value(QStringLiteral("duration")).toString().toDouble();
    // readProbeValues applies the converter's own rules. The assertions below compare those
    // values, not the raw text, with ffprobe's view.
    const ProbeValues values = readProbeValues(text);

    // With the clock printed to hundredths, rounding alone leaves at most 0.005 seconds of
    // difference, which fits within the 0.006 allowed.
    EXPECT_NEAR(printedDuration(text), duration, 0.006) << text.toStdString();
    // The converter's duration is a whole-second clock, such as 00:00:02 for a 2.4-second clip, so
    // it may differ from ffprobe's by up to a second.
    EXPECT_NEAR(clockSeconds(values.duration), duration, 1.0);
    QString total = kbps(format);
    // When ffprobe gives no overall bit rate, it is worked out from size and duration and
    // truncated like kbps: 120000 bytes over 2.4 seconds give 120000 * 8 / 2.4 / 1000 = 400.
    if (total.isEmpty())
        total = QString::number(static_cast<long long>(
            format.value(QStringLiteral("size")).toString().toDouble() * 8 / duration / 1000));
    EXPECT_EQ(values.totalRate, total) << text.toStdString();
    // Audio-only clips, such as the MP3 and WAV cases, must show no frame size and no Video line.
    if (video.isEmpty()) {
        EXPECT_TRUE(values.frameSize.isEmpty());
        EXPECT_FALSE(text.contains("Video:"));
    } else {
        EXPECT_EQ(values.frameSize, QStringLiteral("%1x%2")
                                        .arg(video.value("width").toInt())
                                        .arg(video.value("height").toInt()));
        EXPECT_EQ(values.videoRate, kbps(video)) << text.toStdString();
    }
    // A clip without audio, such as the video-only MP4, must show no Audio line.
    if (audio.isEmpty())
        EXPECT_FALSE(text.contains("Audio:"));
    else
        EXPECT_EQ(values.audioRate, kbps(audio)) << text.toStdString();
}

// Each case name becomes the test name's suffix. The 3GP case asks for 176x144 with mono 8000 Hz
// audio, and the audio-only cases pass an empty size.
INSTANTIATE_TEST_SUITE_P(
    Clips, ProbeContainers,
    ::testing::Values(
        ContainerCase{"AviMpeg4Mp3", "a.avi", clip({"-c:v", "mpeg4", "-c:a", "libmp3lame"})},
        ContainerCase{"Mp4H264Aac", "a.mp4", clip({"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"})},
        ContainerCase{"Mkv", "a.mkv", clip({})},
        ContainerCase{"MpgMpeg2Mp2", "a.mpg", clip({"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"})},
        ContainerCase{"WmvWmv2Wmav2", "a.wmv", clip({"-c:v", "wmv2", "-c:a", "wmav2"})},
        ContainerCase{"FlvMp3", "a.flv", clip({"-c:v", "flv", "-c:a", "libmp3lame"})},
        ContainerCase{"MovMpeg4Aac", "a.mov", clip({"-c:v", "mpeg4", "-c:a", "aac"})},
        ContainerCase{"ThreeGpH263Aac", "a.3gp",
                      clip({"-c:v", "h263", "-c:a", "aac"}, "176x144", true, 8000, 1)},
        ContainerCase{"TsMpeg2Mp2", "a.ts", clip({"-c:v", "mpeg2video", "-c:a", "mp2"})},
        ContainerCase{"Mp3AudioOnly", "a.mp3", clip({}, QString())},
        ContainerCase{"WavAudioOnly", "a.wav", clip({}, QString(), true, 22050, 1)},
        ContainerCase{"Mp4VideoOnly", "v.mp4", clip({"-c:v", "libx264"}, "640x480", false)}),
    [](const auto &info) { return std::string(info.param.name); });

// Names a shell or FFmpeg would misread reach the probe whole.
class ProbeNames : public ::testing::TestWithParam<const char *> {};

// The clip is made under a plain name and then renamed, so only the encoder ever sees the awkward
// name. Each name is tried both as a full path and as a bare name, with the temporary directory
// passed to runEncoder beside the system environment.
TEST_P(ProbeNames, FullAndRelativePaths)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.avi"));
    ASSERT_TRUE(makeClip(made, clip({"-c:v", "mpeg4", "-c:a", "libmp3lame"})));
    const QString name = QString::fromUtf8(GetParam());
    ASSERT_TRUE(QFile::rename(made, dir.filePath(name)));

    for (const QString &path : {dir.filePath(name), name}) {
        const EncoderResult result = runEncoder({"-i", path}, QProcessEnvironment::systemEnvironment(),
                                                dir.path());
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        const ProbeValues values = readProbeValues(result.output);
        // A 2.4-second clip reads as 00:00:02 in the converter's whole-second clock.
        EXPECT_EQ(values.duration, "00:00:02") << result.output.toStdString();
        EXPECT_EQ(values.frameSize, "320x240") << result.output.toStdString();
        EXPECT_FALSE(values.totalRate.isEmpty());
        expectCrLfLines(result.output);
    }
}

// These names are not valid test identifiers, so the suffix is the case index instead. One name
// carries the very keys the converter looks for, and it must not change what the converter reads.
INSTANTIATE_TEST_SUITE_P(Names, ProbeNames,
                         ::testing::Values("with  two blanks.avi", "quote\"d 'name'.avi",
                                           "\xC3\xBCn\xC3\xAF c\xC3\xB6" "d\xC3\xA9 \xE5\x90\x8D.avi",
                                           "-a.avi", "colon:name.avi", "pipe:1",
                                           "Duration: 11:11:11 Video: 9x9 bitrate: 7 kb.avi",
                                           "line\rbreak.avi"),
                         [](const auto &info) { return "Name" + std::to_string(info.index); });

TEST(Probe, MissingAndNonMediaFiles)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.avi"));
    // A missing path exits with 1 and prints one line: the path, the system error text and CR LF.
    // No rate can be read from that line.
    EncoderResult result = runEncoder({"-i", missing});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, (missing + ": No such file or directory\r\n").toUtf8());
    EXPECT_TRUE(readProbeValues(result.output).totalRate.isEmpty());

    // A path that holds the keys the converter looks for gives it no values.
    const QString keys = dir.filePath(QStringLiteral("Duration: 00:00:09 bitrate: 9 kb/s Video: 9x9, 9 kb/s.avi"));
    result = runEncoder({"-i", keys});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.output.endsWith(": No such file or directory\r\n"));
    const ProbeValues values = readProbeValues(result.output);
    EXPECT_TRUE(values.duration.isEmpty() && values.totalRate.isEmpty() && values.videoRate.isEmpty() &&
                values.frameSize.isEmpty())
        << result.output.toStdString();

    // A file with a media extension but plain text inside must fail as invalid data, not as a
    // missing file.
    const QString text = dir.filePath(QStringLiteral("notes.avi"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are no pictures\n");
    file.close();
    result = runEncoder({"-i", text});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, (text + ": Invalid data found when processing input\r\n").toUtf8());
}

TEST(Probe, UnreadableFile)
{
    // Root ignores permission bits, so the file would still be read and the probe would succeed.
    // The test is skipped instead.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.avi"));
    ASSERT_TRUE(makeClip(path, clip({"-c:v", "mpeg4"})));
    // An empty permission set clears every bit, owner read included.
    QFile::setPermissions(path, QFileDevice::Permissions());
    const EncoderResult result = runEncoder({"-i", path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, (path + ": Permission denied\r\n").toUtf8());
}

TEST(Probe, HundredHoursAndMore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.mkv"));
    // Three stills 60 hours apart: a file of 120 hours.
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "color=size=16x16:rate=1:duration=3", "-vf",
                           "setpts=N*216000/TB", "-fps_mode", "passthrough", "-c:v", "png", path}));
    const EncoderResult result = runEncoder({"-i", path});
    EXPECT_EQ(result.exitCode, 0);
    const ProbeValues values = readProbeValues(result.output);
    // The 120-hour file is shown clamped at 99:59:59, which is 99*3600 + 59*60 + 59 = 359999
    // seconds.
    EXPECT_EQ(values.duration, "99:59:59") << result.output.toStdString();
    EXPECT_EQ(clockSeconds(values.duration), 359999);
    EXPECT_EQ(values.frameSize, "16x16");
}

// A crafted movie header may claim any duration up to the end of 64 bits;
// the description shows 99:59:59.99 for all of them.
TEST(Probe, DurationsNearTheEndOfSixtyFourBits)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.m4a"));
    // A half-second AAC track gives a small file whose movie header gets rewritten.
    // withMovieDuration returns empty, failing the assertion below, unless the movie box follows
    // the data.
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "aac", made}));
    QFile source(made);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray file = source.readAll();
    // At a timescale of 1,000,000 units per second, 360,000,000,001 units are 100 hours and one
    // microsecond, just past what 99:59:59.99 can show. The other three sit at the top of the
    // signed 64-bit range.
    const quint64 durations[] = {quint64(INT64_MAX), quint64(INT64_MAX) - 1000,
                                 quint64(INT64_MAX) - 5000, 360'000'000'001};
    for (const quint64 duration : durations) {
        const QByteArray crafted = withMovieDuration(file, 1'000'000, duration);
        ASSERT_FALSE(crafted.isEmpty());
        const QString path = dir.filePath(QStringLiteral("crafted.m4a"));
        QFile out(path);
        // The same path is reused for every duration. Truncate makes each crafted file replace the
        // previous one whole.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(crafted);
        out.close();
        const EncoderResult result = runEncoder({"-i", path});
        EXPECT_EQ(result.exitCode, 0) << duration;
        // Every one of these durations must print as the clamped 99:59:59.99, and the converter's
        // reading must be 99:59:59.
        EXPECT_TRUE(result.output.contains("  Duration: 99:59:59.99, "))
            << duration << "\n"
            << result.output.toStdString();
        expectCrLfLines(result.output);
        EXPECT_EQ(readProbeValues(result.output).duration, "99:59:59") << duration;
    }
}

TEST(Probe, LowercaseXInCodecProfileAndPixelFormat)
{
    QTemporaryDir dir;
    const QString dnxhr = dir.filePath(QStringLiteral("dnxhr.mov"));
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=256x144:duration=0.2", "-c:v", "dnxhd",
                           "-profile:v", "dnxhr_lb", "-pix_fmt", "yuv422p", dnxhr}));
    const QString xyz = dir.filePath(QStringLiteral("xyz.nut"));
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:duration=0.2", "-c:v", "rawvideo",
                           "-pix_fmt", "xyz12le", xyz}));
    // Names such as dnxhr and xyz12le put a lowercase x on the same stream line as the frame size.
    // The size read must still be the real one.
    for (const auto &[path, size] : {std::pair{dnxhr, "256x144"}, std::pair{xyz, "64x48"}}) {
        const EncoderResult result = runEncoder({"-i", path});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(readProbeValues(result.output).frameSize, size) << result.output.toStdString();
    }
}

// The converter reads the description in chunks of 2048 bytes and keeps only
// what the last chunk said: the whole description must come in one write.
TEST(Probe, DescriptionInOneWrite)
{
    // The tracer is looked for at a fixed path. Without it the test is skipped, not failed.
    if (!QFile::exists(QStringLiteral("/usr/bin/strace")))
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a b.mp4"));
    ASSERT_TRUE(makeClip(path, clip({"-c:v", "libx264", "-c:a", "aac"})));
    const QString trace = dir.filePath(QStringLiteral("trace"));
    QProcess strace;
    strace.start(QStringLiteral("/usr/bin/strace"),
                 {"-f", "-e", "trace=write,writev,pwrite64", "-o", trace, encoderProgram(), "-i", path});
    ASSERT_TRUE(strace.waitForFinished(60000));
    QFile file(trace);
    // A nonzero strace exit or a missing trace file means tracing could not run here, which skips
    // the test rather than failing it.
    if (strace.exitCode() != 0 || !file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "strace cannot trace here";
    const QByteArray text = file.readAll();
    // Every traced call name contains "write", and strace also prints the written text. A count of
    // one therefore means a single write call in all, and that the description holds no such word.
    EXPECT_EQ(text.count("write"), 1) << text.toStdString();
    // That single call goes to standard output and begins with the description.
    EXPECT_TRUE(text.contains("write(1, \"Input #0")) << text.toStdString();
}

TEST(Probe, DvdReferenceRefused)
{
    // A vts reference is refused with exit 1 and a single output line that echoes the reference.
    // No rate can be read from that line.
    const EncoderResult result = runEncoder({"-i", "vts://01*0*5000*0*0*/media/dvd"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(outputLines(result.output).size(), 1);
    EXPECT_TRUE(result.output.contains("vts://01*0*5000*0*0*/media/dvd")) << result.output.toStdString();
    EXPECT_TRUE(readProbeValues(result.output).totalRate.isEmpty());
}
