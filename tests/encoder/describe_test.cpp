// The description's text: the classic lines, CR LF ends, one chunk, and
// values that the converter's probe rules read right.
#include "encoder/describe.h"
#include "encoder_support.h"

#include <gtest/gtest.h>

using namespace encoder;

namespace {

// The baseline each case starts from. A duration of 90'520'000 µs prints as 00:01:30.52, and a bit
// rate of 1'205'000 prints as 1205 kb/s.
MediaDescription sampleMedia()
{
    MediaDescription media;
    media.formatName = "avi";
    media.path = "/videos/clip one.avi";
    media.duration = 90'520'000;
    media.start = 0;
    media.bitRate = 1'205'000;
    VideoStreamInfo video;
    video.index = 0;
    video.codec = "mpeg4";
    video.profile = "Simple Profile";
    video.pixelFormat = "yuv420p";
    video.width = 320;
    video.height = 240;
    video.bitRate = 1'077'000;
    video.frameRate = 25;
    media.video = video;
    AudioStreamInfo audio;
    audio.index = 1;
    audio.codec = "mp3";
    audio.sampleRate = 44100;
    audio.layout = "stereo";
    audio.sampleFormat = "fltp";
    audio.bitRate = 128'000;
    media.audio = audio;
    return media;
}

} // namespace

// Only the file name of the path is printed. Stream numbers come from each stream's index. The
// probe keeps eight characters of the duration, so 00:01:30.52 reads as "00:01:30".
TEST(Description, ClassicLinesEndingInCrLf)
{
    const std::string text = formatDescription(sampleMedia());
    EXPECT_EQ(text, "Input #0, avi, from 'clip one.avi':\r\n"
                    "  Duration: 00:01:30.52, start: 0.000000, bitrate: 1205 kb/s\r\n"
                    "    Stream #0.0: Video: mpeg4 (Simple Profile), yuv420p, 320x240, 1077 kb/s, 25 tbr\r\n"
                    "    Stream #0.1: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\r\n");
    const ProbeValues values = readProbeValues(QByteArray::fromStdString(text));
    EXPECT_EQ(values.duration, "00:01:30");
    EXPECT_EQ(values.totalRate, "1205");
    EXPECT_EQ(values.videoRate, "1077");
    EXPECT_EQ(values.audioRate, "128");
    EXPECT_EQ(values.frameSize, "320x240");
}

// change edits the sample media before formatting. The five strings are what readProbeValues must
// find, and "" means the value is absent.
struct ReadCase {
    const char *name;
    void (*change)(MediaDescription &);
    const char *duration, *totalRate, *videoRate, *audioRate, *frameSize;
};

class DescriptionRead : public ::testing::TestWithParam<ReadCase> {};

// Every case must stay within kMaxDescriptionBytes, and every line must end in CR LF, before its
// values are read.
TEST_P(DescriptionRead, ProbeRulesFindTheValues)
{
    MediaDescription media = sampleMedia();
    GetParam().change(media);
    const std::string text = formatDescription(media);
    ASSERT_LE(text.size(), kMaxDescriptionBytes);
    for (const QByteArray &line : outputLines(QByteArray::fromStdString(text)))
        EXPECT_TRUE(line.endsWith("\r\n")) << line.toStdString();
    const ProbeValues v = readProbeValues(QByteArray::fromStdString(text));
    EXPECT_EQ(v.duration, GetParam().duration) << text;
    EXPECT_EQ(v.totalRate, GetParam().totalRate) << text;
    EXPECT_EQ(v.videoRate, GetParam().videoRate) << text;
    EXPECT_EQ(v.audioRate, GetParam().audioRate) << text;
    EXPECT_EQ(v.frameSize, GetParam().frameSize) << text;
}

// Each case's stream rates, file size, duration or names are set to check that the probe still
// finds or rightly misses each value. RateFromSizeAndDuration: 1'000'000 bytes * 8 / 8 s =
// 1'000'000 bit/s, read as 1000. NoRateNoDuration: the eight characters after "Duration: " become
// "N/A, sta". HundredHoursAndMore: 123 h is capped at 99:59:59. KeysInTheFileName and
// LineBreaksInTheFileName check that text in the path never reads as a key or splits a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionRead,
    ::testing::Values(
        ReadCase{"NoStreamRates",
                 [](MediaDescription &m) { m.video->bitRate = 0; m.audio->bitRate = 0; },
                 "00:01:30", "1205", "", "", "320x240"},
        ReadCase{"RateFromSizeAndDuration",
                 [](MediaDescription &m) { m.bitRate = 0; m.fileSize = 1'000'000; m.duration = 8'000'000; },
                 "00:00:08", "1000", "1077", "128", "320x240"},
        ReadCase{"NoRateNoDuration",
                 [](MediaDescription &m) { m.bitRate = 0; m.fileSize = 1'000'000; m.duration.reset(); },
                 "N/A, sta", "", "1077", "128", "320x240"},
        ReadCase{"HundredHoursAndMore",
                 [](MediaDescription &m) { m.duration = 123LL * 3600 * 1'000'000; },
                 "99:59:59", "1205", "1077", "128", "320x240"},
        ReadCase{"XInCodecProfileAndPixelFormat",
                 [](MediaDescription &m) {
                     // Each of these names holds a lowercase x, as does "Extended" in the next
                     // case. The frame size must still be the value read.
                     m.video->codec = "dnxhd";
                     m.video->profile = "DNXHR LB";
                     m.video->pixelFormat = "xyz12le";
                 },
                 "00:01:30", "1205", "1077", "128", "320x240"},
        ReadCase{"ExtendedProfile",
                 [](MediaDescription &m) { m.video->codec = "h264"; m.video->profile = "Extended"; },
                 "00:01:30", "1205", "1077", "128", "320x240"},
        ReadCase{"KeysInTheFileName",
                 [](MediaDescription &m) { m.path = "/v/Duration: 11:11:11 Video: 9x9 bitrate: 7 kb/s.avi"; },
                 "00:01:30", "1205", "1077", "128", "320x240"},
        ReadCase{"LineBreaksInTheFileName",
                 [](MediaDescription &m) { m.path = "/v/a\rVideo: 1x1, 5 kb/s\r\nb.avi"; },
                 "00:01:30", "1205", "1077", "128", "320x240"},
        ReadCase{"AudioOnly", [](MediaDescription &m) { m.video.reset(); },
                 "00:01:30", "1205", "", "128", ""},
        ReadCase{"VideoOnly", [](MediaDescription &m) { m.audio.reset(); },
                 "00:01:30", "1205", "1077", "", "320x240"},
        ReadCase{"UnknownFrameSize", [](MediaDescription &m) { m.video->width = 0; },
                 "00:01:30", "1205", "1077", "128", ""},
        ReadCase{"HighDefinition",
                 [](MediaDescription &m) { m.video->width = 1920; m.video->height = 1080; },
                 "00:01:30", "1205", "1077", "128", "1920x1080"},
        ReadCase{"LongNamesEverywhere",
                 [](MediaDescription &m) {
                     // Names far longer than the byte limit must be shortened, or the size check
                     // in the test fails.
                     m.path = "/v/" + std::string(4000, 'n') + ".avi";
                     m.formatName = std::string(300, 'f');
                     m.video->codec = std::string(300, 'c');
                     m.video->profile = std::string(300, 'p');
                     m.video->pixelFormat = std::string(300, 'q');
                     m.audio->codec = std::string(300, 'a');
                     m.audio->layout = std::string(300, 'l');
                 },
                 "00:01:30", "1205", "1077", "128", "320x240"}),
    [](const auto &info) { return std::string(info.param.name); });

// Streams are written in index order, not video first.
TEST(Description, AudioBeforeVideoKeepsTheFileOrder)
{
    MediaDescription media = sampleMedia();
    media.audio->index = 0;
    media.video->index = 1;
    const std::string text = formatDescription(media);
    EXPECT_LT(text.find("Stream #0.0: Audio:"), text.find("Stream #0.1: Video:"));
}

// Durations round to hundredths, half up: 4'994'999 µs gives 4.99 and 4'995'000 µs gives 5.00.
// Anything at or past 359'999'995'000 µs, which would round to 100 hours, is capped at
// 99:59:59.99. Any negative value prints as zero. formatStart keeps six decimals and the sign, so
// -23'220 µs gives -0.023220.
TEST(Description, Durations)
{
    const struct {
        int64_t us;
        const char *text;
    } cases[] = {{0, "00:00:00.00"},
                 {4'994'999, "00:00:04.99"},
                 {4'995'000, "00:00:05.00"},
                 {3'723'450'000, "01:02:03.45"},
                 {359'999'990'000, "99:59:59.99"},
                 {359'999'995'000, "99:59:59.99"},
                 {360'000'000'000, "99:59:59.99"},
                 // Near the end of 64 bits the rounding must not overflow.
                 {INT64_MAX - 5000, "99:59:59.99"},
                 {INT64_MAX - 4999, "99:59:59.99"},
                 {INT64_MAX, "99:59:59.99"},
                 {INT64_MIN, "00:00:00.00"},
                 {-1, "00:00:00.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatDuration(c.us), c.text) << c.us;
    EXPECT_EQ(formatStart(0), "0.000000");
    EXPECT_EQ(formatStart(1'400'000), "1.400000");
    EXPECT_EQ(formatStart(-23'220), "-0.023220");
}

// The total rate computed from the size and the duration when the container
// gives none, and what is printed when that rate does not fit in 64 bits.
TEST(Description, TotalRateFromSizeAndDuration)
{
    // The rate is size * 8 / duration. 1'000 bytes over 8 s is 1'000 bit/s = 1 kb/s. 1e15 bytes
    // over 1 s is 8e12 kb/s. A zero duration or a negative size gives N/A.
    const struct {
        int64_t fileSize, duration;
        const char *rate;
    } cases[] = {
        {1'000, 8'000'000, "bitrate: 1 kb/s"},
        {125'000, 1'000'000, "bitrate: 1000 kb/s"},
        {1'000'000'000'000'000, 1'000'000, "bitrate: 8000000000000 kb/s"},
        {INT64_MAX, 1, "bitrate: N/A"},                 // about 7.4e22 kb/s
        {1'152'921'504'606'846'976, 1, "bitrate: N/A"}, // 2^60 bytes in a microsecond
        {1'000'000, 0, "bitrate: N/A"},
        {-1, 1'000'000, "bitrate: N/A"},
    };
    // bitRate is cleared so that the rate must be computed from the size and duration.
    for (const auto &c : cases) {
        MediaDescription media = sampleMedia();
        media.bitRate = 0;
        media.fileSize = c.fileSize;
        media.duration = c.duration;
        const std::string text = formatDescription(media);
        EXPECT_NE(text.find(c.rate), std::string::npos) << c.fileSize << " " << text;
    }
}

// 30000/1001 rounds to 29.97, 90000 is shortened to "90k" and 1/24 rounds to 0.04.
TEST(Description, FrameRatesAsFfmpegPrintsThem)
{
    const struct {
        double rate;
        const char *text;
    } cases[] = {{25, "25"}, {30000.0 / 1001, "29.97"}, {90000, "90k"}, {1.0 / 24, "0.04"},
                 {0.001, "0.0010"}, {59.94, "59.94"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatFrameRate(c.rate), c.text) << c.rate;
}

// In a name, ':' becomes '_' and CR, LF and tab each become '?'. printableText keeps ':' and '/'.
// A name over the limit is shortened to at most that many bytes, with "..." inside.
TEST(Description, NamesForOneLine)
{
    EXPECT_EQ(printableName("a:b\r\nc\td.avi", 96), "a_b??c?d.avi");
    EXPECT_EQ(printableText("vts://01*0", 96), "vts://01*0");
    const std::string longName = std::string(60, 'a') + "\xC3\xA9" + std::string(60, 'b');
    const std::string shortened = printableName(longName, 40);
    EXPECT_LE(shortened.size(), 40u);
    EXPECT_NE(shortened.find("..."), std::string::npos);
    // Cuts fall between letters: both sides of "..." hold whole two-byte "é"s.
    std::string accents;
    for (int i = 0; i < 50; ++i)
        accents += "\xC3\xA9";
    const std::string cut = printableName(accents, 41);
    const std::size_t dots = cut.find("...");
    ASSERT_NE(dots, std::string::npos);
    // Each side must be non-empty, even in length and start with the 0xC3 lead byte, so no
    // two-byte letter is split by the cut.
    for (const std::string &side : {cut.substr(0, dots), cut.substr(dots + 3)}) {
        EXPECT_EQ(side.size() % 2, 0u) << cut;
        EXPECT_EQ(static_cast<unsigned char>(side.at(0)), 0xC3u) << cut;
    }
}

// A text holding a lowercase x is uppercased whole, and any other text is left as it is.
TEST(Description, LowercaseXHidden)
{
    EXPECT_EQ(hideLowercaseX("dnxhd"), "DNXHD");
    EXPECT_EQ(hideLowercaseX("xyz12le"), "XYZ12LE");
    EXPECT_EQ(hideLowercaseX("h264"), "h264");
    EXPECT_EQ(hideLowercaseX("DNXHR LB"), "DNXHR LB");
}

// The line is the path, ": ", the reason and CR LF.
TEST(Description, ErrorLine)
{
    EXPECT_EQ(probeErrorLine("/v/none.avi", "No such file or directory"),
              "/v/none.avi: No such file or directory\r\n");
}
