// The DVD ripper's window on DVD-Video folders made at test time: Add DVD
// and Add IFO, the title and chapter lists with their check boxes and
// tracks, the commands refused while a DVD is read, remove and clear.
#include "app/dvd_support.h"
#include "dialogs/dir.h"
#include "dvd/rududiv/rududiv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>

namespace {

const QString cantFind = QStringLiteral("Can't find DVD disc.");
const QString invalidIfo =
    QStringLiteral("The selected IFO File is invalid, please choose another one.");
const QString beingRead = QStringLiteral("Please wait, the DVD is being read!");

const QStringList titleAudio = {"English AC3 2ch 48kHz (0x80)", "German MPEG-1 2ch 48kHz (0xc1)"};

} // namespace

TEST(DvdWindow, AddDvdListsTheTitlesChecksThemAndSelectsTheLongest)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    EXPECT_FALSE(w->lv->isVisible());
    EXPECT_EQ(comboItems(w->cb_audio), QStringList{"No Audio"});
    EXPECT_EQ(comboItems(w->cb_subtitle), QStringList{"No Subtitle"});

    // A cancelled chooser changes nothing.
    w->Skin1Click(QStringLiteral("dvdopen"));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("chooseFolder")),
              QStringList{"Select DVD Directory"});
    EXPECT_FALSE(w->lv->isVisible());
    EXPECT_EQ(w->dvdSource.ifoCount(), 0);

    const QString root = dvdFixture();
    addDvd(w, root);
    EXPECT_TRUE(w->lv->isVisible());
    EXPECT_EQ(w->lv->headerItem()->text(0), QStringLiteral("Title"));
    EXPECT_EQ(listColumn(w, 0), (QStringList{"Title_01", "Title_02"}));
    EXPECT_EQ(listColumn(w, 1), (QStringList{"720x576", "720x576"}));
    EXPECT_EQ(listColumn(w, 2), (QStringList{"00:00:10", "00:00:04"}));
    EXPECT_EQ(listColumn(w, 4), (QStringList{"Ready", "Ready"}));
    for (const QString &size : listColumn(w, 3))
        EXPECT_TRUE(size.endsWith(QStringLiteral("MB"))) << size.toStdString();
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, true}));
    EXPECT_EQ(selectedRows(w), QVector<int>{0});
    // Rows leave room below the text for the underscore of "Title_01",
    // above the grid line.
    EXPECT_GE(w->lv->visualItemRect(w->lv->topLevelItem(0)).height(),
              QFontMetrics(w->lv->font()).height() + 4);
    EXPECT_EQ(comboItems(w->cb_audio), titleAudio);
    EXPECT_EQ(w->cb_audio->currentIndex(), 0);
    EXPECT_EQ(comboItems(w->cb_subtitle), (QStringList{"No Subtitle", "English (0x20)"}));
    EXPECT_EQ(w->cb_subtitle->currentIndex(), 0);
    EXPECT_EQ(w->dvdSource.ifoCount(), 2);
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("information")).isEmpty());

    // The second file's row shows that file's streams: none of audio.
    clickRow(w, 1);
    EXPECT_EQ(selectedRows(w), QVector<int>{1});
    EXPECT_TRUE(comboItems(w->cb_audio).isEmpty());
    EXPECT_EQ(comboItems(w->cb_subtitle),
              (QStringList{"No Subtitle", "French (0x20)", "Spanish (0x21)"}));

    // The VIDEO_TS folder itself gives the same rows.
    addDvd(w, root + QStringLiteral("/VIDEO_TS"));
    EXPECT_EQ(listColumn(w, 0), (QStringList{"Title_01", "Title_02"}));

    // A folder without a DVD: the message, and the former source is gone.
    QTemporaryDir empty;
    addDvd(w, empty.path());
    EXPECT_EQ(w.recorder.texts(QStringLiteral("information")), QStringList{cantFind});
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
    EXPECT_EQ(w->dvdSource.ifoCount(), 0);
    EXPECT_EQ(comboItems(w->cb_audio), QStringList{"No Audio"});
}

TEST(DvdWindow, EachRowKeepsItsTracksAndEachListItsCheckBoxes)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    addDvd(w, dvdFixture());
    ASSERT_EQ(w->lv->topLevelItemCount(), 2);
    // Row 1: the second audio stream and the subtitle.
    pick(w->cb_audio, 1);
    pick(w->cb_subtitle, 1);
    EXPECT_EQ(w->taskRows.at(0).convertInfo.audioCode, QStringLiteral("0xc1"));
    EXPECT_EQ(w->taskRows.at(0).convertInfo.subtitleCode, QStringLiteral("0x20"));
    clickRow(w, 1);
    pick(w->cb_subtitle, 2);
    EXPECT_EQ(w->taskRows.at(1).convertInfo.subtitleCode, QStringLiteral("0x21"));
    pick(w->cb_subtitle, 0);
    EXPECT_EQ(w->taskRows.at(1).convertInfo.subtitleCode, QStringLiteral("0"));
    EXPECT_EQ(w->taskRows.at(1).subtitleChoice, 0);
    clickRow(w, 0);
    EXPECT_EQ(w->cb_audio->currentIndex(), 1);
    EXPECT_EQ(w->cb_subtitle->currentIndex(), 1);
    // The boxes follow the selection however it moves, so that a choice is
    // always one of the selected row's tracks.
    QTest::keyClick(w->lv, Qt::Key_Down);
    EXPECT_EQ(selectedRows(w), QVector<int>{1});
    EXPECT_TRUE(comboItems(w->cb_audio).isEmpty());
    EXPECT_EQ(w->cb_subtitle->count(), 3);
    QTest::keyClick(w->lv, Qt::Key_Up);
    EXPECT_EQ(comboItems(w->cb_audio), titleAudio);
    EXPECT_EQ(w->cb_audio->currentIndex(), 1);

    // Row 2 unchecked, then the chapter list: all its rows checked, the
    // longest (the first title) selected, default tracks.
    clickCheckBox(w, 1);
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, false}));
    EXPECT_EQ(w->dvdSource.titleChecks, (QVector<bool>{true, false}));
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_FALSE(w->dvdSource.titleMode);
    EXPECT_EQ(listColumn(w, 0), (QStringList{"Title_01", "  Chapter_01", "  Chapter_02",
                                             "  Chapter_03", "Title_05", "  Chapter_01"}));
    EXPECT_EQ(listChecks(w), QVector<bool>(6, true));
    EXPECT_EQ(selectedRows(w), QVector<int>{0});
    EXPECT_EQ(w->cb_audio->currentIndex(), 0);
    EXPECT_EQ(w->taskRows.at(0).convertInfo.audioCode, QStringLiteral("0x80"));
    // Unselect ALL from the DVD menu reaches the chapter list.
    w->pop_dvd->findChild<QAction *>(QStringLiteral("MenuItem11"))->trigger();
    EXPECT_EQ(listChecks(w), QVector<bool>(6, false));
    clickCheckBox(w, 4);

    // Back to the titles: their boxes as left, default tracks again.
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_TRUE(w->dvdSource.titleMode);
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, false}));
    EXPECT_EQ(w->taskRows.at(0).convertInfo.audioCode, QStringLiteral("0x80"));
    EXPECT_EQ(w->taskRows.at(0).convertInfo.subtitleCode, QStringLiteral("0"));
    EXPECT_EQ(w->cb_audio->currentIndex(), 0);
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_EQ(listChecks(w), (QVector<bool>{false, false, false, false, true, false}));

    // The switch is refused while a preview plays or a batch runs.
    const struct {
        bool previewing, converting;
        const char *message;
    } guards[] = {{true, true, "Please first stop play!"},
                  {false, true, "Please first stop convert!"}};
    for (const auto &g : guards) {
        w.recorder.clear();
        w->previewing = g.previewing;
        w->converting = g.converting;
        w->Skin1Click(QStringLiteral("chapter"));
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")), QStringList{g.message});
        EXPECT_FALSE(w->dvdSource.titleMode);
    }
    w->previewing = false;
    w->converting = false;
}

TEST(DvdWindow, AddIfoTakesTheValidFilesAndSaysWhenTheFirstIsInvalid)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    const QString videoTs = dvdFixture() + QStringLiteral("/VIDEO_TS");
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("VTS_07_0.IFO"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, '\0'));
    file.close();

    w.recorder.filesToChoose = {videoTs + QStringLiteral("/VTS_02_0.IFO"), bad,
                                videoTs + QStringLiteral("/VTS_01_0.IFO")};
    w->Skin1Click(QStringLiteral("ifoopen"));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("chooseFiles")),
              QStringList{"Add IFO|IFO Files(*.ifo)"});
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("information")).isEmpty());
    EXPECT_EQ(listColumn(w, 0), (QStringList{"Title_01", "Title_02"}));
    EXPECT_EQ(w->taskRows.at(0).convertInfo.audioCode, QStringLiteral("0"));
    EXPECT_EQ(w->taskRows.at(1).convertInfo.audioCode, QStringLiteral("0x80"));
    // The longest row after each file: the first file's only row, then the
    // third file's title: both selected; the first one's tracks shown.
    EXPECT_EQ(selectedRows(w), (QVector<int>{0, 1}));
    EXPECT_TRUE(comboItems(w->cb_audio).isEmpty());
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, true}));

    // A cancelled dialog leaves the list.
    w->Skin1Click(QStringLiteral("ifoopen"));
    EXPECT_EQ(w->lv->topLevelItemCount(), 2);

    // The first file invalid: the message; the rest is not taken.
    w.recorder.filesToChoose = {bad, videoTs + QStringLiteral("/VTS_01_0.IFO")};
    w->Skin1Click(QStringLiteral("ifoopen"));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("information")), QStringList{invalidIfo});
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
    EXPECT_EQ(w->dvdSource.ifoCount(), 1);
}

// While Add DVD searches, the window's events run: the other commands are
// refused and the source being read stays whole.
TEST(DvdWindow, CommandsAreRefusedWhileTheDvdIsRead)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    w->ed_output->setText(QDir::tempPath());
    bool ran = false;
    QTimer::singleShot(0, w.forms.fm_main, [&] {
        ran = true;
        EXPECT_TRUE(w->dvdReading);
        // The list takes no input: a press does not even close the picker.
        w->openPicker(27);
        QTest::mouseClick(w->lv->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        EXPECT_TRUE(w->pl_main->isVisible());
        w->hidePicker();
        addDvd(w, QDir::tempPath());
        w->Skin1Click(QStringLiteral("ifoopen"));
        w->Skin1Click(QStringLiteral("chapter"));
        w->Skin1Click(QStringLiteral("converter"));
        w->checkAllRows(false);
        w->removeSelected();
        w->clearList();
        w->close();
    });
    addDvd(w, dvdFixture());
    EXPECT_TRUE(ran);
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")), QStringList(8, beingRead));
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("chooseFolder")).size() == 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->dvdReading);
    EXPECT_FALSE(w->converting);
    EXPECT_TRUE(w->dvdSource.titleMode);
    EXPECT_EQ(listColumn(w, 0), (QStringList{"Title_01", "Title_02"}));
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, true}));
    EXPECT_EQ(w->dvdSource.ifoCount(), 2);
}

TEST(DvdWindow, RemoveAndClearActOnTheDvdListAndKeepItsTablesAligned)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    w->Skin1Click(QStringLiteral("chapter"));
    addDvd(w, dvdFixture());
    ASSERT_EQ(w->lv->topLevelItemCount(), 6);
    clickRow(w, 5);
    pick(w->cb_subtitle, 2);
    clickCheckBox(w, 4);
    w->lv->clearSelection();
    w->lv->topLevelItem(1)->setSelected(true);
    w->lv->topLevelItem(2)->setSelected(true);
    w->removeSelected();
    EXPECT_EQ(listColumn(w, 0),
              (QStringList{"Title_01", "  Chapter_03", "Title_05", "  Chapter_01"}));
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, true, false, true}));
    EXPECT_EQ(w->taskRows.at(3).convertInfo.subtitleCode, QStringLiteral("0x21"));
    clickRow(w, 3);
    EXPECT_EQ(w->cb_subtitle->currentIndex(), 2);
    EXPECT_TRUE(comboItems(w->cb_audio).isEmpty());
    clickRow(w, 1);
    EXPECT_EQ(comboItems(w->cb_audio), titleAudio);

    // The titles and back: the chapters removed stay out, the boxes stay.
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_EQ(w->lv->topLevelItemCount(), 2);
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_EQ(listColumn(w, 0),
              (QStringList{"Title_01", "  Chapter_03", "Title_05", "  Chapter_01"}));
    EXPECT_EQ(listChecks(w), (QVector<bool>{true, true, false, true}));

    // Clear forgets the source: the other list is empty too.
    w.recorder.confirmAnswer = true;
    w->clearList();
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
    EXPECT_EQ(w->dvdSource.ifoCount(), 0);
    EXPECT_EQ(comboItems(w->cb_audio), QStringList{"No Audio"});
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
}

// libmpv brings libdvdread into the window's process, and libdvdread
// exports ifoOpen too: the window's calls must reach librududiv.so's.
TEST(DvdWindow, TheWindowCallsLibrududivsIfoFunctions)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    addDvd(w, dvdFixture());
    ASSERT_EQ(w->lv->topLevelItemCount(), 2);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("libdvdread")) << "libdvdread is not in the process";
    for (void *function : {reinterpret_cast<void *>(&ifoOpen), dlsym(RTLD_DEFAULT, "ifoOpen"),
                           dlsym(RTLD_DEFAULT, "ifoClose")}) {
        Dl_info info = {};
        ASSERT_NE(dladdr(function, &info), 0);
        EXPECT_TRUE(QByteArray(info.dli_fname).endsWith("/librududiv.so")) << info.dli_fname;
    }
}
