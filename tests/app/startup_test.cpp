/*
 * Checks the window as it is just after creation. The executable name given to MainWindow picks
 * the run mode (file or DVD), the brand variant and every placement. The tests also cover where
 * the DVD-only boxes go, the encoder path built from the program folder, and the refusal to close
 * while playing or converting. One more test checks that each edition link name holds only its own
 * words. Two suites are parameterised, and each case carries the exact geometry expected.
 */
#include "app/layout.h"
#include "app/main_fixture.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

// One layout's expected values: the mode and variant the name gives, and the geometry of the list,
// the output edit, the panels and the channel box.
struct LayoutCase {
    const char *name;
    RunMode mode;
    BrandVariant variant;
    // 180 for variant A and 220 for variant B in the cases below.
    int subPanelOffset;
    QRect lv;
    QPoint ed_output;
    QPoint Panel1;
    QPoint pl_main;
    QPoint pl_hd;
    QRect cb_channel;
    // DVD layouts show the audio and subtitle boxes, put check boxes in the list and title the
    // first column "Title".
    bool dvd;
};

class StartupLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StartupLayout, NamePicksModeVariantAndPlacement)
{
    const LayoutCase &c = GetParam();
    MainWindow w(QString::fromLatin1(c.name));
    EXPECT_EQ(w->exeName, QString::fromLatin1(c.name));
    EXPECT_EQ(w->runMode, c.mode);
    EXPECT_EQ(w->brandVariant, c.variant);
    EXPECT_EQ(w->subPanelOffset, c.subPanelOffset);
    EXPECT_EQ(w->lv->geometry(), c.lv);
    EXPECT_EQ(w->ed_output->pos(), c.ed_output);
    EXPECT_EQ(w->Panel1->pos(), c.Panel1);
    EXPECT_EQ(w->pl_main->pos(), c.pl_main);
    EXPECT_EQ(w->pl_hd->pos(), c.pl_hd);
    EXPECT_EQ(w->cb_channel->geometry(), c.cb_channel);
    // Visibility is taken relative to the window, so it holds whether the window itself is on
    // screen or not.
    EXPECT_EQ(w->cb_audio->isVisibleTo(&w.w()), c.dvd);
    EXPECT_EQ(w->cb_subtitle->isVisibleTo(&w.w()), c.dvd);
    EXPECT_EQ(w->lvCheckBoxes, c.dvd);
    EXPECT_EQ(w->lv->headerItem()->text(0), c.dvd ? QStringLiteral("Title") : QStringLiteral("File Name"));
    // The list and the bar are hidden at first show; the window is fixed.
    EXPECT_FALSE(w->lv->isVisible());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    // Every layout has the same fixed size, without a maximize button.
    EXPECT_EQ(w->size(), QSize(781, 558));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Name matching ignores case and spaces, as "VexmoDVD" and "My DVD Ripper" show; names without
// "vexmo" get variant B.
INSTANTIATE_TEST_SUITE_P(
    FourLayouts, StartupLayout,
    ::testing::Values(
        LayoutCase{"vexmo-converter", RunMode::File, BrandVariant::A, 180, {8, 121, 509, 316},
                   {94, 483}, {96, 451}, {88, 90}, {241, 90}, {554, 244, 168, 22}, false},
        LayoutCase{"clipforge", RunMode::File, BrandVariant::B, 220, {12, 89, 530, 395},
                   {422, 66}, {62, 64}, {53, 81}, {206, 81}, {576, 251, 150, 22}, false},
        LayoutCase{"VexmoDVD", RunMode::Dvd, BrandVariant::A, 180, {8, 121, 509, 298},
                   {94, 483}, {96, 429}, {90, 71}, {243, 71}, {554, 244, 168, 22}, true},
        LayoutCase{"My DVD Ripper", RunMode::Dvd, BrandVariant::B, 220, {12, 89, 530, 333},
                   {82, 470}, {62, 64}, {53, 81}, {206, 81}, {576, 251, 150, 22}, true}),
    [](const auto &info) { return std::string(info.param.mode == RunMode::Dvd ? "Dvd" : "File") +
                                  (info.param.variant == BrandVariant::A ? "A" : "B"); });

TEST(Startup, DvdControlsArePlacedInDvdLayouts)
{
    // A variant A DVD name; "dvd" alone gives the variant B placements.
    MainWindow a(QStringLiteral("vexmo dvd"));
    EXPECT_EQ(a->cb_audio->geometry(), QRect(90, 453, 177, 22));
    EXPECT_EQ(a->cb_subtitle->geometry(), QRect(336, 453, 177, 22));
    MainWindow b(QStringLiteral("dvd"));
    EXPECT_EQ(b->cb_audio->geometry(), QRect(400, 61, 148, 22));
    EXPECT_EQ(b->cb_subtitle->geometry(), QRect(596, 61, 144, 22));
}

TEST(Startup, WindowCreationSetsTheEncoderPathAndInitialState)
{
    // With the third argument false, no category or profile is chosen (both are -1). The encoder
    // path is the program folder followed by "register.dat".
    MainWindow w(QStringLiteral("clipforge"), QStringLiteral("/opt/cf/"), false);
    EXPECT_EQ(w->jobRecord.encoderPath, QStringLiteral("/opt/cf/register.dat"));
    EXPECT_EQ(w->jobRecord.workDir, QStringLiteral("/opt/cf/"));
    EXPECT_EQ(w->currentCategory, -1);
    EXPECT_EQ(w->currentProfile, -1);
    EXPECT_TRUE(w->dvdSource.titleMode);
    EXPECT_FALSE(w->converting || w->previewing || w->barDragging || w->previewPaused);
    EXPECT_FALSE(w->pl_main->isVisibleTo(&w.w()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DVD Ripper"));
}

struct CloseCase {
    bool previewing;
    bool converting;
    bool allowed;
    const char *message;
};

class CloseRequest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRequest, IsRefusedWhileWorkIsUnderWay)
{
    const CloseCase &c = GetParam();
    MainWindow w(QStringLiteral("clipforge"));
    w->previewing = c.previewing;
    w->converting = c.converting;
    EXPECT_EQ(w->close(), c.allowed);
    // A refused close leaves the window on show.
    EXPECT_EQ(w->isVisible(), !c.allowed);
    if (c.message)
        EXPECT_EQ(w.recorder.texts("information"), QStringList(QString::fromLatin1(c.message)));
    else
        EXPECT_TRUE(w.recorder.texts("information").isEmpty());
}

// Previewing takes precedence: when both flags are set, only the play message is shown.
INSTANTIATE_TEST_SUITE_P(
    States, CloseRequest,
    ::testing::Values(CloseCase{true, false, false, "Please first stop play!"},
                      CloseCase{true, true, false, "Please first stop play!"},
                      CloseCase{false, true, false, "Please first stop converting!"},
                      CloseCase{false, false, true, nullptr}),
    [](const auto &info) { return std::string(info.param.previewing ? "Previewing" : "") +
                                  (info.param.converting ? "Converting" : "") +
                                  (info.param.allowed ? "Idle" : ""); });

// Each link name is checked for substrings: every listed word found anywhere in the name must also
// be one of its dash-separated parts. For example, "clipforge-mp3" finds {mp3} and splits into
// {clipforge, mp3}.
TEST(Startup, EditionLinkNamesHoldOnlyTheirOwnWords)
{
    // Every link beside the executable, and the words its name must hold.
    const QStringList links = QString::fromLatin1(EDITION_LINKS).split(QLatin1Char(';'));
    const QStringList words = {"ipod", "psp", "iphone", "3gp", "gphone", "mp3", "audio", "avi",
                               "mpeg", "mp4", "mkv", "wmv", "rm", "flv", "dvd", "vexmo"};
    // EDITION_LINKS is a list of exactly 16 names separated by semicolons.
    ASSERT_EQ(links.size(), 16);
    // The plain name is added to the list, and it must hold none of the words.
    for (const QString &link : links + QStringList{QStringLiteral("clipforge")}) {
        QStringList found;
        for (const QString &word : words)
            if (link.toLower().contains(word))
                found << word;
        // A name's own words are the parts after the product name.
        QStringList expected;
        for (const QString &part : link.toLower().split(QLatin1Char('-')))
            if (words.contains(part))
                expected << part;
        if (link.startsWith(QLatin1String("vexmo")))
            expected << QStringLiteral("vexmo");
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        // A vexmo name gets "vexmo" both from its first part and from the prefix rule, so
        // duplicates are removed before the lists are compared.
        expected.removeDuplicates();
        EXPECT_EQ(found, expected) << link.toStdString();
    }
}
