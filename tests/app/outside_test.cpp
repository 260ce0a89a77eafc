// Sources from outside the window's dialogs, in the real window with the
// real encoder program and real clips: files and folders dropped onto the
// window, and the files named on the command line at start.
#include "app/dvd_support.h"
#include "app/main_fixture.h"
#include "common/files.h"
#include "common/media.h"
#include "dialogs/dir.h"
#include "engine/estimate.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class OutsideSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("more")));
    }
    QString clip(const QString &name)
    {
        const QString path = dir.filePath(name);
        ClipRecipe recipe;
        recipe.seconds = 1.0;
        EXPECT_TRUE(makeClip(path, recipe)) << path.toStdString();
        return path;
    }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    // The rows as the list shows them, with each row's source record.
    static QStringList rows(const MainWindow &w)
    {
        QStringList result;
        for (int i = 0; i < w->lv->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << w->lv->topLevelItem(i)->text(c);
            const Toriginalinfo &s = w->taskRows.at(i).source;
            cells << s.sourcePath << s.frameSize << s.durationText << s.videoRate << s.audioRate;
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }

    // Drags `urls` over the window; true when it would take them.
    static bool dragEnter(MainWindow &w, const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 250), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&w.w(), &enter);
        return enter.isAccepted();
    }

    // Drags `urls` onto the window and drops them there, then lets the events
    // run; true when the window took the drop.
    static bool drop(MainWindow &w, const QList<QUrl> &urls)
    {
        dragEnter(w, urls);
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(200, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.w(), &event);
        QTest::qWait(50);
        return event.isAccepted();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(OutsideSources, ADropOfTwoFilesAndAFolderGivesTheRowsOfAddFilesAndAddFolder)
{
    const QString a = clip(QStringLiteral("a_clip.mp4"));
    const QString b = clip(QStringLiteral("b.mkv"));
    clip(QStringLiteral("more/c.avi"));
    clip(QStringLiteral("more/d.mkv")); // not an extension of the folder scan
    const QString folder = dir.filePath(QStringLiteral("more"));

    // What Add Files and Add Folder give.
    MainWindow added(QStringLiteral("clipforge"));
    added.recorder.filesToChoose = {a, b};
    added->Skin1Click(QStringLiteral("openfiles"));
    QTimer::singleShot(0, added.forms.fm_dir, [&] {
        added.forms.fm_dir->selectPath(folder);
        added.forms.fm_dir->btn_ok->click();
    });
    added->Skin1Click(QStringLiteral("openfolder"));
    ASSERT_EQ(added->lv->topLevelItemCount(), 3);

    MainWindow dropped(QStringLiteral("clipforge"));
    const QList<QUrl> urls = {url(QStringLiteral("a_clip.mp4")), url(QStringLiteral("more")),
                              url(QStringLiteral("b.mkv"))};
    EXPECT_TRUE(dragEnter(dropped, urls));
    EXPECT_FALSE(dropped->lv->isVisible());
    EXPECT_TRUE(drop(dropped, urls));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped->lv->topLevelItemCount() == 3; }, 30000));
    EXPECT_EQ(rows(dropped), rows(added));
    EXPECT_TRUE(dropped->lv->isVisible());
    EXPECT_TRUE(dropped->lv->topLevelItem(0)->isSelected());
    EXPECT_TRUE(dropped.recorder.calls.isEmpty());
}

TEST_F(OutsideSources, ADropIsRefusedWhileConverting)
{
    const QString a = clip(QStringLiteral("a.mp4"));
    MainWindow w(QStringLiteral("clipforge"));
    w->converting = true;
    EXPECT_TRUE(drop(w, {QUrl::fromLocalFile(a), url(QStringLiteral("more"))}));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList(QStringLiteral("Please first stop convert!")));
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
    w->converting = false;
}

TEST_F(OutsideSources, WhatTheWindowTakesFromADrag)
{
    clip(QStringLiteral("a.mp4"));
    QFile ifo(dir.filePath(QStringLiteral("more/VIDEO_TS.IFO")));
    ASSERT_TRUE(ifo.open(QIODevice::WriteOnly));
    ifo.close();
    const QUrl web(QStringLiteral("https://example.com/a.mp4"));
    const struct {
        const char *edition;
        QList<QUrl> urls;
        bool taken;
        int rows;
    } cases[] = {
        {"clipforge", {url(QStringLiteral("a.mp4"))}, true, 1},
        // The folder scan passes over an IFO file.
        {"clipforge", {url(QStringLiteral("more"))}, true, 0},
        {"clipforge", {web}, false, 0},
        {"clipforge", {}, false, 0},
        // DVD mode takes folders and IFO files; what they give is the
        // DvdSources test's.
        {"clipforge-dvd", {url(QStringLiteral("more"))}, true, 0},
        {"clipforge-dvd", {url(QStringLiteral("more/VIDEO_TS.IFO"))}, true, 0},
        {"clipforge-dvd", {url(QStringLiteral("a.mp4")), web}, false, 0},
    };
    for (const auto &c : cases) {
        MainWindow w(QLatin1String(c.edition));
        EXPECT_EQ(dragEnter(w, c.urls), c.taken) << c.edition;
        EXPECT_EQ(drop(w, c.urls), c.taken) << c.edition;
        (void)QTest::qWaitFor([&] { return w->lv->topLevelItemCount() == c.rows; }, 10000);
        QTest::qWait(100);
        EXPECT_EQ(w->lv->topLevelItemCount(), c.rows) << c.edition;
        if (w->runMode == RunMode::File) {
            EXPECT_TRUE(w.recorder.calls.isEmpty()) << c.edition;
        }
    }
}

// In the DVD ripper a dropped folder is searched as Add DVD searches the
// folder it is given, dropped IFO files are loaded as Add IFO loads chosen
// ones, and a path named at start is searched as a dropped folder.
TEST_F(OutsideSources, DvdSourcesFromADropAndFromTheStart)
{
    const QString disc = dvdFixture();
    QFile ifo(dir.filePath(QStringLiteral("more/VIDEO_TS.IFO")));
    ASSERT_TRUE(ifo.open(QIODevice::WriteOnly));
    ifo.close();
    const struct {
        const char *what;
        QList<QUrl> urls;
        bool rows;
        const char *message;
    } cases[] = {
        {"a disc's folder", {QUrl::fromLocalFile(disc)}, true, nullptr},
        {"its title-set files",
         {QUrl::fromLocalFile(disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO")),
          QUrl::fromLocalFile(disc + QStringLiteral("/VIDEO_TS/VTS_02_0.IFO"))},
         true,
         nullptr},
        {"a folder without a disc", {url(QStringLiteral("more"))}, false, "Can't find DVD disc."},
        {"an IFO file without titles",
         {url(QStringLiteral("more/VIDEO_TS.IFO"))},
         false,
         "The selected IFO File is invalid, please choose another one."},
    };
    for (const auto &c : cases) {
        MainWindow w(QStringLiteral("clipforge-dvd"));
        EXPECT_TRUE(drop(w, c.urls)) << c.what;
        (void)QTest::qWaitFor(
            [&] { return w->lv->topLevelItemCount() > 0 || !w.recorder.calls.isEmpty(); }, 10000);
        EXPECT_EQ(w->lv->topLevelItemCount() > 0, c.rows) << c.what;
        if (c.message) {
            EXPECT_EQ(w.recorder.texts(QStringLiteral("information")),
                      QStringList(QString::fromLatin1(c.message)))
                << c.what;
        } else {
            EXPECT_TRUE(w.recorder.calls.isEmpty()) << c.what;
        }
    }

    {
        // One IFO file named at start is loaded as Add IFO loads it.
        MainWindow fromIfo(QStringLiteral("clipforge-dvd"));
        fromIfo->addStartArguments({disc + QStringLiteral("/VIDEO_TS/VTS_02_0.IFO")});
        EXPECT_GT(fromIfo->lv->topLevelItemCount(), 0);
        EXPECT_TRUE(fromIfo.recorder.calls.isEmpty());
    }
    MainWindow ripper(QStringLiteral("clipforge-dvd"));
    ripper->addStartArguments({disc});
    EXPECT_GT(ripper->lv->topLevelItemCount(), 0);
    EXPECT_TRUE(ripper.recorder.calls.isEmpty());
    // A drop while a batch converts is refused as Add DVD is.
    ripper.recorder.clear();
    ripper->converting = true;
    const int rows = ripper->lv->topLevelItemCount();
    EXPECT_TRUE(drop(ripper, {url(QStringLiteral("more"))}));
    (void)QTest::qWaitFor([&] { return !ripper.recorder.calls.isEmpty(); }, 10000);
    EXPECT_EQ(ripper.recorder.texts(QStringLiteral("warning")),
              QStringList(QStringLiteral("Please first stop convert!")));
    EXPECT_EQ(ripper->lv->topLevelItemCount(), rows);
    ripper->converting = false;
}

TEST_F(OutsideSources, StartArgumentsAreAddedAsAddFilesAddsThemAfterTheSettings)
{
    ScopedConfigHome home;
    const QString a = clip(QStringLiteral("a.mp4"));
    clip(QStringLiteral("b.mkv"));
    {
        // The last run chose profile 2.
        MainWindow last(QStringLiteral("clipforge"));
        last->currentProfile = 2;
        last->loadProfile(2);
        ASSERT_TRUE(last->close());
    }
    MainWindow w(QStringLiteral("clipforge"));
    ASSERT_EQ(w->loadedProfile, 2);
    // Relative names are taken from the folder the program started in; a
    // missing file is left out as Add Files leaves it out.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    w->addStartArguments({a, QStringLiteral("b.mkv"), QStringLiteral("gone.mp4")});
    QDir::setCurrent(started);
    ASSERT_EQ(w->lv->topLevelItemCount(), 2);
    EXPECT_TRUE(w->lv->isVisible());
    EXPECT_EQ(w->taskRows.at(0).source.sourcePath, a);
    EXPECT_EQ(w->taskRows.at(1).source.sourcePath, dir.filePath(QStringLiteral("b.mkv")));
    EXPECT_TRUE(w->lv->topLevelItem(0)->isSelected());
    // The estimate is the loaded profile's.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(w->taskRows.at(row).cells[OutputSizeColumn],
                  outputSizeText(w->qualityChoices(), w->taskRows.at(row).source));

    // Without arguments nothing changes, in either mode.
    MainWindow plain(QStringLiteral("clipforge"));
    plain->addStartArguments({});
    MainWindow ripper(QStringLiteral("clipforge-dvd"));
    ripper->addStartArguments({});
    for (MainWindow *window : {&plain, &ripper}) {
        EXPECT_EQ((*window)->lv->topLevelItemCount(), 0);
        EXPECT_FALSE((*window)->lv->isVisible());
        EXPECT_TRUE(window->recorder.calls.isEmpty());
    }
}
