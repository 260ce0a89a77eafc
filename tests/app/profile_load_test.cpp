/*
 * Checks what clicking a profile does to the main window: the items, selection and enabled state
 * of the size, video-rate, audio-rate and channel boxes, the stored video rates, the job's option
 * string, and the loaded and displayed profile. A table of LoadCase rows drives one parameterised
 * test per edition. Each case starts from a scoped settings folder and a test program folder, so
 * the window is on profile 1 before the click. The hand-written tests cover click sequences, where
 * items added by earlier profiles stay in the boxes. They also cover definition files that are
 * missing or cut short, where the load stops with one recorded error and profile 1's boxes, rates
 * and options stay. A last group covers an edited profile and the last profile in the file.
 */
#include "app/main_fixture.h"
#include "app/profile_support.h"
#include "config/ini.h"
#include "profiles/catalogue.h"

#include <gtest/gtest.h>

namespace {

// The expected box contents are built from these shared lists and items, so every case follows the
// real item texts rather than copies of them.
const QStringList rates5 = designedRateItems();
const QString orgS = originalSizeItem;
const QString orgV = originalVideoItem;
const QString orgA = originalAudioItem;
const QString noV = noVideoItem;

// `items` is taken by value, so appending builds a new list and leaves shared constants such as
// rates5 untouched; plus(rates5, {orgV}) is the five rates followed by the original-video item.
QStringList plus(QStringList items, const QStringList &more)
{
    return items << more;
}

// Five descending rate strings built from the profile number, e.g. n = 1 gives "105", "104",
// "103", "102", "101" and n = 118 gives "11805" … "11801"; the test program folder's profiles are
// expected to hold rates of this form.
VideoRates ratesOf(int n)
{
    const QString num = QString::number(n);
    return {num + "05", num + "04", num + "03", num + "02", num + "01"};
}

// Expected state of one combo box; `selected` is the current index, with -1 meaning no item is
// selected.
struct BoxCase {
    QStringList items;
    int selected;
    bool enabled;
};

// Reads the box through comboModel and compares its three parts separately, each failure tagged
// with `what` so a table row can be told apart from the others.
void expectBox(const QComboBox *box, const BoxCase &expected, const std::string &what)
{
    const ComboModel model = comboModel(box);
    EXPECT_EQ(model.items, expected.items) << what;
    EXPECT_EQ(model.selected, expected.selected) << what;
    EXPECT_EQ(model.enabled, expected.enabled) << what;
}

} // namespace

// One row of the table: the edition passed to the window, the profile clicked, the four expected
// boxes, the expected profileVideoRates, and the exact option string expected in the job record.
struct LoadCase {
    const char *edition; // "clipforge" (file mode) or "clipforge-dvd"
    int profile;
    BoxCase size, video, audio, channel;
    VideoRates rates;
    const char *opts;
};

// Empty fixture: all the state is built inside the test body from the LoadCase parameter.
class ProfileLoad : public ::testing::TestWithParam<LoadCase>
{
};

// Each window starts on profile 1 (nothing saved), then loads the profile.
TEST_P(ProfileLoad, FillsTheBoxesRatesAndOptions)
{
    const LoadCase &c = GetParam();
    // The scoped settings and program folders exist before the window is built and outlive it,
    // because they are declared first and destroyed last.
    ScopedConfigHome home;
    TestProgramFolder folder;
    MainWindow w(QString::fromLatin1(c.edition), folder.path());
    // Guards the starting point, so the later checks show the effect of one click from profile 1.
    ASSERT_EQ(w->loadedProfile, 1);

    clickProfile(w.w(), c.profile);
    // Labels read like "clipforge-dvd 17 video".
    const std::string what = std::string(c.edition) + " " + std::to_string(c.profile);
    expectBox(w->cb_size, c.size, what + " size");
    expectBox(w->cb_videobitrate, c.video, what + " video");
    expectBox(w->cb_audiobitrate, c.audio, what + " audio");
    expectBox(w->cb_channel, c.channel, what + " channel");
    // The rates are kept on the window itself, apart from the rate box's items.
    EXPECT_EQ(w.w().profileVideoRates, c.rates) << what;
    EXPECT_EQ(w->jobRecord.profileOpts, QString::fromLatin1(c.opts)) << what;
    EXPECT_EQ(w->loadedProfile, c.profile);
    EXPECT_EQ(w->profileDisplayName, displayNameOf(c.profile));
    // A good load records no call at all: no error, warning or dialog.
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

// Shared channel and size expectations. Stereo is selected in both channel cases; the target
// profiles 112 to 114 expect it disabled.
const BoxCase stereo{{"Mono", "Stereo"}, 1, true};
const BoxCase stereoOff{{"Mono", "Stereo"}, 1, false};
const BoxCase palNtsc{{"PAL", "NTSC"}, 0, true};
const BoxCase noVideoSize{{"No Video"}, 0, false};

// File-mode rows. Where an original item is offered it sits at index 5, straight after the five
// rates, and profiles 1, 112 to 114 and 131 select it. For profile 17 index 6 is the "No Video"
// item, selected in a disabled box.
INSTANTIATE_TEST_SUITE_P(
    FileMode, ProfileLoad,
    ::testing::Values(
        LoadCase{"clipforge",
                 1,
                 {plus(sixSizes, {orgS}), 0, true},
                 {plus(rates5, {orgV}), 5, true},
                 {plus(rates5, {orgA}), 5, true},
                 stereo,
                 ratesOf(1),
                 "-opts 1"},
        // ".mp4": no original items; the default index 5 is beyond the rates.
        LoadCase{"clipforge",
                 4,
                 {sixSizes, 5, true},
                 {rates5, -1, true},
                 {rates5, -1, true},
                 stereo,
                 ratesOf(4),
                 "-opts 4"},
        LoadCase{"clipforge",
                 17,
                 noVideoSize,
                 {plus(rates5, {orgV, noV}), 6, false},
                 {plus(rates5, {orgA}), 2, true},
                 stereo,
                 {"*", "104", "103", "102", "101"},
                 "-vn -opts 17"},
        LoadCase{"clipforge",
                 112,
                 palNtsc,
                 {plus(rates5, {orgV}), 5, false},
                 {plus(rates5, {orgA}), 5, false},
                 stereoOff,
                 ratesOf(1),
                 "-target 112"},
        LoadCase{"clipforge",
                 113,
                 palNtsc,
                 {plus(rates5, {orgV}), 5, false},
                 {plus(rates5, {orgA}), 5, false},
                 stereoOff,
                 ratesOf(1),
                 "-target 113"},
        LoadCase{"clipforge",
                 114,
                 palNtsc,
                 {plus(rates5, {orgV}), 5, false},
                 {plus(rates5, {orgA}), 5, false},
                 stereoOff,
                 ratesOf(1),
                 "-target 114"},
        LoadCase{"clipforge",
                 118,
                 {sixSizes, 5, true},
                 {rates5, 2, true},
                 {rates5, 2, true},
                 stereo,
                 ratesOf(118),
                 "-opts 118"},
        // ".MP4" is not ".mp4": the original rates are offered, no original size above 111.
        LoadCase{"clipforge",
                 123,
                 {sixSizes, 5, true},
                 {plus(rates5, {orgV}), 2, true},
                 {plus(rates5, {orgA}), 2, true},
                 stereo,
                 ratesOf(123),
                 "-opts 123"},
        LoadCase{"clipforge",
                 131,
                 {sixSizes, 4, true},
                 {plus(rates5, {orgV}), 5, true},
                 {plus(rates5, {orgA}), 5, true},
                 stereo,
                 ratesOf(131),
                 "-opts 131"}),
    [](const auto &info) { return "Profile" + std::to_string(info.param.profile); });

// DVD-mode rows. The video and audio boxes get no original items here, and most select index 2.
// Only the size box of profile 1 keeps its original item. Profile 17's video box has "No Video" at
// index 5, straight after the rates. There is no row for profile 113.
INSTANTIATE_TEST_SUITE_P(DvdMode, ProfileLoad,
                         ::testing::Values(LoadCase{"clipforge-dvd",
                                                    1,
                                                    {plus(sixSizes, {orgS}), 0, true},
                                                    {rates5, 2, true},
                                                    {rates5, 2, true},
                                                    stereo,
                                                    ratesOf(1),
                                                    "-opts 1"},
                                           LoadCase{"clipforge-dvd",
                                                    4,
                                                    {sixSizes, 2, true},
                                                    {rates5, 2, true},
                                                    {rates5, 2, true},
                                                    stereo,
                                                    ratesOf(4),
                                                    "-opts 4"},
                                           LoadCase{"clipforge-dvd",
                                                    17,
                                                    noVideoSize,
                                                    {plus(rates5, {noV}), 5, false},
                                                    {rates5, 2, true},
                                                    stereo,
                                                    {"*", "104", "103", "102", "101"},
                                                    "-vn -opts 17"},
                                           LoadCase{"clipforge-dvd",
                                                    112,
                                                    palNtsc,
                                                    {rates5, 2, false},
                                                    {rates5, 2, false},
                                                    stereoOff,
                                                    ratesOf(1),
                                                    "-target 112"},
                                           LoadCase{"clipforge-dvd",
                                                    114,
                                                    palNtsc,
                                                    {rates5, 2, false},
                                                    {rates5, 2, false},
                                                    stereoOff,
                                                    ratesOf(1),
                                                    "-target 114"},
                                           LoadCase{"clipforge-dvd",
                                                    118,
                                                    {sixSizes, 2, true},
                                                    {rates5, 2, true},
                                                    {rates5, 2, true},
                                                    stereo,
                                                    ratesOf(118),
                                                    "-opts 118"},
                                           LoadCase{"clipforge-dvd",
                                                    123,
                                                    {sixSizes, 2, true},
                                                    {rates5, 2, true},
                                                    {rates5, 2, true},
                                                    stereo,
                                                    ratesOf(123),
                                                    "-opts 123"},
                                           LoadCase{"clipforge-dvd",
                                                    131,
                                                    {sixSizes, 4, true},
                                                    {rates5, 2, true},
                                                    {rates5, 2, true},
                                                    stereo,
                                                    ratesOf(131),
                                                    "-opts 131"}),
                         [](const auto &info) {
                             // Test names become e.g. "Profile17". The instantiation prefix
                             // (FileMode or DvdMode) keeps the two sets apart, so each profile may
                             // appear only once per list.
                             return "Profile" + std::to_string(info.param.profile);
                         });

TEST(ProfileLoadEdges, AVideoProfileAfterAnAudioProfile)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    // 17 is the profile whose size box holds only "No Video"; 2 is the video profile loaded after
    // it.
    clickProfile(w.w(), 17);
    clickProfile(w.w(), 2);
    // "No Video" is gone, both boxes are on, and profile 2's defaults apply;
    // profile 2 added its original item behind the "No Video" item of 17,
    // beside the one profile 1 had added, as the definition's rules run.
    expectBox(w->cb_size, {plus(sixSizes, {orgS}), 4, true}, "size");
    // Index 5 is the first original item, so profile 2's default lands on the item profile 1
    // added.
    expectBox(w->cb_videobitrate, {plus(rates5, {orgV, orgV}), 5, true}, "video");
    // The rates are replaced wholesale, with nothing kept from profile 17.
    EXPECT_EQ(w.w().profileVideoRates, ratesOf(2));
    // Two audio profiles in a row offer one "No Video" item.
    clickProfile(w.w(), 17);
    clickProfile(w.w(), 18);
    // Five rates plus two original items put the single "No Video" item at index 7, which is
    // selected with the box off.
    expectBox(w->cb_videobitrate, {plus(rates5, {orgV, orgV, noV}), 7, false}, "two audio");
    // The audio box never held "No Video": its original item stays once.
    clickProfile(w.w(), 1);
    // Still one original audio item at index 5 after three more loads.
    expectBox(w->cb_audiobitrate, {plus(rates5, {orgA}), 5, true}, "audio again");
    // Checks the video box too, since that is where "No Video" had been.
    EXPECT_FALSE(comboModel(w->cb_videobitrate).items.contains(noV));
}

// Profile 1, then 17, then 1 again: the video box shows what the
// definition's rules give, its original item twice (the second added behind
// the "No Video" item, which then goes), and 1's remembered choices.
TEST(ProfileLoadEdges, ProfileOneAfterOneAndSeventeen)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    ASSERT_EQ(w->loadedProfile, 1);
    clickProfile(w.w(), 17);
    // Index 6 is "No Video": five rates, then profile 1's original item at 5.
    expectBox(w->cb_videobitrate, {plus(rates5, {orgV, noV}), 6, false}, "17");
    clickProfile(w.w(), 1);
    expectBox(w->cb_size, {plus(sixSizes, {orgS}), 0, true}, "size");
    // Index 5 is the first of the two original items.
    expectBox(w->cb_videobitrate, {plus(rates5, {orgV, orgV}), 5, true}, "video");
    expectBox(w->cb_audiobitrate, {plus(rates5, {orgA}), 5, true}, "audio");
    EXPECT_EQ(w.w().profileVideoRates, ratesOf(1));
    // Going back to profile 1 shows no message either.
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

TEST(ProfileLoadEdges, AMissingDefinitionFileStopsTheLoad)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    // A non-default size choice on profile 1, so that it can be checked later as both saved and
    // kept on screen.
    w->cb_size->setCurrentIndex(3);
    const QualityBoxes before = qualityBoxesOf(w.w());
    const QString opts = w->jobRecord.profileOpts;
    // The definition file goes after the window has loaded profile 1, so only the next load meets
    // its absence.
    folder.removeProfiles();

    clickProfile(w.w(), 4);
    const QStringList errors = w.recorder.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    // The message names the missing file's full path.
    EXPECT_TRUE(errors[0].contains(folder.profilesPath())) << errors[0].toStdString();
    // The name has changed and profile 1's choices are saved; the rest stays.
    EXPECT_EQ(w->profileDisplayName, displayNameOf(4));
    // -9 is returned only when section "1" holds no size key, so reading 3 proves profile 1's
    // choice was written before the load failed.
    EXPECT_EQ(
        IniFile(w->qualityMemoryPath).readInteger(QStringLiteral("1"), QStringLiteral("size"), -9),
        3);
    EXPECT_EQ(qualityBoxesOf(w.w()).cb_size, before.cb_size);
    EXPECT_EQ(qualityBoxesOf(w.w()).cb_videobitrate, before.cb_videobitrate);
    EXPECT_EQ(w->jobRecord.profileOpts, opts);
    // loadedProfile still says 1 while the display name already says 4: it tracks the profile
    // actually applied, not the one clicked.
    EXPECT_EQ(w->loadedProfile, 1);
    EXPECT_EQ(w.w().profileVideoRates, ratesOf(1));
}

TEST(ProfileLoadEdges, NoDefinitionFileAtStart)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    // Removed before the window exists, so the first load at start-up already fails.
    folder.removeProfiles();
    MainWindow w(QStringLiteral("clipforge-psp"), folder.path());
    EXPECT_EQ(w.recorder.texts(QStringLiteral("error")).size(), 1);
    // The psp edition selects and names profile 53, but loadedProfile 0 shows nothing was applied.
    EXPECT_EQ(w->currentProfile, 53);
    EXPECT_EQ(w->loadedProfile, 0);
    EXPECT_EQ(w->profileDisplayName, displayNameOf(53));
}

// A file cut short loads nothing of a profile it does not hold whole: a half
// load would run profile 1's options into profile 2's file type. The loads
// stop with one error each; profile 1 still loads.
TEST(ProfileLoadEdges, AShortFileStopsTheLoadsItCannotServe)
{
    ScopedConfigHome home;
    // Profile 1 whole, then profile 2's comment and size line only.
    TestProgramFolder folder(testProfilesText(1) + "# profile 2\n176x144 320x240\n");
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    const QualityBoxes before = qualityBoxesOf(w.w());
    for (const int n : {2, 6}) {
        // Cleared on each pass so that each profile's load is judged by its own single error.
        w.recorder.clear();
        clickProfile(w.w(), n);
        const QStringList errors = w.recorder.texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1) << n;
        EXPECT_EQ(errors[0], QStringLiteral("The profile file \"%1\" ends before the lines of "
                                            "profile %2. Please reinstall the program.")
                                 .arg(folder.profilesPath())
                                 .arg(n));
        EXPECT_EQ(qualityBoxesOf(w.w()).cb_size, before.cb_size) << n;
        EXPECT_EQ(w.w().profileVideoRates, ratesOf(1)) << n;
        EXPECT_EQ(w->jobRecord.profileOpts, QStringLiteral("-opts 1")) << n;
        EXPECT_EQ(w->loadedProfile, 1) << n;
        // The window keeps the last load error as text alongside the recorded message.
        EXPECT_EQ(w->profileLoadError, errors[0]) << n;
    }
    w.recorder.clear();
    clickProfile(w.w(), 1);
    EXPECT_TRUE(w.recorder.calls.isEmpty());
    // A good load clears the kept error.
    EXPECT_TRUE(w->profileLoadError.isEmpty());
    EXPECT_EQ(w->loadedProfile, 1);
}

TEST(ProfileLoadEdges, AStarWithTwoSizesIsNotTheNoVideoCase)
{
    ScopedConfigHome home;
    // Builds a full 132-profile file and changes only profile 27's lines, so the other loads
    // behave as usual.
    TestProgramFolder folder(testProfilesText(132, [](int n) {
        TestProfileLines l = defaultTestLines(n);
        if (n == 27)
            l = {"320x240 640x480", "*", "-opts 27"};
        return l;
    }));
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    clickProfile(w.w(), 27);
    // With two sizes the size box shows them enabled instead of the single disabled "No Video"
    // item.
    expectBox(w->cb_size, {{"320x240", "640x480"}, 0, true}, "size");
    // Video box: the original item is offered and no "No Video" item appears. Index 2 is selected
    // with the box enabled.
    expectBox(w->cb_videobitrate, {plus(rates5, {orgV}), 2, true}, "video");
    // The "*" line does not replace the rates either: profile 1's stay.
    EXPECT_EQ(w.w().profileVideoRates, ratesOf(1));
    EXPECT_EQ(w->jobRecord.profileOpts, QStringLiteral("-opts 27"));
}

TEST(ProfileLoadEdges, TheLastProfileReadsTheLastFourLines)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    // 132 is the last profile in the default test file, so this load reads to the very end of it.
    clickProfile(w.w(), 132);
    EXPECT_EQ(w->jobRecord.profileOpts, QStringLiteral("-opts 132"));
    // The options and rates come from profile 132's own lines.
    EXPECT_EQ(w.w().profileVideoRates, ratesOf(132));
    // No display name: the name of the profile before stays.
    EXPECT_EQ(w->profileDisplayName, displayNameOf(1));
}
