// The title and chapter lists of DVD-Video folders made at test time, read
// through librududiv.so's nine functions (linked at build time), checked
// against the DVD reading library's view of the same folders.
#include "common/dvd_fixture.h"
#include "dvd/discovery.h"
#include "dvd/ifo/disc.h"
#include "engine/jobrecord.h"
#include "support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Gets the root of a shared fixture folder of the given kind; an empty root fails the calling test
// with the errors the maker reported, and the empty path is still returned.
QString fixture(DvdFixtureKind kind)
{
    std::string errors;
    const QString root = QString::fromStdString(sharedDvdFixture(kind, &errors));
    EXPECT_FALSE(root.isEmpty()) << errors;
    return root;
}

// Reads the cells of program chain `chain` of title set `set` through the DVD reading library,
// giving sector spans and times to compare with; a missing disc, title set or chain gives an empty
// list.
std::vector<dvd::Cell> cellsOf(const QString &root, int set, int chain = 0)
{
    const auto disc = dvd::Disc::open(root.toStdString());
    const auto titleSet = disc ? disc->titleSet(set) : std::nullopt;
    return titleSet && std::size_t(chain) < titleSet->chains.size()
               ? titleSet->chains[std::size_t(chain)].cells
               : std::vector<dvd::Cell>();
}

// Forgets what the source listed before, so one source can be loaded again in the other mode, then
// searches the folder, sets the check boxes and returns the row captions.
QStringList load(const QString &root, bool titleMode, DvdSource &source, TaskRows &rows)
{
    source.titleMode = titleMode;
    source.forget(rows);
    EXPECT_TRUE(searchDvdFolder(source, rows, root, ipodChoices()));
    source.checkAfterLoad(rows);
    return captions(rows);
}

} // namespace

TEST(DvdFixtureLists, TheFunctionsAreLibrududivs)
{
    Dl_info info = {};
    // dladdr names the shared object file that holds the address of the open function in the
    // table.
    ASSERT_NE(dladdr(reinterpret_cast<void *>(rududivFunctions().ifoOpen), &info), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(info.dli_fname).endsWith(QStringLiteral("/librududiv.so")))
        << info.dli_fname;
}

TEST(DvdFixtureLists, TitlesOfTwoTitleSetsWithAShortTitleLeftOut)
{
    // In the default fixture both title set 1's second title and title set
    // 2's only one are too short.
    {
        DvdSource source;
        TaskRows rows;
        EXPECT_EQ(load(fixture(DvdFixtureKind::Default), true, source, rows),
                  QStringList{"Title_01"});
        // Both title sets get an entry even though the second lists no row: its first and end rows
        // are equal.
        EXPECT_EQ(source.ifoCount(), 2);
        EXPECT_EQ(source.ifoList[1].firstRow, source.ifoList[1].endRow);
    }
    const QString root = fixture(DvdFixtureKind::TwoListedSets);
    const auto first = cellsOf(root, 1);
    const auto wide = cellsOf(root, 2);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(wide.size(), 1u);
    // The second program chain of title set 1 spans fewer than 1000 sectors.
    const auto shortChain = cellsOf(root, 1, 1);
    ASSERT_EQ(shortChain.size(), 1u);
    // A span under 1000 sectors is what leaves this chain out of the title list below.
    ASSERT_LT(shortChain[0].lastSector - shortChain[0].firstSector, 1000u);

    DvdSource source;
    TaskRows rows;
    EXPECT_EQ(load(root, true, source, rows), (QStringList{"Title_01", "Title_02"}));
    const TaskRow &title1 = rows.at(0);
    // A title's sector range runs from its first cell's first sector to its last cell's last
    // sector.
    EXPECT_EQ(title1.convertInfo.startPos, int32_t(first.front().firstSector));
    EXPECT_EQ(title1.convertInfo.endPos, int32_t(first.back().lastSector));
    EXPECT_EQ(title1.cells[FrameSizeColumn], QStringLiteral("720x576"));
    EXPECT_EQ(title1.cells[TimeColumn], QStringLiteral("00:00:10"));
    EXPECT_EQ(title1.convertInfo.audioCode, QStringLiteral("0x80"));
    const TaskRow &title2 = rows.at(1);
    EXPECT_EQ(title2.convertInfo.startPos, int32_t(wide[0].firstSector));
    EXPECT_EQ(title2.convertInfo.endPos, int32_t(wide[0].lastSector));
    // Title set 2 has no audio stream, so its code is 0 and its audio item list below is empty.
    EXPECT_EQ(title2.convertInfo.audioCode, QStringLiteral("0"));
    EXPECT_TRUE(title2.convertInfo.ifoPath.endsWith(QStringLiteral("/VIDEO_TS/VTS_02_0.IFO")));
    EXPECT_EQ(rows.checkedRows(), (QVector<bool>{true, true}));
    EXPECT_EQ(longestRow(rows), 0);

    const auto tracks1 = source.rowTracks(rows, 0);
    ASSERT_TRUE(tracks1);
    EXPECT_EQ(tracks1->audioItems,
              (QStringList{"English AC3 2ch 48kHz (0x80)", "German MPEG-1 2ch 48kHz (0xc1)"}));
    // The subtitle items begin with No Subtitle, ahead of the title set's own streams.
    EXPECT_EQ(tracks1->subtitleItems, (QStringList{"No Subtitle", "English (0x20)"}));
    const auto tracks2 = source.rowTracks(rows, 1);
    ASSERT_TRUE(tracks2);
    EXPECT_TRUE(tracks2->audioItems.isEmpty());
    EXPECT_EQ(tracks2->subtitleItems,
              (QStringList{"No Subtitle", "French (0x20)", "Spanish (0x21)"}));
}

TEST(DvdFixtureLists, ChaptersWithAShortCellLeftOut)
{
    const QString root = fixture(DvdFixtureKind::ShortChapter);
    const auto cells = cellsOf(root, 1);
    ASSERT_EQ(cells.size(), 3u);
    // The middle cell lasts at least a second but spans under 1000 sectors, so its span alone
    // leaves it out.
    ASSERT_LT(cells[1].lastSector - cells[1].firstSector, 1000u);
    ASSERT_GE(cells[1].time.wholeSeconds(), 1);

    DvdSource source;
    TaskRows rows;
    // Chapter numbers follow the cell index, so leaving out cell 2 leaves a gap: Chapter_01, then
    // Chapter_03.
    EXPECT_EQ(load(root, false, source, rows),
              (QStringList{"Title_01", "  Chapter_01", "  Chapter_03"}));
    EXPECT_EQ(rows.at(2).convertInfo.startPos, int32_t(cells[2].firstSector));
    EXPECT_EQ(rows.at(2).convertInfo.endPos, int32_t(cells[2].lastSector));
    EXPECT_EQ(rows.at(1).cells[TimeColumn], QStringLiteral("00:00:03"));
    EXPECT_EQ(longestRow(rows), 0);
    // The same source reloaded in title mode lists the whole title again.
    EXPECT_EQ(load(root, true, source, rows), QStringList{"Title_01"});
}

TEST(DvdFixtureLists, AChapterListAcrossTwoTitleSets)
{
    const QString root = fixture(DvdFixtureKind::TwoListedSets);
    DvdSource source;
    TaskRows rows;
    const QStringList chapters = load(root, false, source, rows);
    // Title rows are numbered by row position: title set 2's title sits at row 4, so it is
    // Title_05.
    EXPECT_EQ(chapters, (QStringList{"Title_01", "  Chapter_01", "  Chapter_02", "  Chapter_03",
                                     "Title_05", "  Chapter_01"}));
    EXPECT_EQ(rows.at(5).convertInfo.audioCode, QStringLiteral("0"));
    EXPECT_EQ(source.rowTracks(rows, 5)->subtitleItems.size(), 3);
    // Each chapter's time is its cell's, in whole seconds.
    const auto cells = cellsOf(root, 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(durationToSeconds(rows.at(1 + c).cells[TimeColumn]),
                  cells[std::size_t(c)].time.wholeSeconds());
}
