// Sources from outside the window's dialogs: what a drop asks for in each
// run mode, the paths named at start, and the media types the desktop entry
// declares; and the entries of the task list's context menu.
#include "sources/outside.h"
#include "sources/taskmenu.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each drop test a fresh temporary folder with four empty files, among them two DVD
// information files whose names differ in letter case, and two folders, one of them named
// "folder.avi".
class Dropped : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"a.mp4", "VIDEO_TS.IFO", "vts_01_0.ifo", "notes.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("clips")));
        // A folder named like a media file, so that the tests show a drop is judged by what is on
        // disk, not by its name.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.avi")));
    }
    QString at(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(at(name)); }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

// In File mode each local path becomes a File or a Folder by what is on disk. A text file is kept,
// and so is a path that does not exist ("gone.mkv"). Non-file addresses are dropped, and the rest
// keep the order in which they were dropped.
TEST_F(Dropped, FileModeAddsFilesAndScansFolders)
{
    const QList<QUrl> urls = {url("a.mp4"),
                              url("clips"),
                              url("notes.txt"),
                              url("gone.mkv"),
                              url("folder.avi"),
                              QUrl("https://example.com/a.mp4"),
                              QUrl("smb://server/share/b.avi"),
                              url("VIDEO_TS.IFO")};
    const QList<DropItem> expected = {
        {DropKind::File, at("a.mp4")},        {DropKind::Folder, at("clips")},
        {DropKind::File, at("notes.txt")},    {DropKind::File, at("gone.mkv")},
        {DropKind::Folder, at("folder.avi")}, {DropKind::File, at("VIDEO_TS.IFO")},
    };
    EXPECT_EQ(dropItems(urls, RunMode::File), expected);
}

// In Dvd mode any folder becomes a DvdFolder and an ".IFO" or ".ifo" file becomes an IfoFile.
// Media files, other files and addresses are left out, and an empty drop gives an empty list.
TEST_F(Dropped, DvdModeTakesDvdFoldersAndIfoFilesOnly)
{
    const QList<QUrl> urls = {url("a.mp4"),        url("clips"),
                              url("VIDEO_TS.IFO"), url("vts_01_0.ifo"),
                              url("notes.txt"),    QUrl("https://example.com/VIDEO_TS.IFO")};
    const QList<DropItem> expected = {
        {DropKind::DvdFolder, at("clips")},
        {DropKind::IfoFile, at("VIDEO_TS.IFO")},
        {DropKind::IfoFile, at("vts_01_0.ifo")},
    };
    EXPECT_EQ(dropItems(urls, RunMode::Dvd), expected);
    EXPECT_TRUE(dropItems({}, RunMode::Dvd).isEmpty());
}

// Relative arguments are resolved against the given folder and cleaned, so "sub/../c.avi" becomes
// "/home/u/c.avi". File addresses are decoded, and other addresses and empty arguments are
// dropped. The first "--" ends the options, so the second one counts as a name.
TEST(StartArguments, AbsolutePathsInOrder)
{
    const struct {
        const char *what;
        QStringList arguments;
        QStringList paths;
    } cases[] = {
        {"nothing", {}, {}},
        {"absolute and relative",
         {"/v/a.mp4", "b.mkv", "sub/../c.avi"},
         {"/v/a.mp4", "/home/u/b.mkv", "/home/u/c.avi"}},
        {"file addresses",
         {"file:///v/with%20blank.mp4", "file:///v/%C3%BC.avi"},
         {"/v/with blank.mp4", "/v/ü.avi"}},
        {"other addresses and empty arguments are left out",
         {"https://example.com/a.mp4", "", "/v/a.mp4"},
         {"/v/a.mp4"}},
        {"one -- ends the options", {"--", "-x.mp4", "--"}, {"/home/u/-x.mp4", "/home/u/--"}},
        {"names with blanks stay whole", {"my clip.mp4"}, {"/home/u/my clip.mp4"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(startArgumentPaths(c.arguments, QStringLiteral("/home/u")), c.paths) << c.what;
}

TEST(OpenedMimeTypes, CoverTheFormatsOfTheAddDialog)
{
    const QStringList types = openedMimeTypes();
    // removeDuplicates returns how many entries it removed, so 0 means no type is listed twice; it
    // runs on a copy because types is const.
    EXPECT_EQ(QStringList(types).removeDuplicates(), 0);
    // Every extension of "All Support Format" that names a media type of its
    // own, and every one of "Audio Files".
    const char *const extensions[] = {"avi", "mpg",  "mpeg", "wmv",   "asf",  "mov", "qt",
                                      "vob", "3gp",  "3g2",  "mp4",   "m4v",  "rm",  "rmvb",
                                      "mkv", "flv",  "mjpg", "mjpeg", "m2ts", "mp3", "wav",
                                      "ogg", "flac", "m4a",  "aac",   "wma",  "amr"};
    const QMimeDatabase database;
    for (const char *extension : extensions) {
        const QList<QMimeType> candidates =
            database.mimeTypesForFileName(QStringLiteral("x.") + QLatin1String(extension));
        bool covered = false;
        // An extension may match several media types; it counts as covered when any one of them is
        // declared.
        for (const QMimeType &type : candidates)
            covered = covered || types.contains(type.name());
        EXPECT_TRUE(covered) << extension;
    }
    // Each declared type is one the desktop knows.
    for (const QString &name : types)
        EXPECT_TRUE(database.mimeTypeForName(name).isValid()) << name.toStdString();
}

// Only the exact status "Failed" adds a separator and "Why It Failed" at the end; lowercase
// "failed", a percentage and empty text get the common entries alone.
TEST(TaskMenu, WhyItFailedOnlyOnAFailedRow)
{
    using I = TaskMenuItem;
    const QList<I> common = {I::Play, I::Remove, I::Clear, I::Separator, I::OpenOutputFolder};
    const struct {
        const char *status;
        QList<I> items;
    } cases[] = {
        {"", common},       {"Status", common},
        {"Ready", common},  {"Finish", common},
        {"Stop", common},   {"42.00%", common},
        {"failed", common}, {"Failed", common + QList<I>{I::Separator, I::WhyItFailed}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(taskMenuItems(QString::fromLatin1(c.status)), c.items) << c.status;

    QStringList captions;
    for (I item : {I::Play, I::Remove, I::Clear, I::Separator, I::OpenOutputFolder, I::WhyItFailed})
        captions << taskMenuText(item);
    // The separator has an empty caption.
    EXPECT_EQ(captions,
              (QStringList{"Play", "Remove", "Clear", "", "Open Output Folder", "Why It Failed"}));
}
