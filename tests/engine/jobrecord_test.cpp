// The job record's text rules: whole numbers, quoting, durations and time
// texts, the encoded time of a progress line, the joined command line and
// the argument vector.
#include "engine/jobrecord.h"

#include <gtest/gtest.h>

namespace {

TEST(WholeNumbers, SignAndDigitsOnly)
{
    // An optional sign followed by digits only: blanks, fractions, exponents and "N/A" are
    // refused.
    EXPECT_TRUE(parseWholeNumber(QStringLiteral("1205")));
    EXPECT_TRUE(parseWholeNumber(QStringLiteral("-3")));
    for (const char *text : {"", "N/A", "12.5", " 12", "1e3"})
        EXPECT_FALSE(parseWholeNumber(QString::fromLatin1(text))) << text;
    // The values, up to the ends of 64 bits.
    EXPECT_EQ(parseWholeNumber(QStringLiteral("+0042")), 42);
    // The full 64-bit range is accepted, while one past either end, a sign alone, a trailing blank
    // or a double sign is refused instead of being wrapped or cut.
    EXPECT_EQ(parseWholeNumber(QStringLiteral("-9223372036854775808")), INT64_MIN);
    EXPECT_EQ(parseWholeNumber(QStringLiteral("9223372036854775807")), INT64_MAX);
    for (const char *text : {"9223372036854775808", "-9223372036854775809", "+", "-", "1 ", "--1"})
        EXPECT_FALSE(parseWholeNumber(QString::fromLatin1(text))) << text;
}

TEST(QuoteArg, WrapsOnlyTextsWithABlank)
{
    // Only a blank makes a text quoted, and a tab does not. Quotes inside the text are left as
    // they are and the whole is wrapped, as the last case shows.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"", ""},
        {"C:/v/a.avi", "C:/v/a.avi"},
        {"D:/out dir/a.mp4", "\"D:/out dir/a.mp4\""},
        {" ", "\" \""},
        {"tab\there", "tab\there"}, // only the blank counts
        {"say \"hi\" now", "\"say \"hi\" now\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(quoteArg(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(DurationToSeconds, ReadsHoursMinutesSecondsOrGivesZero)
{
    // Characters 1-2, 4-5 and 7-8 are read as hours, minutes and seconds; anything after the
    // eighth is ignored, and the separators are not checked. For example, 99:59:59 is 99·3600 +
    // 59·60 + 59 = 359999. If any of the three parts is not a whole number, the result is 0, as
    // with "0:01:30", whose hours read "0:".
    const struct {
        const char *text;
        int32_t seconds;
    } cases[] = {
        {"00:01:30", 90},     {"01:00:00", 3600},
        {"99:59:59", 359999}, {"00:01:30.52", 90}, // only characters 1 to 8 count
        {"12:34:56", 45296},  {"", 0},
        {"00:01", 0},    // no seconds
        {"N/A, sta", 0}, // a probe of a file without a duration
        {"00:0a:10", 0},      {"ab:cd:ef", 0},
        {"0:01:30", 0},   // characters 1-2 are "0:"
        {"00 01 30", 90}, // the separators are not looked at
        {"00:01: 3", 0},  // " 3" is not an integer
    };
    for (const auto &c : cases)
        EXPECT_EQ(durationToSeconds(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

TEST(ParseEncodedSeconds, TakesTheWholeSecondsOfTheFirstTime)
{
    // Only the first time= that comes before a bitrate= counts, and the text up to its dot is read
    // as whole seconds. So 45.12 gives 45, a clock time such as 00:00:45.12 is not a whole number
    // and gives 0, and -0.02 also gives 0.
    const struct {
        const char *text;
        int32_t seconds;
    } cases[] = {
        {"frame=  500 fps= 60 q=2.0 size= 900kB time=45.12 bitrate= 163.4kbits/s", 45},
        {"size=     470kB time=20.01 bitrate= 192.5kbits/s speed= 105x", 20},
        {"time=83.45 bitrate= 512.0kbits/s", 83},
        {"time=0.40 bitrate= 1.0kbits/s", 0},               // zero seconds: no progress
        {"time=00:00:45.12 bitrate= 163.4kbits/s", 0},      // clock time is not an integer
        {"time=10.0 bitrate=1\rtime=11.0 bitrate=1\r", 10}, // the first one counts
        {"frame= 1 time=45.12", 0},                         // no bitrate= yet
        {"bitrate= 1 kb/s", 0},                             // no time=
        {"bitrate= 1 time=45.12", 0},                       // bitrate= before time=
        {"time=45 bitrate= 1", 45},                         // no fraction: the word is read
        {"time= bitrate= 1", 0},
        {"time=12345.67 bitrate=", 12345},
        {"time=-0.02 bitrate= 1", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseEncodedSeconds(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

intputrec exampleJob()
{
    // Every option text begins with a blank, and the sample-rate text also ends with one; the
    // command-line tests keep these blanks as they are.
    intputrec job;
    job.encoderPath = QStringLiteral("C:\\Conv\\register.dat");
    job.inputFile = QStringLiteral("C:\\v\\a.avi");
    job.outputFile = QStringLiteral("D:\\out\\a.mp4");
    job.videoRateOpt = QStringLiteral(" -r 25 -b 1200000");
    job.audioRateOpt = QStringLiteral(" -ab 128000");
    job.channelOpt = QStringLiteral(" -ac 2");
    job.aspectOpt = QStringLiteral(" -aspect 1.3333");
    job.sizeOpt = QStringLiteral(" -s 320x240");
    job.sampleRateOpt = QStringLiteral(" -ar 44100 ");
    job.profileOpts = QStringLiteral(" -vcodec mpeg4");
    return job;
}

TEST(CommandLine, JoinsTheRecordCharacterForCharacter)
{
    // The texts follow in the order encoder, -y, input, video rate, audio rate, channel, aspect,
    // size, sample rate, profile options, output. The expected string shows every blank the option
    // texts carry.
    EXPECT_EQ(
        commandLine(exampleJob()),
        QStringLiteral("C:\\Conv\\register.dat -y  -i C:\\v\\a.avi -r 25 -b 1200000 -ab 128000 "
                       "-ac 2 -aspect 1.3333 -s 320x240  -ar 44100  -vcodec mpeg4 "
                       "D:\\out\\a.mp4"));
}

TEST(CommandLine, QuotesPathsWithBlanksButNeverOptions)
{
    intputrec job = exampleJob();
    job.encoderPath = QStringLiteral("/opt/clip forge/register.dat");
    job.inputFile = QStringLiteral("/home/me/my clip.avi");
    job.outputFile = QStringLiteral("/out dir/a.mp4");
    job.profileOpts = QStringLiteral(" -metadata title=two words");
    job.aspectOpt.clear();
    job.sampleRateOpt.clear();
    // The encoder, input and output paths are quoted because they contain blanks, while the
    // profile text with blanks is joined as it stands. With aspect and sample rate cleared, the
    // size text runs straight into the profile text.
    EXPECT_EQ(
        commandLine(job),
        QStringLiteral("\"/opt/clip forge/register.dat\" -y  -i \"/home/me/my clip.avi\" -r 25 "
                       "-b 1200000 -ab 128000 -ac 2 -s 320x240  -metadata title=two words "
                       "\"/out dir/a.mp4\""));
}

TEST(SplitOptionWords, SplitsAtBlanksAndGroupsQuotedWords)
{
    const struct {
        const char *text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {" -r 25 -b 1200000", {"-r", "25", "-b", "1200000"}},
        {" -ar 44100 ", {"-ar", "44100"}},
        {"-c:v\tmpeg4  -vtag DIVX", {"-c:v", "mpeg4", "-vtag", "DIVX"}},
        {" -metadata title=\"My clip\"", {"-metadata", "title=My clip"}},
        {" -metadata \"comment=a  b\" -y", {"-metadata", "comment=a  b", "-y"}},
        {" -vf \"\" -an", {"-vf", "", "-an"}},
        {" -x \"open end", {"-x", "open end"}},
    };
    // Blanks and tabs separate words, and a run of them counts once. Quotes group text and are
    // dropped, even inside a word. An empty pair gives an empty word, and an unclosed quote runs
    // to the end of the text.
    for (const auto &c : cases)
        EXPECT_EQ(splitOptionWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(EncoderArguments, PassesInputAndOutputWholeAndSplitsEachOptionText)
{
    intputrec job = exampleJob();
    // The order matches commandLine, but input and output pass as single arguments and only the
    // option texts are split. That gives 20 entries, with the input at index 2 and the output
    // last.
    EXPECT_EQ(encoderArguments(job),
              (QStringList{"-y",  "-i",      "C:\\v\\a.avi", "-r",     "25",
                           "-b",  "1200000", "-ab",          "128000", "-ac",
                           "2",   "-aspect", "1.3333",       "-s",     "320x240",
                           "-ar", "44100",   "-vcodec",      "mpeg4",  "D:\\out\\a.mp4"}));

    // Paths that a split of the joined text would break stay whole.
    const QString awkward[] = {
        QStringLiteral("/tmp/say \"hi\".avi"),
        QStringLiteral("-leading dash.avi"),
        QStringLiteral("/tmp/Ünïcødé  ビデオ.mkv"),
        QStringLiteral("/tmp/three   blanks .mp4"),
        QStringLiteral("vts://D:/VIDEO_TS/VTS_01_0.IFO?title=1"),
    };
    // Paths with quotes, a leading dash, runs of blanks, non-ASCII letters or a URL-like form
    // still arrive unchanged, and the count stays 20.
    for (const QString &path : awkward) {
        job.inputFile = path;
        job.outputFile = path + QStringLiteral(".out");
        const QStringList args = encoderArguments(job);
        EXPECT_EQ(args.at(2), path);
        EXPECT_EQ(args.last(), path + QStringLiteral(".out"));
        EXPECT_EQ(args.size(), 20);
    }

    // A text without its leading blank does not run into its neighbour.
    job = exampleJob();
    job.sampleRateOpt = QStringLiteral(" -ar 44100");
    job.profileOpts = QStringLiteral("-c:v mpeg4 -c:a \"aac\"");
    const QStringList args = encoderArguments(job);
    // Each text is split on its own, so a sample-rate text without its trailing blank and a
    // profile text without a leading blank still give separate words; the quoted "aac" loses its
    // quotes.
    EXPECT_EQ(args.mid(15, 6), (QStringList{"-ar", "44100", "-c:v", "mpeg4", "-c:a", "aac"}));
}

TEST(SecondsToTimeText, TwoDigitsEachHoursUnlimited)
{
    const struct {
        int64_t seconds;
        const char *text;
    } cases[] = {
        {0, "00:00:00"},    {59, "00:00:59"},    {60, "00:01:00"},      {3599, "00:59:59"},
        {3725, "01:02:05"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {-61, "-00:01:01"},
    };
    // Hours may take more than two digits, so 360000 gives 100:00:00. A negative value shows a
    // minus before the time of its absolute value, so -61 gives -00:01:01.
    for (const auto &c : cases)
        EXPECT_EQ(secondsToTimeText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

} // namespace
