/*
 * Checks which picture files the profile picker reads from the program folder, and in what order.
 * A pictures::ReadLog records every read while it lives, and relativeTo turns the logged paths
 * into names under a given folder. Each test starts the real window through MainWindow, then acts
 * on it (the first show, opening the picker, pointing, showing a name, loading a profile) and
 * compares the reads. PartialFolder builds a program folder of links with chosen pictures left
 * out. The tests then check the error text the recording desktop holds and what the window keeps
 * after the failed read.
 */
#include "app/main_fixture.h"
#include "app/skin.h"
#include "profiles/pictures/images.h"
#include "profiles/qualityboxes.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The real program folder, ending in a separator; the ReadLog paths are made relative to it.
const QString programFolder = QStringLiteral(PROGRAM_DIR);

// A program folder whose data files link to the real ones, without the
// pictures named in `missing`.
class PartialFolder
{
public:
    // Links the three data files, then every path that pictures::allPicturePaths lists except
    // those in missing. The subfolders are made first, because a link needs its parent folder to
    // exist. The folder and its links last as long as this object.
    explicit PartialFolder(const QStringList &missing)
    {
        for (const char *name : {"skn.skn", "profiles.pop", "register.dat"})
            QFile::link(programFolder + QLatin1String(name), path() + QLatin1String(name));
        for (const QString &relative : pictures::allPicturePaths()) {
            if (missing.contains(relative))
                continue;
            const QString target = path() + relative;
            QDir().mkpath(QFileInfo(target).path());
            QFile::link(programFolder + relative, target);
        }
    }
    // Ends with a slash, so a relative name can be appended directly, as MainWindow's
    // programFolder argument expects.
    QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
};

// The error text the recorder holds when the picture at fullPath can't be opened.
QString cannotOpen(const QString &fullPath)
{
    return QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(fullPath);
}

// Sends a move with no button held, at a point in the image's own coordinates and at the matching
// global point; the default 5,5 lies inside every picker image.
void pointAt(QWidget *image, QPoint at = QPoint(5, 5))
{
    QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(image, &move);
}

// Null when no child of the window has that object name.
QLabel *image(const MainWindow &w, const QString &name)
{
    return w->findChild<QLabel *>(name);
}

} // namespace

TEST(PickerPictures, FirstShowLoadsEveryNormalButtonInOrder)
{
    // Made before the window, so that it holds the reads of the first show.
    pictures::ReadLog log;
    MainWindow w(QStringLiteral("clipforge"));
    QStringList expected;
    // Buttons 1 to 132 each read their normal picture, in number order, before any other read;
    // reads after the 132nd are allowed.
    for (int n = 1; n <= 132; ++n)
        expected << QStringLiteral("images/sub/general/%1.bmp").arg(n);
    ASSERT_GE(log.paths.size(), 132);
    EXPECT_EQ(log.relativeTo(programFolder).mid(0, 132), expected);
    // Every button shows its picture at its own size, from its top-left corner.
    for (int n : {1, 13, 45, 101, 132}) {
        QLabel *button = image(w, QStringLiteral("btim_%1").arg(n));
        EXPECT_EQ(button->pixmap().size(), button->size()) << n;
        EXPECT_EQ(button->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

TEST(PickerPictures, EachStepReadsItsFilesAfresh)
{
    MainWindow w(QStringLiteral("clipforge"));
    // One action and the exact reads it must cause, nothing more or less.
    struct Step {
        std::function<void()> act;
        QStringList reads;
    };
    // A first start shows category 1 and highlights profile 1, the saved
    // defaults: the first steps put those back to normal.
    ASSERT_EQ(w->currentCategory, 1);
    ASSERT_EQ(w->currentProfile, 1);
    // Pointing at button 8 first reads general/1, the reset of profile 1 highlighted at start, and
    // then move/8. A reset always comes before the new highlight.
    const std::vector<Step> steps = {
        {[&] { w->openPicker(8); },
         {"images/main/general/img_video1.bmp", "images/main/move/img_video1.bmp"}},
        {[&] { pointAt(image(w, "btim_8")); }, {"images/sub/general/1.bmp", "images/sub/move/8.bmp"}},
        {[&] { pointAt(image(w, "btim_9")); },
         {"images/sub/general/8.bmp", "images/sub/move/9.bmp"}},
        // Moving within one button reads nothing.
        {[&] {
             pointAt(image(w, "btim_9"), QPoint(30, 20));
             pointAt(image(w, "btim_9"), QPoint(200, 30));
         },
         {}},
        // Inert buttons do not react.
        {[&] { pointAt(image(w, "btim_13")); }, {}},
        {[&] { pointAt(image(w, "img_audio1")); },
         {"images/main/general/img_video1.bmp", "images/main/move/img_audio1.bmp"}},
        {[&] { pointAt(image(w, "img_audio1"), QPoint(40, 10)); }, {}},
        {[&] {
             // With category 12 current, showing a name reads only that category's header picture,
             // main/12.bmp; with category -1 it reads none.
             w->currentCategory = 12;
             w->showProfileName(91);
         },
         {"images/main/12.bmp"}},
        {[&] {
             w->currentCategory = 14;
             w->showProfileName(91);
         },
         {"images/main/14.bmp"}},
        {[&] {
             w->currentCategory = -1;
             w->showProfileName(91);
         },
         {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // A fresh log for each step keeps the reads of earlier steps out of the comparison.
        pictures::ReadLog log;
        steps[i].act();
        EXPECT_EQ(log.relativeTo(programFolder), steps[i].reads) << "step " << i;
    }
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

TEST(PickerPictures, AMissingButtonPictureEndsTheFirstShowPass)
{
    // With picture 5 gone, the first show reads 1 to 5 and stops at the failed one, so 6 is never
    // read. One error is recorded and the window is still shown.
    PartialFolder folder({QStringLiteral("images/sub/general/5.bmp")});
    pictures::ReadLog log;
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    const QStringList reads = log.relativeTo(folder.path());
    EXPECT_EQ(reads.mid(0, 5), (QStringList{"images/sub/general/1.bmp", "images/sub/general/2.bmp",
                                            "images/sub/general/3.bmp", "images/sub/general/4.bmp",
                                            "images/sub/general/5.bmp"}));
    EXPECT_FALSE(reads.contains(QStringLiteral("images/sub/general/6.bmp")));
    EXPECT_EQ(w.recorder.texts("error"),
              QStringList{cannotOpen(folder.path() + "images/sub/general/5.bmp")});
    EXPECT_TRUE(w->isVisible());
}

TEST(PickerPictures, AMissingHighlightEndsThePointingStep)
{
    PartialFolder folder({QStringLiteral("images/sub/move/9.bmp"),
                          QStringLiteral("images/main/move/img_ipod.bmp")});
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    ASSERT_TRUE(w.recorder.calls.isEmpty());

    w->openPicker(8);
    pointAt(image(w, "btim_8"));
    // Pointing at 8 made it current; the next point resets 8 and then fails on the highlight of 9.
    ASSERT_EQ(w->currentProfile, 8);
    {
        pictures::ReadLog log;
        pointAt(image(w, "btim_9"));
        // The previous button was reset; the number stays.
        EXPECT_EQ(log.relativeTo(folder.path()),
                  (QStringList{"images/sub/general/8.bmp", "images/sub/move/9.bmp"}));
        EXPECT_EQ(w->currentProfile, 8);
        EXPECT_EQ(w.recorder.texts("error"),
                  QStringList{cannotOpen(folder.path() + "images/sub/move/9.bmp")});
    }
    w.recorder.clear();
    // The failed highlight of the iPod category keeps category 1: no iPod panel opens, and the
    // main column stays.
    pointAt(image(w, "img_ipod"));
    EXPECT_EQ(w.recorder.texts("error"),
              QStringList{cannotOpen(folder.path() + "images/main/move/img_ipod.bmp")});
    EXPECT_EQ(w->currentCategory, 1);
    EXPECT_FALSE(w->pl_ipod->isVisible());
    EXPECT_FALSE(w->pl_video2->isVisible());
    EXPECT_TRUE(w->pl_main->isVisible());
}

// A header picture that cannot be loaded ends the step that was loading: the
// name, the boxes and the loaded profile stay as they were.
TEST(PickerPictures, AMissingHeaderPictureEndsTheProfileLoad)
{
    PartialFolder folder({QStringLiteral("images/main/3.bmp")});
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    ASSERT_TRUE(w.recorder.calls.isEmpty());
    // Taken before the failed steps, to show that each of them leaves these values as they were.
    const QString shownBefore = w->profileDisplayName;
    const int loadedBefore = w->loadedProfile;
    const QString optionsBefore = w->jobRecord.profileOpts;
    const QStringList sizesBefore = comboModel(w->cb_size).items;

    w->currentCategory = 3;
    // The header read uses the current category, 3, whose picture is missing; showProfileName then
    // returns false.
    EXPECT_FALSE(w->showProfileName(28));
    EXPECT_EQ(w.recorder.texts("error"),
              QStringList{cannotOpen(folder.path() + "images/main/3.bmp")});
    EXPECT_EQ(w->profileDisplayName, shownBefore);
    EXPECT_EQ(w->skin_profilestext->text(), shownBefore);

    w.recorder.clear();
    w->currentProfile = 28;
    w->loadProfile(28);
    EXPECT_EQ(w.recorder.texts("error"), QStringList{cannotOpen(folder.path() + "images/main/3.bmp")});
    EXPECT_EQ(w->profileDisplayName, shownBefore);
    EXPECT_EQ(w->loadedProfile, loadedBefore);
    EXPECT_EQ(w->jobRecord.profileOpts, optionsBefore);
    EXPECT_EQ(comboModel(w->cb_size).items, sizesBefore);

    // With the picture back, the same load goes through.
    w.recorder.clear();
    // Back on category 1, whose header picture exists, loading 28 reads nothing missing and goes
    // through.
    w->currentCategory = 1;
    w->loadProfile(28);
    EXPECT_TRUE(w.recorder.calls.isEmpty());
    EXPECT_EQ(w->loadedProfile, 28);
    EXPECT_EQ(w->profileDisplayName, QStringLiteral("iPod(320\u00d7240)MPEG-4 AVC Codec(*.mp4)"));
    EXPECT_EQ(w->skin_profilestext->text(), w->profileDisplayName);
}
