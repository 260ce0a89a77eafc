// Titles and chapters of IFO files as rows, over the fake IFO functions:
// the rules for short titles and cells, numbering, default tracks, the
// remembered check boxes of both lists, removals and track choices.
#include "dvd/dvdsource.h"
#include "fake_ifo.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from an empty fakeIfoFiles map and a zero handle count, since both are globals
// shared by every test, and ends by checking that the source closed each IFO file it opened.
class Source : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeIfoFiles.clear();
        fakeOpenHandles = 0;
    }
    void TearDown() override { EXPECT_EQ(fakeOpenHandles, 0) << "a handle was left open"; }

    // Loads one IFO file into the source and rows through the fake functions, with the fixture's
    // quality choices.
    void take(const char *path)
    {
        source.takeIfoFile(QString::fromLatin1(path), rows, choices, fakeIfoFunctions());
    }
    int switchList() { return source.switchList(rows, choices, fakeIfoFunctions()); }

    const QualityChoices choices = ipodChoices();
    DvdSource source;
    TaskRows rows;
};

// A title set of three titles: long, too short (a span of 999), long.
FakeIfoFile threeTitles()
{
    FakeIfoFile file;
    file.subpictures = {"English (0x20)", "Francais (0x21)"};
    file.audio = {"English AC3 2ch 48kHz (0x80)", "Deutsch MPEG-1 2ch 48kHz (0xc1)"};
    // Title 1 spans 9000 sectors over three cells of 3000, title 2 a single cell of 999, one under
    // the 1000 a row needs, and title 3 a cell of exactly 1000.
    file.titles = {
        {90, {fakeCell(0, 3000, 30), fakeCell(3000, 3000, 30), fakeCell(6000, 3000, 30)}},
        {2, {fakeCell(9000, 999, 2)}},
        {61, {fakeCell(10000, 1000, 61)}}};
    return file;
}

} // namespace

TEST_F(Source, ATitleListLeavesOutTitlesTooShortAndNumbersTheRest)
{
    fakeIfoFiles["/d/VIDEO_TS/VTS_01_0.IFO"] = threeTitles();
    take("/d/VIDEO_TS/VTS_01_0.IFO");
    // Titles 1 and 3 are kept and numbered in row order, so title 3 becomes Title_02.
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "Title_02"}));
    const TaskRow &second = rows.at(1);
    // The second row's range is its only cell, 10000 to 11000; its time is 61 seconds as 00:01:01,
    // and its tracks are the first audio stream and no subtitle.
    EXPECT_EQ(second.convertInfo.startPos, 10000);
    EXPECT_EQ(second.convertInfo.endPos, 11000);
    EXPECT_EQ(second.convertInfo.audioCode, QStringLiteral("0x80"));
    EXPECT_EQ(second.convertInfo.subtitleCode, QStringLiteral("0"));
    EXPECT_EQ(second.convertInfo.ifoPath, QStringLiteral("/d/VIDEO_TS/VTS_01_0.IFO"));
    EXPECT_EQ(second.source.frameSize, QStringLiteral("720x576"));
    EXPECT_EQ(second.source.durationText, QStringLiteral("00:01:01"));
    EXPECT_TRUE(second.source.sourcePath.isEmpty());
    EXPECT_EQ(second.cells[FrameSizeColumn], QStringLiteral("720x576"));
    EXPECT_EQ(second.cells[TimeColumn], QStringLiteral("00:01:01"));
    EXPECT_EQ(second.cells[StatusColumn], QStringLiteral("Ready"));
    EXPECT_FALSE(second.cells[OutputSizeColumn].isEmpty());
    EXPECT_TRUE(second.cells[OutputSizeColumn].endsWith(QStringLiteral("MB")));
    // The origin holds file index 0, title index 2 and -1 for a title row that has no chapter.
    EXPECT_EQ(second.origin, (DvdRowOrigin{0, 2, -1}));

    ASSERT_EQ(source.ifoCount(), 1);
    const TIFOSelint &entry = source.ifoList[0];
    EXPECT_EQ(entry.firstRow, 0);
    // endRow is exclusive: the file's rows are 0 and 1.
    EXPECT_EQ(entry.endRow, 2);
    EXPECT_EQ(entry.audioCount, 2);
    EXPECT_EQ(entry.subPicCount, 2);
    EXPECT_EQ(entry.subPicDescs, (QStringList{"English (0x20)", "Francais (0x21)"}));
}

TEST_F(Source, TitlesWithoutTimeCellsOrSpanGetNoRow)
{
    FakeIfoFile file;
    file.titles = {
        {0, {fakeCell(0, 5000, 0)}},                 // no playing time
        {5, {}},                                     // a time but no cells: nothing to convert
        {5, {fakeCell(0, 500), fakeCell(500, 499)}}, // a span of 999 in all
        {5, {fakeCell(0, 500), fakeCell(500, 500)}}, // 1000: listed
    };
    fakeIfoFiles["/a/VTS_01_0.IFO"] = file;
    // Both modes leave out the first three titles; in chapter mode the fourth title gets no
    // chapter rows, since each of its cells spans 500 sectors.
    for (const bool titleMode : {true, false}) {
        SCOPED_TRACE(titleMode);
        source.titleMode = titleMode;
        source.forget(rows);
        take("/a/VTS_01_0.IFO");
        const QStringList expected =
            titleMode ? QStringList{"Title_01"}
                      : QStringList{"Title_01"}; // both cells are too short as chapters
        EXPECT_EQ(captions(rows), expected);
        ASSERT_EQ(rows.count(), 1);
        // origin.title is the 0-based title index, so 3 is the fourth title.
        EXPECT_EQ(rows.at(0).origin.title, 3);
    }
}

TEST_F(Source, AChapterListNumbersChaptersByCellAndTitlesByRowPosition)
{
    FakeIfoFile file;
    file.titles = {
        {9,
         {fakeCell(0, 2000, 3), fakeCell(2000, 800, 1), fakeCell(2800, 2000, 0),
          fakeCell(4800, 2000, 3)}},
        {4, {fakeCell(6800, 1500, 4)}},
    };
    fakeIfoFiles["/b/VIDEO_TS/VTS_02_0.IFO"] = file;
    source.titleMode = false;
    take("/b/VIDEO_TS/VTS_02_0.IFO");
    // Cell 2 is too short, cell 3 lasts 0 seconds; the numbers count every cell.
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "  Chapter_01", "  Chapter_04", "Title_04",
                                           "  Chapter_01"}));
    // The title row spans from its first cell's start to its last cell's end, 0 to 6800, although
    // cells 2 and 3 are left out as chapters.
    EXPECT_EQ(rows.at(0).convertInfo.startPos, 0);
    EXPECT_EQ(rows.at(0).convertInfo.endPos, 6800);
    // Chapter_04 covers only cell 4, 4800 to 6800, with its own 3 seconds; its origin names cell
    // index 3.
    EXPECT_EQ(rows.at(2).convertInfo.startPos, 4800);
    EXPECT_EQ(rows.at(2).convertInfo.endPos, 6800);
    EXPECT_EQ(rows.at(2).source.durationText, QStringLiteral("00:00:03"));
    EXPECT_EQ(rows.at(2).origin, (DvdRowOrigin{0, 0, 3}));
    EXPECT_EQ(rows.at(4).source.durationText, QStringLiteral("00:00:04"));
}

TEST_F(Source, RowsAreNumberedAcrossFilesAndEachFileShowsItsOwnStreams)
{
    fakeIfoFiles["/c/VIDEO_TS/VTS_01_0.IFO"] = threeTitles();
    FakeIfoFile silent;
    silent.audio.clear();
    silent.subpictures = {"Espanol (0x20)"};
    silent.titles = {{7, {fakeCell(0, 4000, 7)}}};
    fakeIfoFiles["/c/VIDEO_TS/VTS_02_0.IFO"] = silent;
    take("/c/VIDEO_TS/VTS_01_0.IFO");
    // A path missing from fakeIfoFiles fails to open but still takes an ifoList entry, so the
    // third file is entry 2 while its row is Title_03.
    take("/does/not/exist/VTS_03_0.IFO");
    take("/c/VIDEO_TS/VTS_02_0.IFO");
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "Title_02", "Title_03"}));
    ASSERT_EQ(source.ifoCount(), 3);
    // The file that failed keeps only its path; its range is empty.
    EXPECT_EQ(source.ifoList[1].ifoPath, QStringLiteral("/does/not/exist/VTS_03_0.IFO"));
    EXPECT_EQ(source.ifoList[1].firstRow, source.ifoList[1].endRow);
    EXPECT_EQ(source.ifoList[2].firstRow, 2);
    EXPECT_EQ(source.ifoList[2].endRow, 3);

    // A file without audio: no audio item, code "0".
    EXPECT_EQ(rows.at(2).convertInfo.audioCode, QStringLiteral("0"));
    const auto tracks = source.rowTracks(rows, 2);
    ASSERT_TRUE(tracks);
    // Row 2 shows only its own file's streams: no audio items with index 0, and No Subtitle before
    // its one subtitle.
    EXPECT_EQ(*tracks, (DvdRowTracks{{}, 0, {"No Subtitle", "Espanol (0x20)"}, 0}));
    const auto first = source.rowTracks(rows, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->audioItems.size(), 2);
    EXPECT_EQ(first->subtitleItems,
              (QStringList{"No Subtitle", "English (0x20)", "Francais (0x21)"}));
    // There is no row 3, so there are no tracks to give.
    EXPECT_FALSE(source.rowTracks(rows, 3));
}

TEST_F(Source, ATrackChoiceIsKeptPerRowAndNoSubtitleGivesCodeZero)
{
    fakeIfoFiles["/d/VIDEO_TS/VTS_01_0.IFO"] = threeTitles();
    take("/d/VIDEO_TS/VTS_01_0.IFO");
    // A choice changes only row 1: row 0 keeps subtitle index 0 below.
    chooseAudio(rows, 1, 1, QStringLiteral("Deutsch MPEG-1 2ch 48kHz (0xc1)"));
    chooseSubtitle(rows, 1, 2, QStringLiteral("Francais (0x21)"));
    EXPECT_EQ(rows.at(1).convertInfo.audioCode, QStringLiteral("0xc1"));
    EXPECT_EQ(rows.at(1).convertInfo.subtitleCode, QStringLiteral("0x21"));
    EXPECT_EQ(source.rowTracks(rows, 1)->audioIndex, 1);
    EXPECT_EQ(source.rowTracks(rows, 1)->subtitleIndex, 2);
    EXPECT_EQ(source.rowTracks(rows, 0)->subtitleIndex, 0);
    // Choosing No Subtitle at index 0 resets the code to 0 and leaves the audio choice alone.
    chooseSubtitle(rows, 1, 0, QStringLiteral("No Subtitle"));
    EXPECT_EQ(rows.at(1).convertInfo.subtitleCode, QStringLiteral("0"));
    EXPECT_EQ(rows.at(1).subtitleChoice, 0);
    EXPECT_EQ(rows.at(1).convertInfo.audioCode, QStringLiteral("0xc1"));
}

TEST_F(Source, LongestRowIsTheFirstOfTheLargestSpan)
{
    const struct {
        std::vector<std::pair<int, int>> spans;
        int longest;
    } cases[] = {
        {{}, 0},
        {{{0, 100}}, 0},
        {{{0, 100}, {0, 300}, {50, 350}}, 1},
        {{{0, 100}, {200, 250}, {0, 101}}, 2},
        {{{10, 5}, {7, 7}}, 0}, // no positive span
    };
    // Spans are end minus start; a tie goes to the earlier row, so 0 to 300 beats 50 to 350, and
    // when no span is positive the answer is row 0, as for an empty list.
    for (const auto &c : cases) {
        TaskRows list;
        for (const auto &[start, end] : c.spans) {
            TaskRow row;
            row.convertInfo.startPos = start;
            row.convertInfo.endPos = end;
            list.add(row);
        }
        EXPECT_EQ(longestRow(list), c.longest) << c.spans.size();
    }
}

TEST_F(Source, EachListRemembersItsCheckBoxesAcrossSwitchesAndChoicesGoBack)
{
    fakeIfoFiles["/d/VIDEO_TS/VTS_01_0.IFO"] = threeTitles();
    take("/d/VIDEO_TS/VTS_01_0.IFO");
    // Loading fills the title memory with every row checked; the chapter memory stays empty until
    // the chapter list is first shown.
    EXPECT_EQ(source.checkAfterLoad(rows), 0);
    EXPECT_EQ(source.titleChecks, (QVector<bool>{true, true}));
    EXPECT_TRUE(source.chapterChecks.isEmpty());

    rows.setChecked(1, false);
    chooseAudio(rows, 0, 1, QStringLiteral("(0xc1)"));
    // The chapter list at its first showing: every row checked.
    EXPECT_EQ(switchList(), 0);
    EXPECT_FALSE(source.titleMode);
    // Title 2 spans 999 and has no row, so the third title's row lands at position 4 and is named
    // Title_05.
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "  Chapter_01", "  Chapter_02",
                                           "  Chapter_03", "Title_05", "  Chapter_01"}));
    EXPECT_EQ(checks(rows), QVector<bool>(6, true));
    EXPECT_EQ(source.titleChecks, (QVector<bool>{true, false}));
    rows.setChecked(2, false);
    chooseSubtitle(rows, 2, 1, QStringLiteral("English (0x20)"));

    // Back: the title list's boxes as left, default tracks again.
    switchList();
    EXPECT_EQ(checks(rows), (QVector<bool>{true, false}));
    // Track choices are not kept across a switch: row 0 is back on audio 0x80, choice 0.
    EXPECT_EQ(rows.at(0).convertInfo.audioCode, QStringLiteral("0x80"));
    EXPECT_EQ(rows.at(0).audioChoice, 0);
    switchList();
    // The chapter list comes back with row 2 unchecked as left, but its subtitle is reset to code
    // 0.
    EXPECT_EQ(checks(rows), (QVector<bool>{true, true, false, true, true, true}));
    EXPECT_EQ(rows.at(2).convertInfo.subtitleCode, QStringLiteral("0"));

    // Select All and Unselect ALL reach the boxes and the memory.
    source.checkAll(rows, false);
    EXPECT_EQ(checks(rows), QVector<bool>(6, false));
    EXPECT_EQ(source.chapterChecks, QVector<bool>(6, false));
    source.checkAll(rows, true);
    EXPECT_EQ(source.chapterChecks, QVector<bool>(6, true));
}

TEST_F(Source, RemovingRowsKeepsEveryTableAlignedAndRemovedRowsStayOut)
{
    fakeIfoFiles["/d/VIDEO_TS/VTS_01_0.IFO"] = threeTitles();
    FakeIfoFile second;
    second.audio = {"Francais AC3 6ch 48kHz (0x81)"};
    second.titles = {{5, {fakeCell(0, 1000, 5)}}, {6, {fakeCell(1000, 5000, 6)}}};
    fakeIfoFiles["/d/VIDEO_TS/VTS_02_0.IFO"] = second;
    take("/d/VIDEO_TS/VTS_01_0.IFO");
    take("/d/VIDEO_TS/VTS_02_0.IFO");
    source.checkAfterLoad(rows);
    ASSERT_EQ(captions(rows), (QStringList{"Title_01", "Title_02", "Title_03", "Title_04"}));
    rows.setChecked(3, false);
    chooseAudio(rows, 3, 0, QStringLiteral("Francais AC3 6ch 48kHz (0x81)"));

    // deletedAt lists each removed row's index at the moment it goes: row 1, then old row 2, which
    // has moved up to 1.
    const RowRemoval removal = source.removeRows(rows, {false, true, true, false});
    EXPECT_EQ(removal.deletedAt, (QVector<int>{1, 1}));
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "Title_04"}));
    // The title memory, the ifoList ranges and the rows shrink together; Title_04 keeps its
    // caption and its unchecked box.
    EXPECT_EQ(source.titleChecks, (QVector<bool>{true, false}));
    EXPECT_EQ(source.ifoList[0].firstRow, 0);
    EXPECT_EQ(source.ifoList[0].endRow, 1);
    EXPECT_EQ(source.ifoList[1].firstRow, 1);
    EXPECT_EQ(source.ifoList[1].endRow, 2);
    // Row 1 is now the second file's: its streams, its choice.
    EXPECT_EQ(source.rowTracks(rows, 1)->audioItems, QStringList{"Francais AC3 6ch 48kHz (0x81)"});
    EXPECT_EQ(rows.at(1).convertInfo.audioCode, QStringLiteral("0x81"));
    EXPECT_FALSE(rows.at(1).checked);

    // To the chapter list and back: the removed titles stay out, with their
    // captions kept, and the boxes as left.
    switchList();
    // The chapter list is built whole, with no title removal applied: 6 rows from the first file
    // and 4 from the second.
    EXPECT_EQ(rows.count(), 10);
    switchList();
    EXPECT_EQ(captions(rows), (QStringList{"Title_01", "Title_04"}));
    EXPECT_EQ(checks(rows), (QVector<bool>{true, false}));

    // Forgetting the source forgets its removals too.
    source.forget(rows);
    take("/d/VIDEO_TS/VTS_01_0.IFO");
    // After forget the first file lists both its titles again.
    EXPECT_EQ(rows.count(), 2);
}

TEST_F(Source, RowsBeyondThe501stKeepTheirOwnChoices)
{
    FakeIfoFile big;
    big.audio = {"English AC3 2ch 48kHz (0x80)", "Deutsch AC3 2ch 48kHz (0x81)"};
    for (int t = 0; t < 600; ++t)
        big.titles.push_back({3, {fakeCell(uint32_t(t) * 1000, 1000, 3)}});
    fakeIfoFiles["/e/VIDEO_TS/VTS_01_0.IFO"] = big;
    take("/e/VIDEO_TS/VTS_01_0.IFO");
    ASSERT_EQ(rows.count(), 600);
    EXPECT_EQ(rows.at(599).cells[NameColumn], QStringLiteral("Title_600"));
    chooseAudio(rows, 550, 1, QStringLiteral("Deutsch AC3 2ch 48kHz (0x81)"));
    chooseAudio(rows, 599, 1, QStringLiteral("Deutsch AC3 2ch 48kHz (0x81)"));
    EXPECT_EQ(source.rowTracks(rows, 550)->audioIndex, 1);
    EXPECT_EQ(rows.at(599).convertInfo.audioCode, QStringLiteral("0x81"));
    EXPECT_EQ(rows.at(549).convertInfo.audioCode, QStringLiteral("0x80"));
    // Removing the first 10 rows moves row 550 to 540, and its audio choice moves with it.
    source.removeRows(rows, QVector<bool>(10, true));
    EXPECT_EQ(rows.at(540).convertInfo.audioCode, QStringLiteral("0x81"));
    EXPECT_EQ(source.rowTracks(rows, 540)->audioIndex, 1);
}
