// register.dat -y -i "vts://TT*START*END*AUDIO*SUB*/ROOT" OPTIONS OUTPUT on
// the DVD-Video fixture: whole titles and chapters, the chosen audio, burned
// subtitles, bad references, and nothing left running after a stop.
#include "common/dvd_fixture.h"
#include "common/media.h"
#include "dvd/ifo/disc.h"
#include "encoder/dvdinput.h"
#include "encoder_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

QString root()
{
    std::string errors;
    const std::string &dvd = sharedDvdFixture(&errors);
    EXPECT_FALSE(dvd.empty()) << errors;
    return QString::fromStdString(dvd);
}

// Cells of title set `set`'s program chain `chain`.
std::vector<dvd::Cell> cells(int set, int chain = 0)
{
    const auto disc = dvd::Disc::open(root().toStdString());
    const auto titleSet = disc ? disc->titleSet(set) : std::nullopt;
    if (!titleSet || std::size_t(chain) >= titleSet->chains.size())
        return {};
    return titleSet->chains[std::size_t(chain)].cells;
}

QString reference(int set, uint32_t first, uint32_t last, const QString &audio = "0",
                  const QString &subtitle = "0")
{
    return QStringLiteral("vts://%1*%2*%3*%4*%5*/%6")
        .arg(set, 2, 10, QLatin1Char('0'))
        .arg(first)
        .arg(last)
        .arg(audio, subtitle, root());
}

// Small and quick: the checks look at times, streams and a few pixels.
const QStringList kQuick = {"-s", "360x288", "-c:v", "mpeg4", "-q:v", "3"};

double duration(const QJsonObject &probe)
{
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

TEST(DvdJob, AWholeTitleConvertsWithProgressFromItsStart)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("Title 01.avi"));
    const EncoderResult result = runEncoder(jobArgs(
        reference(1, title.front().firstSector, title.back().lastSector),
        kQuick + QStringList{"-ab", "128000", "-ar", "44100", "-ac", "2", "-c:a", "libmp3lame"},
        output));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

    const QJsonObject probe = ffprobe(output);
    EXPECT_NEAR(duration(probe), 10.8, 0.15);
    const QJsonObject video = firstStream(probe, "video");
    EXPECT_EQ(video.value("width").toInt(), 360);
    const QJsonObject audio = firstStream(probe, "audio");
    EXPECT_EQ(audio.value("codec_name").toString(), QStringLiteral("mp3"));
    EXPECT_GT(audio.value("duration").toString().toDouble(), 10.0);

    // Progress as for a file job: seconds from the start of the run, rising.
    const QList<QByteArray> records = progressRecords(result.output);
    ASSERT_FALSE(records.isEmpty()) << result.output.toStdString();
    int last = -1;
    for (const QByteArray &record : records) {
        EXPECT_FALSE(record.contains("time=00:")) << record.toStdString();
        EXPECT_GE(encodedSeconds(record), last);
        last = encodedSeconds(record);
    }
    EXPECT_EQ(last, 10);
    EXPECT_FALSE(runnerReading(result.output).isEmpty());
}

// A chapter in the middle of a title: its first VOBU carries audio from before
// it, which must not make the output longer than the cell.
TEST(DvdJob, AChapterLastsAsLongAsItsCell)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    for (const std::size_t c : {std::size_t(1), std::size_t(2)}) {
        SCOPED_TRACE(c);
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("Chapter.mp4"));
        const EncoderResult result =
            runEncoder(jobArgs(reference(1, title[c].firstSector, title[c].lastSector),
                               kQuick + QStringList{"-c:a", "aac", "-b:a", "128k"}, output));
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        const QJsonObject probe = ffprobe(output);
        EXPECT_NEAR(duration(probe), title[c].time.totalSeconds(), 0.15);
        const QJsonObject video = firstStream(probe, "video");
        EXPECT_NEAR(video.value("nb_frames").toString().toInt(), 90, 2);
        EXPECT_TRUE(decodesCleanly(output));
        const QList<int> shown = runnerReading(result.output);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), 3);
    }
}

// Copying the audio shows which stream was mapped: 0x80 is the AC3 stream,
// 0xc1 the MPEG audio one; AUDIO "0" takes the first.
TEST(DvdJob, TheChosenAudioStreamIsConverted)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    const std::pair<const char *, const char *> cases[] = {
        {"0", "ac3"}, {"0x80", "ac3"}, {"0xc1", "mp2"}};
    for (const auto &[code, codec] : cases) {
        SCOPED_TRACE(code);
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("copy.mkv"));
        const EncoderResult result =
            runEncoder(jobArgs(reference(1, title[0].firstSector, title[0].lastSector, code),
                               kQuick + QStringList{"-c:a", "copy"}, output));
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        const QJsonObject probe = ffprobe(output);
        int audioStreams = 0;
        for (const QJsonValue &stream : probe.value("streams").toArray())
            audioStreams += stream.toObject().value("codec_type").toString() == "audio";
        EXPECT_EQ(audioStreams, 1);
        EXPECT_EQ(firstStream(probe, "audio").value("codec_name").toString(), QString(codec));
    }
}

TEST(DvdJob, ATitleSetWithoutAudioGivesAPictureOnly)
{
    const auto title = cells(2);
    ASSERT_EQ(title.size(), 1u);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("wide.avi"));
    const EncoderResult result =
        runEncoder(jobArgs(reference(2, title[0].firstSector, title[0].lastSector),
                           kQuick + QStringList{"-ab", "128000", "-c:a", "libmp3lame"}, output));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    const QJsonObject probe = ffprobe(output);
    EXPECT_TRUE(firstStream(probe, "audio").isEmpty());
    EXPECT_NEAR(duration(probe), title[0].time.totalSeconds(), 0.15);
}

// The grey levels of one frame at `seconds`, 360x288.
QByteArray frameAt(const QString &file, double seconds)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("frame.gray"));
    if (!runFfmpeg({"-ss", QString::number(seconds), "-i", file, "-frames:v", "1", "-s", "360x288",
                    "-pix_fmt", "gray", "-f", "rawvideo", raw}))
        return {};
    QFile in(raw);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Mean absolute difference of two frames inside and outside the subtitle's box.
std::pair<double, double> difference(const QByteArray &a, const QByteArray &b)
{
    const SubtitleBox box; // in 720x576 coordinates; the frames are half that
    double inside = 0, outside = 0;
    int insideCount = 0, outsideCount = 0;
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 360; ++x) {
            const int d = std::abs(int(uint8_t(a[y * 360 + x])) - int(uint8_t(b[y * 360 + x])));
            const bool in = x * 2 >= box.x && x * 2 < box.x + box.width && y * 2 >= box.y &&
                            y * 2 < box.y + box.height;
            (in ? inside : outside) += d;
            ++(in ? insideCount : outsideCount);
        }
    return {inside / insideCount, outside / outsideCount};
}

TEST(DvdJob, AChosenSubtitleIsBurnedIntoThePicture)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.avi"));
    const QString burned = dir.filePath(QStringLiteral("burned.avi"));
    const QStringList options = {"-c:v", "mpeg4", "-q:v", "2", "-an"};
    // Through "-vf" as well: the picture's own filters follow the overlay.
    const uint32_t first = title[0].firstSector, last = title[1].lastSector;
    EncoderResult result = runEncoder(
        jobArgs(reference(1, first, last), options + QStringList{"-vf", "scale=360:288"}, plain));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    result = runEncoder(jobArgs(reference(1, first, last, "0", "0x20"),
                                options + QStringList{"-vf", "scale=360:288"}, burned));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

    // The subtitle shows from 1 s on: at 2 s and 5 s the box differs, the rest
    // does not; at 0.5 s nothing differs.
    for (const double seconds : {2.0, 5.0}) {
        const auto [inside, outside] =
            difference(frameAt(plain, seconds), frameAt(burned, seconds));
        EXPECT_GT(inside, 40.0) << seconds;
        EXPECT_LT(outside, 3.0) << seconds;
    }
    const auto [inside, outside] = difference(frameAt(plain, 0.5), frameAt(burned, 0.5));
    EXPECT_LT(inside, 3.0);
    EXPECT_LT(outside, 3.0);

    // With -s instead of -vf, and from a chapter whose run has no subtitle packet
    // of its own before the subtitle shows: still converts.
    result =
        runEncoder(jobArgs(reference(1, title[1].firstSector, title[1].lastSector, "0xc1", "0x20"),
                           kQuick, dir.filePath(QStringLiteral("chapter.avi"))));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST(DvdJob, BadReferencesSayWhyInOneLineAndWriteNothing)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    const QString end = QString::number(title.back().lastSector);
    const QString r = root();
    const QStringList references = {
        "vts://01*0*" + end + "*0*0*/",              // no root
        "vts://01*0*" + end + "*0*0*//no/such/DISC", // no such folder
        "vts://03*0*10*0*0*/" + r,                   // no such title set
        "vts://01*20*10*0*0*/" + r,                  // START > END
        "vts://01*0*9999999*0*0*/" + r,              // beyond the VOBs
        "vts://01*0*" + end + "*0x81*0*/" + r,       // no such audio stream
        "vts://02*0*10*0x80*0*/" + r,                // a title set without audio
        "vts://01*0*" + end + "*0*0x21*/" + r,       // no such subtitle stream
        "vts://01*0*" + end + "*English*0*/" + r,    // not a code
        "vts://01*0*" + end,                         // not the layout
    };
    for (const QString &input : references) {
        SCOPED_TRACE(input.toStdString());
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("o.avi"));
        const EncoderResult result = runEncoder(jobArgs(input, kQuick, output));
        EXPECT_EQ(result.exitCode, 1);
        ASSERT_EQ(outputLines(result.output).size(), 1) << result.output.toStdString();
        EXPECT_TRUE(result.output.startsWith("register.dat: vts://"))
            << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("\r\n"));
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST(DvdJob, AmrNbFromAChapter)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("Chapter_02.3gp"));
    const EncoderResult result =
        runEncoder(jobArgs(reference(1, title[1].firstSector, title[1].lastSector, "0xc1"),
                           {"-s", "176x144", "-c:v", "h263", "-ab", "12200", "-ac", "1", "-ar",
                            "8000", "-c:a", "libopencore_amrnb"},
                           output));
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    const QJsonObject probe = ffprobe(output);
    EXPECT_EQ(firstStream(probe, "audio").value("codec_name").toString(), QStringLiteral("amr_nb"));
    EXPECT_NEAR(duration(probe), title[1].time.totalSeconds(), 0.25);
}

// A disc whose VOB lost its second half: the feed says it cannot give the
// run (the encoder program then fails the job and removes its output).
TEST(DvdJob, AFeedReportsADiscThatCannotBeRead)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    QTemporaryDir dir;
    const std::string copy = dir.filePath(QStringLiteral("DISC")).toStdString();
    std::filesystem::copy(root().toStdString(), copy, std::filesystem::copy_options::recursive);
    std::string why;
    const auto input = dvd::resolveVtsReference(
        *dvd::readVtsReference("vts://01*0*" + std::to_string(title.back().lastSector) + "*0*0*/" +
                               copy),
        &why);
    ASSERT_TRUE(input) << why;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::thread drain([&] {
        char buffer[65536];
        while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
        }
    });
    const std::string vob = copy + "/VIDEO_TS/VTS_01_1.VOB";
    const auto size = std::filesystem::file_size(vob);
    std::filesystem::resize_file(vob, size / 2);
    const bool fed = encoder::feedDvdRun(*input, pipeFds[1], &why);
    close(pipeFds[1]);
    drain.join();
    close(pipeFds[0]);
    EXPECT_FALSE(fed);
    EXPECT_FALSE(why.empty());
}


class DvdJobStop : public ::testing::TestWithParam<Stop>
{
};

// A DVD job that never ends by itself (its picture loops), stopped as the
// converter stops jobs: no FFmpeg outlives the encoder program.
TEST_P(DvdJobStop, NothingOutlivesAStop)
{
    const auto title = cells(1);
    ASSERT_EQ(title.size(), 3u);
    QTemporaryDir dir;
    const bool amr = GetParam() == Stop::AmrEncoderKill;
    const QStringList options =
        amr ? QStringList{"-vf",  "loop=loop=-1:size=25", "-s", "176x144", "-c:v", "h263",
                          "-c:a", "libopencore_amrnb"}
            : QStringList{"-an", "-vf", "loop=loop=-1:size=25", "-s", "176x144", "-c:v", "mpeg4"};
    const QString output =
        dir.filePath(amr ? QStringLiteral("loop.3gp") : QStringLiteral("loop.avi"));

    const QStringList args = jobArgs(
        reference(1, title[0].firstSector, title[0].lastSector, "0", "0x20"), options, output);
    ASSERT_NO_FATAL_FAILURE(stopRunningJob(args, GetParam()));
    if (GetParam() == Stop::EncoderTerm) {
        EXPECT_GT(QFileInfo(output).size(), 0) << "FFmpeg closed its file";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DvdJobStop,
                         ::testing::Values(Stop::GroupKill, Stop::EncoderKill, Stop::EncoderTerm,
                                           Stop::AmrEncoderKill),
                         [](const auto &info) { return stopName(info.param); });

} // namespace
