// The search of Add DVD over directory listings and over folders made for
// it, the name order of a listing, and the loading of Add IFO.
#include "common/dvd_fixture.h"
#include "dvd/discovery.h"
#include "fake_ifo.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// A listing by folder: "NAME" for a file, "NAME/" for a folder.
DirectoryLister fakeListing(const std::map<QString, QStringList> &folders)
{
    // The map is captured by value, so the lister outlives the argument. A folder not in the map
    // lists as empty. A trailing slash marks a folder and is chopped from the entry name.
    return [folders](const QString &folder) {
        QList<DirEntry> entries;
        const auto found = folders.find(folder);
        if (found == folders.end())
            return entries;
        for (const QString &name : found->second) {
            const bool isFolder = name.endsWith(QLatin1Char('/'));
            entries.append({isFolder ? name.chopped(1) : name, isFolder});
        }
        return entries;
    };
}

// This passes no third argument (`{}`) to findIfoFiles and records every path given to the
// callback, in call order. The search's own result comes back through `found` when one is given.
QStringList searched(const QString &folder, const DirectoryLister &list, bool *found = nullptr)
{
    QStringList taken;
    const bool result = findIfoFiles(
        folder, [&](const QString &path) { taken << path; }, {}, list);
    if (found)
        *found = result;
    return taken;
}

// Copies the default fixture's IFO files (and VOBs, linked) to `folder`.
bool copyDvdFiles(const QString &from, const QString &folder, bool lowerCase = false)
{
    // IFO and BUP files are copied, but VOBs are linked to the originals. lowerCase lowers only
    // the target file names. The first failed copy or link stops the loop and returns false.
    QDir().mkpath(folder);
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        const QString target = folder + QLatin1Char('/') + (lowerCase ? name.toLower() : name);
        const bool ok = name.endsWith(QLatin1String(".VOB"))
                            ? QFile::link(from + QLatin1Char('/') + name, target)
                            : QFile::copy(from + QLatin1Char('/') + name, target);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

TEST(DvdSearch, ListingRules)
{
    // Every listing key ends in a slash. The search starts at the map's first key, which is the
    // smallest in std::map order (for example "/d/" before "/d/VIDEO_TS/"), with its slash chopped
    // off.
    const struct {
        const char *what;
        std::map<QString, QStringList> folders;
        QStringList taken;
        bool found;
    } cases[] = {
        {"a disc: VIDEO_TS's title sets, not VIDEO_TS.IFO",
         {{"/d/", {"AUDIO_TS/", "VIDEO_TS/"}},
          {"/d/VIDEO_TS/",
           {"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VTS_01_0.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB",
            "VTS_02_0.IFO"}}},
         {"/d/VIDEO_TS/VTS_01_0.IFO", "/d/VIDEO_TS/VTS_02_0.IFO"},
         true},
        {"the VIDEO_TS folder itself",
         {{"/d/VIDEO_TS/", {"VIDEO_TS.IFO", "VTS_01_0.IFO"}}},
         {"/d/VIDEO_TS/VTS_01_0.IFO"},
         true},
        {"any letter case of the folder and the extension",
         {{"/d/", {"Video_Ts/"}},
          {"/d/Video_Ts/", {"vts_01_0.ifo", "VTS_02_0.Ifo", "video_ts.ifo"}}},
         {"/d/Video_Ts/vts_01_0.ifo", "/d/Video_Ts/VTS_02_0.Ifo"},
         true},
        {"a copy two levels down is not searched",
         {{"/m/", {"Film/"}}, {"/m/Film/", {"VIDEO_TS/"}}, {"/m/Film/VIDEO_TS/", {"VTS_01_0.IFO"}}},
         {},
         false},
        {"IFO files of the folder itself before VIDEO_TS, and VIDEO_TS's",
         {{"/d/", {"A.IFO", "VIDEO_TS/"}}, {"/d/VIDEO_TS/", {"VTS_01_0.IFO"}}},
         {"/d/A.IFO", "/d/VIDEO_TS/VTS_01_0.IFO"},
         true},
        {"entries after a VIDEO_TS that gave files are not looked at",
         {{"/d/", {"VIDEO_TS/", "Z.IFO"}}, {"/d/VIDEO_TS/", {"VTS_01_0.IFO"}}},
         {"/d/VIDEO_TS/VTS_01_0.IFO"},
         true},
        {"after a VIDEO_TS that gave none the listing goes on",
         {{"/d/", {"VIDEO_TS/", "Z.IFO"}}, {"/d/VIDEO_TS/", {"VIDEO_TS.IFO"}}},
         {"/d/Z.IFO"},
         true},
        {"VIDEO_TS folders nested in VIDEO_TS",
         {{"/d/VIDEO_TS/", {"VIDEO_TS/"}}, {"/d/VIDEO_TS/VIDEO_TS/", {"VTS_01_0.IFO"}}},
         {"/d/VIDEO_TS/VIDEO_TS/VTS_01_0.IFO"},
         true},
        {"no IFO file, other folders",
         {{"/e/", {"notes.txt", "sub/"}}, {"/e/sub/", {"VTS_01_0.IFO"}}},
         {},
         false},
        {"a folder named like an IFO file is no file", {{"/f/", {"X.IFO/"}}}, {}, false},
    };
    for (const auto &c : cases) {
        bool found = false;
        const QString start = c.folders.begin()->first;
        // Taken paths must match in order, not just as a set, since the rules depend on listing
        // order.
        EXPECT_EQ(searched(start.chopped(1), fakeListing(c.folders), &found), c.taken) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST(DvdSearch, ListingsAreOrderedByNameWithLetterCaseIgnored)
{
    QList<DirEntry> entries = {{"VTS_02_0.IFO", false},
                               {"vts_01_0.ifo", false},
                               {"VIDEO_TS", true},
                               {"VTSA", false},
                               {"a", false},
                               {"A", false},
                               {"VTS_10_0.IFO", false}};
    // Names are compared with letter case ignored, as if upper case. So "VTSA" comes before
    // "vts_01_0.ifo" ('A' 0x41 before '_' 0x5f), and names equal but for case put upper case first
    // ("A" before "a").
    sortByName(entries);
    QStringList names;
    for (const DirEntry &e : entries)
        names << e.name;
    // Upper case: "_" (0x5f) sorts after the letters, as on the platform
    // the program first ran on.
    EXPECT_EQ(names, (QStringList{"A", "a", "VIDEO_TS", "VTSA", "vts_01_0.ifo", "VTS_02_0.IFO",
                                  "VTS_10_0.IFO"}));

    QTemporaryDir dir;
    for (const char *name : {"VTS_02_0.IFO", "VTS_01_0.IFO", ".hidden.ifo"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("VIDEO_TS"));
    // The real listing includes hidden files and marks the folder. It is sorted by the same rule
    // and compared by name and folder flag together.
    const QList<DirEntry> listed = listDirectory(dir.path());
    EXPECT_EQ(listed, (QList<DirEntry>{{".hidden.ifo", false},
                                       {"VIDEO_TS", true},
                                       {"VTS_01_0.IFO", false},
                                       {"VTS_02_0.IFO", false}}));
}

class DvdFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string errors;
        // An empty path means the shared two-set fixture could not be built, and `errors` says
        // why.
        fixture = QString::fromStdString(sharedDvdFixture(DvdFixtureKind::TwoListedSets, &errors));
        ASSERT_FALSE(fixture.isEmpty()) << errors;
        videoTs = fixture + QStringLiteral("/VIDEO_TS");
    }
    // Add DVD on `folder`: the captions, or "not found".
    QStringList addDvd(const QString &folder)
    {
        // Earlier rows are forgotten first so each call sees only this folder's result.
        // checkAfterLoad runs only after a successful search, before the captions are read.
        source.forget(rows);
        if (!searchDvdFolder(source, rows, folder, ipodChoices()))
            return {QStringLiteral("not found")};
        source.checkAfterLoad(rows);
        return captions(rows);
    }

    QString fixture;
    QString videoTs;
    QTemporaryDir dir;
    DvdSource source;
    TaskRows rows;
};

TEST_F(DvdFolders, TheSearchRulesOnRealFolders)
{
    const QString d = dir.path();
    // The layouts are: a VIDEO_TS in upper case, one in lower case with lower-case files, one two
    // levels down, IFO files directly in a folder, and an empty VIDEO_TS.
    ASSERT_TRUE(copyDvdFiles(videoTs, d + QStringLiteral("/Upper/VIDEO_TS")));
    ASSERT_TRUE(copyDvdFiles(videoTs, d + QStringLiteral("/lower/video_ts"), true));
    ASSERT_TRUE(copyDvdFiles(videoTs, d + QStringLiteral("/Movies/Film/VIDEO_TS")));
    ASSERT_TRUE(copyDvdFiles(videoTs, d + QStringLiteral("/plain")));
    QDir().mkpath(d + QStringLiteral("/empty/VIDEO_TS"));

    const QStringList titles = {"Title_01", "Title_02"};
    EXPECT_EQ(addDvd(fixture), titles);
    EXPECT_EQ(addDvd(videoTs), titles);
    EXPECT_EQ(addDvd(d + QStringLiteral("/Upper")), titles);
    EXPECT_EQ(addDvd(d + QStringLiteral("/lower")), titles);
    EXPECT_EQ(addDvd(d + QStringLiteral("/plain")), titles);
    // The copy two levels down, the empty VIDEO_TS and a missing folder must all give "not found".
    EXPECT_EQ(addDvd(d + QStringLiteral("/Movies")), QStringList{"not found"});
    EXPECT_EQ(addDvd(d + QStringLiteral("/empty")), QStringList{"not found"});
    EXPECT_EQ(addDvd(d + QStringLiteral("/no such folder")), QStringList{"not found"});

    // Lower-case names: the same streams and runs.
    addDvd(d + QStringLiteral("/lower"));
    ASSERT_EQ(source.ifoCount(), 2);
    EXPECT_TRUE(source.ifoList[0].ifoPath.endsWith(QStringLiteral("/lower/video_ts/vts_01_0.ifo")));
    EXPECT_EQ(source.ifoList[0].audioCount, 2);
    EXPECT_EQ(rows.at(1).convertInfo.audioCode, QStringLiteral("0"));
}

TEST_F(DvdFolders, FilesThatCannotBeReadGiveFoundButNoRows)
{
    const QString d = dir.path() + QStringLiteral("/broken/VIDEO_TS");
    QDir().mkpath(d);
    QFile bad(d + QStringLiteral("/VTS_01_0.IFO"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an IFO file");
    bad.close();
    source.forget(rows);
    // The search counts as found because an IFO-named file exists. Reading it gives no rows, yet
    // the source still records one IFO.
    EXPECT_TRUE(
        searchDvdFolder(source, rows, dir.path() + QStringLiteral("/broken"), ipodChoices()));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(source.ifoCount(), 1);
}

TEST_F(DvdFolders, AddIfoStopsAtTheFirstFileThatLeavesTheListEmpty)
{
    const QString bad = dir.filePath(QStringLiteral("VTS_05_0.IFO"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' give a file the right size for an IFO that still cannot be read as one.
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString one = videoTs + QStringLiteral("/VTS_01_0.IFO");
    const QString two = videoTs + QStringLiteral("/VTS_02_0.IFO");

    // The second of three invalid: no message, the first's and third's rows.
    int afterLoads = 0;
    source.forget(rows);
    // The after-load callback runs once per file, the bad one included (3 calls). The result is
    // true because rows came from the first and third files.
    EXPECT_TRUE(takeIfoFiles(source, rows, {one, bad, two}, ipodChoices(), [&] {
        ++afterLoads;
        source.checkAfterLoad(rows);
    }));
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "Title_02"}));
    EXPECT_EQ(afterLoads, 3);
    EXPECT_EQ(source.ifoCount(), 3);

    // The first invalid: the rest is not taken.
    afterLoads = 0;
    source.forget(rows);
    // When the first file leaves the list empty, the loading stops. It returns false and never
    // calls the callback, but the bad file is already counted.
    EXPECT_FALSE(takeIfoFiles(source, rows, {bad, one}, ipodChoices(), [&] { ++afterLoads; }));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(afterLoads, 0);
    EXPECT_EQ(source.ifoCount(), 1);

    // Any name is taken, VIDEO_TS.IFO too (it lists no title).
    source.forget(rows);
    // VIDEO_TS.IFO is taken despite its name, but since it lists no title, the result is false.
    EXPECT_FALSE(
        takeIfoFiles(source, rows, {videoTs + QStringLiteral("/VIDEO_TS.IFO")}, ipodChoices()));
}
