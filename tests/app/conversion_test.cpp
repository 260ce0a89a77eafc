// File conversion from end to end with the real main window, the real
// encoder program and real clips: add files, pick a profile, convert, stop.
#include "app/main_fixture.h"
#include "common/fake_encoder.h"
#include "common/media.h"
#include "dialogs/dir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Selects the item whose text matches `text` exactly; a missing item fails the test instead of
// passing -1 to setCurrentIndex.
void selectItem(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

class Conversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clips go into one temporary folder and outputs into a "converted" folder inside another,
        // which the window is given as its output folder.
        ASSERT_TRUE(sources.isValid() && out.isValid());
        outFolder = out.path() + QStringLiteral("/converted");
    }

    // Writes a clip of `seconds` with MPEG-4 video and MP3 audio into the sources folder and
    // returns its path; a failed write is reported, but the path is still returned.
    QString clip(const QString &name, double seconds = 2.0)
    {
        const QString path = sources.filePath(name);
        ClipRecipe recipe;
        recipe.seconds = seconds;
        recipe.codecArgs = {"-c:v", "mpeg4", "-c:a", "libmp3lame"};
        EXPECT_TRUE(makeClip(path, recipe)) << path.toStdString();
        return path;
    }

    // Starts the file converter with profile 2 ("AVI-DivX Movie(*.avi)"),
    // 320x240, "Normal" video, "High quality" audio and `channel`.
    void prepare(MainWindow &w, const QStringList &files, const QString &channel = "Stereo")
    {
        // Both the current and the loaded profile are set, so the choices below apply to profile
        // 2.
        w->currentProfile = 2;
        w->loadProfile(2);
        selectItem(w->cb_size, QStringLiteral("320x240"));
        w->cb_videobitrate->setCurrentIndex(2);
        w->cb_audiobitrate->setCurrentIndex(1);
        selectItem(w->cb_channel, channel);
        w->ed_output->setText(outFolder);
        w.recorder.filesToChoose = files;
        // openfiles takes `files` from the recorder's filesToChoose, and every file must become a
        // row.
        w->Skin1Click(QStringLiteral("openfiles"));
        ASSERT_EQ(w->lv->topLevelItemCount(), files.size());
    }

    bool convert(MainWindow &w, int ms = 60000)
    {
        // Starts the batch and waits up to `ms` for converting to become false; a false result
        // means the batch did not end in time.
        w->Skin1Click(QStringLiteral("converter"));
        return QTest::qWaitFor([&] { return !w->converting; }, ms);
    }

    QTemporaryDir sources;
    QTemporaryDir out;
    QString outFolder;
};

} // namespace

TEST_F(Conversion, TwoFilesBecomeFilesOfTheChosenProfileAndNothingIsOverwritten)
{
    MainWindow w(QStringLiteral("clipforge"));
    const QString a = clip(QStringLiteral("first clip.mp4"));
    const QString b = clip(QStringLiteral("-second ünïcode.avi"));
    prepare(w, {a, b}, QStringLiteral("Mono"));
    EXPECT_TRUE(w->lv->isVisible());
    // The caption drops the extension, and the time column shows the two-second clip as
    // "00:00:02".
    EXPECT_EQ(w->lv->topLevelItem(0)->text(0), QStringLiteral("first clip"));
    EXPECT_EQ(w->lv->topLevelItem(1)->text(1), QStringLiteral("320x240"));
    EXPECT_EQ(w->lv->topLevelItem(1)->text(2), QStringLiteral("00:00:02"));
    EXPECT_TRUE(w->lv->topLevelItem(0)->text(3).endsWith(QStringLiteral("MB")));
    // Rows that were just added read "Status" until a batch runs.
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Status", "Status"}));

    ASSERT_TRUE(convert(w));
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Finish", "Finish"}));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    // The outputs keep each source's base name, here with a leading dash and non-ASCII letters,
    // and take the profile's .avi extension.
    const QString outA = outFolder + QStringLiteral("/first clip.avi");
    const QString outB = outFolder + QStringLiteral("/-second ünïcode.avi");
    for (const QString &file : {outA, outB}) {
        const QJsonObject probe = ffprobe(file);
        ASSERT_FALSE(probe.isEmpty()) << file.toStdString();
        const QJsonObject video = firstStream(probe, QStringLiteral("video"));
        const QJsonObject audio = firstStream(probe, QStringLiteral("audio"));
        // ffprobe checks each output for 320x240 video, 44100 Hz audio and one channel for "Mono".
        EXPECT_EQ(video.value("width").toInt(), 320);
        EXPECT_EQ(video.value("height").toInt(), 240);
        EXPECT_EQ(audio.value("sample_rate").toString(), QStringLiteral("44100"));
        EXPECT_EQ(audio.value("channels").toInt(), 1);
        EXPECT_TRUE(decodesCleanly(file));
    }

    // A second batch writes new names beside the first outputs.
    const QDateTime before = QFileInfo(outA).lastModified();
    const qint64 size = QFileInfo(outA).size();
    // More than a second passes before the second batch, so a rewrite of outA would show in its
    // modification time even where times are kept in whole seconds.
    QTest::qWait(1100);
    ASSERT_TRUE(convert(w));
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Finish", "Finish"}));
    // The second run takes the suffix "_1", while the first outputs keep their time and size.
    EXPECT_TRUE(QFileInfo::exists(outFolder + QStringLiteral("/first clip_1.avi")));
    EXPECT_TRUE(QFileInfo::exists(outFolder + QStringLiteral("/-second ünïcode_1.avi")));
    EXPECT_EQ(QFileInfo(outA).lastModified(), before);
    EXPECT_EQ(QFileInfo(outA).size(), size);
    // outputFolder holds the folder text with a trailing slash.
    EXPECT_EQ(w->outputFolder, outFolder + QLatin1Char('/'));
}

TEST_F(Conversion, StopDuringTheSecondOfThreeRows)
{
    MainWindow w(QStringLiteral("clipforge"));
    const QString a = clip(QStringLiteral("a.mp4"), 1.0);
    // The 30-second middle clip leaves time to stop while row 1 is converting.
    const QString b = clip(QStringLiteral("b.mp4"), 30.0);
    const QString c = clip(QStringLiteral("c.mp4"), 1.0);
    prepare(w, {a, b, c});
    // With finishAction 1, a batch that ends normally opens the output folder, as a later test
    // shows, so no openFolder call after the stop proves the batch did not end that way.
    w->finishAction = 1;
    w->Skin1Click(QStringLiteral("converter"));
    // Waits until the second job (index 1) has a running encoder process.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentJob == 1 && w->runner.process.pid > 0; }, 60000));
    // A status ending in "%" shows that progress for row 1 has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lv->topLevelItem(1)->text(4).endsWith('%'); }, 30000));
    w->Skin1Click(QStringLiteral("stopconverter"));
    EXPECT_FALSE(w->converting);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    // converting is false right after the stop, but the encoder process may end later, so its end
    // is waited for here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->runner.process.pid <= 0; }, 10000));
    QTest::qWait(200);
    // Every row read "Ready" when the batch started; the third keeps it.
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Finish", "Stop", "Ready"}));
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("openFolder")).isEmpty());
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("shutdown")).isEmpty());
    // No process still mentions the output folder, so the stopped encoder left nothing running.
    EXPECT_TRUE(processesMentioning(outFolder).isEmpty());
    // A stop with nothing running does nothing.
    w->Skin1Click(QStringLiteral("stopconverter"));
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Finish", "Stop", "Ready"}));
}

TEST_F(Conversion, ASourceDeletedAfterItWasAddedFailsAndTheOthersFinish)
{
    MainWindow w(QStringLiteral("clipforge"));
    const QString a = clip(QStringLiteral("a.mp4"), 1.0);
    const QString b = clip(QStringLiteral("b.mp4"), 1.0);
    const QString c = clip(QStringLiteral("c.mp4"), 1.0);
    prepare(w, {a, b, c});
    w->finishAction = 1;
    // b is removed after it was probed and added, so only its job can fail.
    ASSERT_TRUE(QFile::remove(b));
    ASSERT_TRUE(convert(w));
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Finish", "Failed", "Finish"}));
    // The batch ended normally: the finish action opened the folder.
    EXPECT_EQ(w.recorder.texts(QStringLiteral("openFolder")),
              QStringList(outFolder + QLatin1Char('/')));
}

TEST_F(Conversion, GuardsAndAnEmptyOutputFolder)
{
    MainWindow w(QStringLiteral("clipforge"));
    // Convert with an empty list does nothing and says nothing.
    w->Skin1Click(QStringLiteral("converter"));
    EXPECT_FALSE(w->converting);
    EXPECT_TRUE(w.recorder.calls.isEmpty());

    const QString a = clip(QStringLiteral("a.mp4"), 1.0);
    prepare(w, {a});
    w.recorder.clear();
    // An empty output folder is refused with a warning before any job starts.
    w->ed_output->setText(QString());
    w->Skin1Click(QStringLiteral("converter"));
    EXPECT_FALSE(w->converting);
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList(QStringLiteral("Please choose an output folder first!")));

    // Each guard sets the window's flags directly; the command must warn with the given text and
    // leave the single row in place. The rows with both flags set show that playing is checked
    // before converting.
    struct Guard {
        bool previewing;
        bool converting;
        const char *command;
        const char *message;
    } guards[] = {
        {true, false, "converter", "Please first stop play!"},
        {false, true, "converter", "Please first stop convert!"},
        {true, true, "remove", "Please first stop play!"},
        {false, true, "remove", "Please first stop convert!"},
        {true, false, "clear", "Please first stop play!"},
        {false, true, "clear", "Please first stop convert!"},
        {false, true, "openfiles", "Please first stop convert!"},
        {false, true, "openfolder", "Please first stop convert!"},
    };
    for (const Guard &g : guards) {
        w.recorder.clear();
        w->previewing = g.previewing;
        w->converting = g.converting;
        w->Skin1Click(QString::fromLatin1(g.command));
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")), QStringList(QString::fromLatin1(g.message)))
            << g.command;
        EXPECT_EQ(w->lv->topLevelItemCount(), 1) << g.command;
    }
    // Both flags are reset so the window ends the test idle.
    w->previewing = false;
    w->converting = false;
}

TEST_F(Conversion, ClearAsksFirstAndRemoveKeepsRecordsAligned)
{
    MainWindow w(QStringLiteral("clipforge"));
    QStringList files;
    for (const char *name : {"r0.mp4", "r1.mp4", "r2.mp4", "r3.mp4", "r4.mp4"})
        files << clip(QString::fromLatin1(name), 1.0);
    prepare(w, files);
    // After an add, the first row is selected.
    EXPECT_TRUE(w->lv->topLevelItem(0)->isSelected());
    w->lv->clearSelection();
    w->lv->topLevelItem(1)->setSelected(true);
    w->lv->topLevelItem(3)->setSelected(true);
    w->Skin1Click(QStringLiteral("remove"));
    ASSERT_EQ(w->lv->topLevelItemCount(), 3);
    // Rows 1 and 3 are gone, so the list shows r0, r2 and r4, and each row's source record still
    // names its own file.
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("r%1").arg(i * 2);
        EXPECT_EQ(w->lv->topLevelItem(i)->text(0), name);
        EXPECT_TRUE(w->taskRows.at(i).source.sourcePath.endsWith(name + QStringLiteral(".mp4")));
    }
    // The deletions happened at index 1 and then at index 2, so the row at 2 is selected.
    EXPECT_TRUE(w->lv->topLevelItem(2)->isSelected());

    w.recorder.clear();
    // Refusing the confirmation keeps all three rows; accepting it empties the list but deletes no
    // file from disk.
    w.recorder.confirmAnswer = false;
    w->Skin1Click(QStringLiteral("clear"));
    EXPECT_EQ(w->lv->topLevelItemCount(), 3);
    EXPECT_EQ(w.recorder.texts(QStringLiteral("confirm")),
              QStringList(QStringLiteral("Are you sure to remove all the files from filelist?\n"
                                         "Not delete from your computer.")));
    w.recorder.confirmAnswer = true;
    w->Skin1Click(QStringLiteral("clear"));
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(Conversion, AddFolderTakesItsListedExtensionsOnlyAndUnreadableFilesAreLeftOut)
{
    MainWindow w(QStringLiteral("clipforge"));
    // The scan takes "A.AVI" (the extension's case is ignored), "broken.mpg" and the folder
    // "sub.avi"; the extensions of "b.Mkv" and "c.txt" are not in the scan's list. Only A passes
    // the probe.
    clip(QStringLiteral("A.AVI"), 1.0);
    clip(QStringLiteral("b.Mkv"), 1.0);
    QFile text(sources.filePath(QStringLiteral("c.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not media");
    text.close();
    QFile fake(sources.filePath(QStringLiteral("broken.mpg")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not media either");
    fake.close();
    QDir(sources.path()).mkdir(QStringLiteral("sub.avi"));

    // Queued with a zero delay, the lambda runs from the event loop during openfolder, picking the
    // sources folder and pressing OK in the directory dialog.
    QTimer::singleShot(0, w.forms.fm_dir, [&] {
        w.forms.fm_dir->selectPath(sources.path());
        w.forms.fm_dir->btn_ok->click();
    });
    w->Skin1Click(QStringLiteral("openfolder"));
    EXPECT_EQ(w.forms.fm_dir->windowTitle(), QStringLiteral("File Directory"));
    ASSERT_EQ(w->lv->topLevelItemCount(), 1);
    EXPECT_EQ(w->lv->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_TRUE(w->lv->topLevelItem(0)->isSelected());
    // The entries the scan took and the probe could not describe are named
    // in one message, with why; the others were never candidates.
    ASSERT_EQ(w.recorder.calls.size(), 1);
    EXPECT_EQ(w.recorder.calls[0].kind, QStringLiteral("warning"));
    QStringList lines = w.recorder.calls[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << w.recorder.calls[0].text.toStdString();
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("These 2 files were not added:"));
    // The reason lines are sorted so the check does not depend on the order in which the scan met
    // the entries.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"broken.mpg: not a media file", "sub.avi: a folder"}));
}

// The "Output Size" column: exact sizes for the choices, recomputed for
// every row when a choice changes, also during a batch, whose progress stays
// on the row being converted and whose next job takes the new choice.
TEST_F(Conversion, ChangingTheQualityRecomputesEveryRowsSize)
{
    MainWindow w(QStringLiteral("clipforge"));
    prepare(w, {clip(QStringLiteral("a.mp4"), 3.0), clip(QStringLiteral("b.mp4"), 6.0)});
    // 320x240, "Normal" video (240 x 3.33 = 799) and "High quality" audio
    // (192): 991 kb/s.
    EXPECT_EQ(w->lv->topLevelItem(0)->text(3), QStringLiteral("0.35MB"));
    // Worked example: 6 s at 991 kb/s is 5946000 bits, or 743250 bytes, which is 0.709 of 1048576
    // bytes and reads "0.71MB"; the 3 s row gives 371625 bytes, 0.354, which reads "0.35MB".
    EXPECT_EQ(w->lv->topLevelItem(1)->text(3), QStringLiteral("0.71MB"));
    // "Higher quality" video: 240 x 6.25 = 1500, so 1692 kb/s.
    w->cb_videobitrate->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the test emits it to run the window's reaction
    // to a user's choice.
    emit w->cb_videobitrate->activated(0);
    EXPECT_EQ(w->lv->topLevelItem(0)->text(3), QStringLiteral("0.61MB"));
    EXPECT_EQ(w->lv->topLevelItem(1)->text(3), QStringLiteral("1.21MB"));
    // Mono changes no size; "Lower Quliay" audio (32) does: 1532 kb/s.
    w->cb_channel->setCurrentIndex(0);
    emit w->cb_channel->activated(0);
    EXPECT_EQ(w->lv->topLevelItem(1)->text(3), QStringLiteral("1.21MB"));
    w->cb_audiobitrate->setCurrentIndex(4);
    emit w->cb_audiobitrate->activated(4);
    // At 1532 kb/s, 3 s give 574500 bytes (0.548 of 1048576) and 6 s give 1.096.
    EXPECT_EQ(w->lv->topLevelItem(0)->text(3), QStringLiteral("0.55MB"));
    EXPECT_EQ(w->lv->topLevelItem(1)->text(3), QStringLiteral("1.10MB"));

    // During a batch: the first row converts while the video quality goes
    // back to "Normal".
    w->Skin1Click(QStringLiteral("converter"));
    ASSERT_TRUE(w->converting);
    // The first job was built before the change, at 1500 kb/s, which is written as 1500000 bits
    // per second.
    EXPECT_EQ(w->runner.job.videoRateOpt, QStringLiteral(" -r 25 -b 1500000"));
    w->cb_videobitrate->setCurrentIndex(2);
    emit w->cb_videobitrate->activated(2);
    // Normal video with the lowest audio makes 831 kb/s, which gives 0.297 and 0.594 of 1048576
    // bytes for 3 s and 6 s.
    EXPECT_EQ(w->lv->topLevelItem(0)->text(3), QStringLiteral("0.30MB"));
    EXPECT_EQ(w->lv->topLevelItem(1)->text(3), QStringLiteral("0.59MB"));
    // The batch is still on job 0, so the sizes changed while that job was running.
    EXPECT_EQ(w->currentJob, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->converting; }, 60000));
    EXPECT_EQ(listStatuses(w.w()), QStringList({"Finish", "Finish"}));
    // The second job was built after the change.
    EXPECT_EQ(w->runner.job.videoRateOpt, QStringLiteral(" -r 25 -b 799000"));
    EXPECT_EQ(w->lv->topLevelItem(1)->text(3), QStringLiteral("0.59MB"));
}
