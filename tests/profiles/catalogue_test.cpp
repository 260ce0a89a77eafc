/*
 * Tests the profile catalogue and the definition-file reader. They cover display names and
 * extensions by number, which numbers are selectable and how each is classed, and the default
 * profile and picker edition an edition name gives. They also cover the list rule that splits a
 * line, and reading a profile's lines from a file. Each test walks a small case table and tags
 * every expectation with the number or name, so a failure points at the row.
 */
#include "profiles/catalogue.h"
#include "profiles/profiledef.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

TEST(Catalogue, NamesAndExtensions)
{
    struct Case {
        int n;
        // A null name marks a number with no display name: the test then expects an empty name,
        // hasDisplayName false and an empty extension.
        const char16_t *name; // null: none
        const char *extension;
    } cases[] = {
        {1, u"ASF-Advanced Streaming Format(*.asf)", ".asf"},
        {27, u"iPod(320\u00d7240)MPEG-4 Codec(*.mp4)", ".mp4"},
        {53, u"PS3 Video(1080P)MPEG-4(*.MP4)", ".MP4"},
        {123, u"MP4 - H.264 Video Excellent(*.MP4)", ".MP4"},
        {71, u"BlackBerry AMR Audio(*.amr)", ".amr"},
        {26, nullptr, ""},
        {132, nullptr, ""},
    };
    for (const Case &c : cases) {
        const QString name = c.name ? QString::fromUtf16(c.name) : QString();
        EXPECT_EQ(displayNameOf(c.n), name) << c.n;
        EXPECT_EQ(hasDisplayName(c.n), c.name != nullptr) << c.n;
        // The extension comes from the name's trailing "(*.ext)" with its case kept, so 27 gives
        // ".mp4" while 53 and 123 give ".MP4".
        EXPECT_EQ(profileExtension(displayNameOf(c.n)), QString::fromLatin1(c.extension)) << c.n;
    }
    // 0 and 133 fall just outside the catalogue's numbers, so no entry comes back; 131, 109, 2 and
    // 13 show one entry each of panel and the kinds BottomPointing, Family and Inert.
    EXPECT_EQ(catalogueEntry(0), nullptr);
    EXPECT_EQ(catalogueEntry(133), nullptr);
    EXPECT_EQ(catalogueEntry(131)->panel, Panel::pl_mkv);
    EXPECT_EQ(catalogueEntry(109)->kind, ButtonKind::BottomPointing);
    EXPECT_EQ(catalogueEntry(2)->kind, ButtonKind::Family);
    EXPECT_EQ(catalogueEntry(13)->kind, ButtonKind::Inert);
}

TEST(Catalogue, SelectableProfilesAndTheirClass)
{
    const QList<int> selectable = selectableProfiles();
    // The family entries 2 to 5 count (the saved settings can load them);
    // inert buttons and numbers without a name do not.
    for (int n : {1, 2, 5, 17, 27, 71, 113, 131})
        EXPECT_TRUE(selectable.contains(n)) << n;
    for (int n : {0, 13, 14, 26, 33, 98, 101, 109, 124, 132, 133})
        EXPECT_FALSE(selectable.contains(n)) << n;
    // The list comes back in ascending order, and the sweep below checks that isSelectableProfile
    // agrees with it for every number.
    EXPECT_TRUE(std::is_sorted(selectable.begin(), selectable.end()));
    for (int n = 1; n <= profileCount; ++n)
        EXPECT_EQ(isSelectableProfile(n), selectable.contains(n)) << n;

    const struct {
        int profile;
        const char *displayName;
        RateSource rates;
        bool amr;
        const char *extension;
    } cases[] = {
        {2, "AVI-DivX Movie(*.avi)", RateSource::SizeBased, false, ".avi"},
        {8, "3GPP(*.3gp)", RateSource::SizeBased, true, ".3gp"},
        {14, "", RateSource::SizeBased, false, ""},
        {15, "x(*.aac)", RateSource::List, false, ".aac"},
        {71, "BlackBerry AMR Audio(*.amr)", RateSource::List, true, ".amr"},
        {101, "x(*.3GP)", RateSource::List, false, ".3GP"},
        {112, "Video CD(*.mpg)", RateSource::Disc, false, ".mpg"},
        {114, "DVD(*.vob)", RateSource::Disc, false, ".vob"},
        {115, "x(*.mpeg)", RateSource::SizeBased, false, ".mpeg"},
    };
    for (const auto &c : cases) {
        // The display name is passed in rather than looked up, so names like "x(*.aac)" only need
        // their "(*.ext)" part; 14 with an empty name still classes as SizeBased with no
        // extension, and isDisc and isList must each match their rate source.
        const ProfileClass k = classifyProfile(c.profile, QString::fromUtf8(c.displayName));
        EXPECT_EQ(k.rates, c.rates) << c.profile;
        EXPECT_EQ(k.amr, c.amr) << c.profile;
        EXPECT_EQ(k.extension, QString::fromLatin1(c.extension)) << c.profile;
        EXPECT_EQ(k.isDisc(), c.rates == RateSource::Disc) << c.profile;
        EXPECT_EQ(k.isList(), c.rates == RateSource::List) << c.profile;
    }
}

TEST(Catalogue, EditionDefaultsAndPickerEditions)
{
    struct Case {
        const char *name;
        int defaultProfile;
        int order;
    } cases[] = {
        {"clipforge", 1, 0},        {"Clipforge-PSP", 53, 2},  {"tool-ipod-mp4", 118, 1},
        {"clipforge-wmv", 7, 11},   {"clipforge-rm", 6, 12},   {"audio tool", 17, 6},
        {"clipforge-3gp", 69, 4},   {"clipforge-iphone", 36, 3}, {"clipforge-gphone", 41, 5},
        {"clipforge-avi", 102, 7},  {"clipforge-flv", 11, 13}, {"clipforge-mkv", 125, 10},
    };
    for (const Case &c : cases) {
        // Names of any case and with spaces are accepted: "Clipforge-PSP" gives 53 and order 2,
        // and "tool-ipod-mp4" gives 118 and order 1, while plain "clipforge" falls back to profile
        // 1 and order 0.
        EXPECT_EQ(editionDefaultProfile(QString::fromLatin1(c.name)), c.defaultProfile) << c.name;
        EXPECT_EQ(pickerEdition(QString::fromLatin1(c.name)).order, c.order) << c.name;
    }
    EXPECT_EQ(pickerEdition(QStringLiteral("tool-ipod-mp4")).panel, Panel::pl_ipod);
    // Only the word after the dash matters here: "x-mp3" gets the single-panel layout, "x-mpeg"
    // does not, and "x-flv" only hides buttons.
    EXPECT_TRUE(pickerEdition(QStringLiteral("x-mp3")).singlePanelLayout);
    EXPECT_FALSE(pickerEdition(QStringLiteral("x-mpeg")).singlePanelLayout);
    EXPECT_TRUE(pickerEdition(QStringLiteral("x-flv")).hidesOnly);
}

TEST(ProfileDefinition, ListRule)
{
    struct Case {
        const char *line;
        QStringList items;
    } cases[] = {
        {"320x240 640x480", {"320x240", "640x480"}},
        {"320x240  640x480", {"320x240"}},
        {" 320x240", {}},
        {"100 200 3", {"100", "200"}},
        {"*", {}},
        {"", {}},
        {"640x480(VGA) 1280x720(HD)", {"640x480(VGA)", "1280x720(HD)"}},
    };
    // Items are split on single spaces. A double space keeps only what comes before it, and a
    // leading space yields nothing. "*" and an empty line give no items. "100 200 3" yields just
    // its first two items, and labels in parentheses stay attached to their size.
    for (const Case &c : cases)
        EXPECT_EQ(splitProfileList(QString::fromLatin1(c.line)), c.items) << c.line;
}

TEST(ProfileDefinition, ReadsTheFourLinesOfAProfile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profiles.pop"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Profile 1's lines end in CRLF and profile 2's in LF, so both line ends must be stripped.
    // Each profile takes four lines and the last three are size, rate and options, so profile 2
    // starts at "two". Profile 3 has only its first line.
    file.write("one\r\n320x240\r\n*\r\n-c:a aac\r\ntwo\n640x480\n100 200\n-c:v mpeg4\nthree\n");
    file.close();

    const ProfileLines p2 = readProfileLines(path, 2);
    ASSERT_TRUE(p2.opened);
    EXPECT_EQ(p2.sizeLine, QStringLiteral("640x480"));
    EXPECT_EQ(p2.rateLine, QStringLiteral("100 200"));
    EXPECT_EQ(p2.optionsLine, QStringLiteral("-c:v mpeg4"));
    const ProfileLines p1 = readProfileLines(path, 1);
    EXPECT_EQ(p1.rateLine, QStringLiteral("*"));
    EXPECT_EQ(p1.optionsLine, QStringLiteral("-c:a aac"));
    // A file too short for profile 3: none of its lines are there.
    const ProfileLines p3 = readProfileLines(path, 3);
    EXPECT_TRUE(p3.opened);
    EXPECT_FALSE(p3.hasSizeLine || p3.hasRateLine || p3.hasOptionsLine);
    // A missing file is reported through opened being false and an error text that names the file,
    // not by failing the call.
    const ProfileLines missing = readProfileLines(dir.filePath(QStringLiteral("none.pop")), 1);
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("none.pop")));
}
