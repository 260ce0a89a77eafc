// The command line of clipforge-cli: what it accepts, what it refuses as a
// usage error, and how its quality options choose the boxes' items.
#include "cli/options.h"
#include "common/media.h"
#include "profiles/catalogue.h"

#include <gtest/gtest.h>

namespace {

// Same blank splitting as in the DVD tests: no argument can contain a space.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(CliArguments, WellFormedCommandLines)
{
    // Mixes the "--opt value" and "--opt=value" forms and puts two files at the end.
    CliParse p = parseCliArguments(
        words("--profile 27 --size 320x180 --video-quality 0 --audio-quality=4 --channels 1 "
              "--output out a.avi b.mkv"));
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.options.mode, CliOptions::Mode::Convert);
    EXPECT_EQ(p.options.profile, 27);
    EXPECT_EQ(p.options.size, QStringLiteral("320x180"));
    EXPECT_EQ(p.options.videoQuality, 0);
    EXPECT_EQ(p.options.audioQuality, 4);
    EXPECT_EQ(p.options.channels, 1);
    EXPECT_EQ(p.options.output, QStringLiteral("out"));
    EXPECT_EQ(p.options.files, (QStringList{"a.avi", "b.mkv"}));

    // Files before options, "--" before a file that begins with "-", a
    // value with blanks.
    p = parseCliArguments({"a.avi", "--output=my out", "--profile=17", "--", "-b.avi", "--help"});
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.options.files, (QStringList{"a.avi", "-b.avi", "--help"}));
    EXPECT_EQ(p.options.output, QStringLiteral("my out"));
    // size is optional and stays unset when not given, which tells it apart from an explicit
    // choice.
    EXPECT_FALSE(p.options.size.has_value());

    EXPECT_EQ(parseCliArguments(words("--list-profiles")).options.mode,
              CliOptions::Mode::ListProfiles);
    EXPECT_EQ(parseCliArguments(words("--help")).options.mode, CliOptions::Mode::Help);
    // --help after a --profile selects ProfileHelp instead of the general Help.
    EXPECT_EQ(parseCliArguments(words("--profile 27 --help")).options.mode,
              CliOptions::Mode::ProfileHelp);
}

TEST(CliArguments, UsageErrorsSayWhatIsWrongInOneLine)
{
    // 26 and 13 are refused like 999, so profile numbers below the highest one are not all valid.
    const struct {
        const char *arguments;
        const char *error;
    } cases[] = {
        {"--bogus --profile 27 --output o a.avi", "unknown option '--bogus'"},
        {"--output o a.avi", "missing --profile N"},
        {"--profile 999 --output o a.avi", "unknown profile number 999 (see --list-profiles)"},
        {"--profile 26 --output o a.avi", "unknown profile number 26 (see --list-profiles)"},
        {"--profile 13 --output o a.avi", "unknown profile number 13 (see --list-profiles)"},
        {"--profile x --output o a.avi", "--profile needs a whole number, not 'x'"},
        {"--profile 27 a.avi", "missing --output DIR"},
        {"--profile 27 --output o", "no FILE to convert"},
        {"--profile 27 --output", "--output needs a value"},
        {"--profile 27 --channels 3 --output o a.avi", "--channels takes 1 or 2, not 3"},
        {"--profile 27 --video-quality high --output o a.avi",
         "--video-quality needs a whole number, not 'high'"},
        {"--help=yes", "--help takes no value"},
    };
    // Each error must be one line without '\n', since the run tests expect it printed as a single
    // line before the usage.
    for (const auto &c : cases) {
        const CliParse p = parseCliArguments(words(c.arguments));
        EXPECT_EQ(p.error, QString::fromUtf8(c.error)) << c.arguments;
        EXPECT_FALSE(p.error.contains(QLatin1Char('\n'))) << c.arguments;
    }
}

TEST(CliChoices, QualityOptionsPickTheBoxesItems)
{
    // The program folder supplies the profile data that loadProfileQuality reads.
    const QString folder = programFile(QString());
    // selected lists the boxes in the order size, video quality, audio quality, channels. For
    // example, "--size 320x180 --channels 1" selects size item 1 and channel item 0, and "--size
    // 1" selects the same size by item number.
    const struct {
        const char *arguments;
        int profile;
        std::array<int, 4> selected; // -2: the first start's choice
        const char *error;
    } cases[] = {
        {"", 27, {-2, -2, -2, -2}, ""},
        {"--size 320x180 --video-quality 0 --audio-quality 4 --channels 1", 27, {1, 0, 4, 0}, ""},
        {"--size 1", 27, {1, -2, -2, -2}, ""},
        {"--size 640x480",
         27,
         {-2, -2, -2, -2},
         "profile 27 offers no size '640x480' (see --profile 27 --help)"},
        {"--video-quality 5",
         27,
         {-2, -2, -2, -2},
         "profile 27 offers no video quality 5 (see --profile 27 --help)"},
        // Size-based profiles offer the original quality as item 5 in file mode.
        {"--video-quality 5 --audio-quality 5", 2, {-2, 5, 5, -2}, ""},
        // Audio only: no size and no video quality to choose.
        {"--audio-quality 0 --channels 1", 17, {-2, -2, 0, 0}, ""},
        {"--video-quality 1",
         17,
         {-2, -2, -2, -2},
         "profile 17 offers no video quality 1 (see --profile 17 --help)"},
        {"--size 0",
         17,
         {-2, -2, -2, -2},
         "profile 17 offers no size '0' (see --profile 17 --help)"},
        // The disc targets choose PAL or NTSC only.
        {"--size NTSC", 113, {1, -2, -2, -2}, ""},
        {"--channels 1",
         113,
         {-2, -2, -2, -2},
         "profile 113 offers no choice of channels (see --profile 113 --help)"},
        {"--audio-quality 0",
         113,
         {-2, -2, -2, -2},
         "profile 113 offers no audio quality 0 (see --profile 113 --help)"},
    };
    // Each case loads the first-start quality (empty IniFile, file mode), then parses its options
    // with a profile, an output and a file appended, so the parse itself must succeed. Any
    // profile-specific refusal can therefore come only from applyCliChoices.
    for (const auto &c : cases) {
        const ProfileQuality first =
            loadProfileQuality(c.profile, folder, IniFile(), RunMode::File);
        ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
        CliParse parse = parseCliArguments(
            words(c.arguments) +
            QStringList{"--profile", QString::number(c.profile), "--output", "o", "a.avi"});
        ASSERT_TRUE(parse.ok()) << c.arguments << ": " << parse.error.toStdString();
        ProfileQuality chosen = first;
        const QString error = applyCliChoices(chosen, parse.options);
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.arguments;
        // A box marked -2, and every box in a case that has an error, must keep its first-start
        // item. So a refused choice leaves all four boxes as loaded, with nothing partly applied.
        for (int box = 0; box < 4; ++box) {
            const int expected = c.selected[box] == -2 || !error.isEmpty()
                                     ? first.boxes.box(box).selected
                                     : c.selected[box];
            EXPECT_EQ(chosen.boxes.box(box).selected, expected)
                << c.profile << " " << c.arguments << " box " << box;
        }
    }
}

TEST(CliText, TheProfileListAndAProfilesItems)
{
    // One header line plus one line per selectable profile.
    const QStringList lines = profileListText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), selectableProfiles().size() + 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(" No.  Category")));
    // simplified() collapses the column padding, so only the fields and their order are checked
    // here.
    EXPECT_EQ(lines[1].simplified(),
              QStringLiteral("1 General Video ASF-Advanced Streaming Format(*.asf) .asf"));
    // The exact padded row for profile 27, checking the column widths.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "  27  iPod             iPod(320×240)MPEG-4 Codec(*.mp4)                    .mp4")))
        << profileListText().toStdString();

    const ProfileQuality ipod =
        loadProfileQuality(27, programFile(QString()), IniFile(), RunMode::File);
    // Profile 27's items text starts with "Profile N: name". Each box's items are indented with
    // their item numbers, and the first-start item is marked "(default)".
    const QString items = profileItemsText(ipod);
    EXPECT_TRUE(items.startsWith(QStringLiteral("Profile 27: iPod(320×240)MPEG-4 Codec(*.mp4)\n")));
    EXPECT_TRUE(items.contains(QStringLiteral("     0  320x240  (default)\n")));
    EXPECT_TRUE(items.contains(QStringLiteral("     3  Low Quliay\n")));
    EXPECT_TRUE(items.contains(QStringLiteral("     2  Stereo  (default)\n")));
    const ProfileQuality mp3 =
        loadProfileQuality(17, programFile(QString()), IniFile(), RunMode::File);
    // Profile 17 is audio only, so its text states that the video quality box is not offered.
    EXPECT_TRUE(profileItemsText(mp3).contains(
        QStringLiteral("  --video-quality I: not offered by this profile\n")));
}

} // namespace
