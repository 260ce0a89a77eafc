/*
 * Turns IFO files into task-list rows and keeps the DvdSource state aligned with those rows. Each
 * path is first appended to ifoList as a bare entry. load then opens the last entry through the
 * IfoFunctions table, adds one row per title (in the chapter list, followed by one row per cell of
 * that title), and writes the entry back with its row range and stream descriptions. The title and
 * chapter lists share ifoList but keep separate check-box memories and removal sets, and every
 * call reads titleMode to pick which of them it touches. switchList rebuilds all rows by reloading
 * every path in order, and removeRows shifts the stored row ranges and check-box memory as rows
 * go.
 */
#include "dvd/dvdsource.h"

#include "dvd/dvdtext.h"
#include "engine/estimate.h"
#include "engine/jobrecord.h"

#include <QFile>
#include <vector>

namespace {

// A null description from the IFO functions becomes an empty string; any other text is decoded
// with the local 8-bit encoding.
QString text(const char *value)
{
    return value ? QString::fromLocal8Bit(value) : QString();
}

// Positions from the first cell's start to the last cell's end, widened to 64 bits before
// subtracting. For example, a start of 100 and an end of 1100 give 1000, which is not below
// shortestSpan, so the row is listed.
int64_t span(const ifoCell &first, const ifoCell &last)
{
    return int64_t(int32_t(last.cellEnd)) - int64_t(int32_t(first.cellStart));
}

// Titles and chapters spanning fewer positions are too short to list.
constexpr int64_t shortestSpan = 1000;

} // namespace

// The list mode, driveRoot and driveWait are left as they are. Clearing both removal sets means
// rows removed earlier come back on the next load.
void DvdSource::forget(TaskRows &rows)
{
    ifoList.clear();
    titleChecks.clear();
    chapterChecks.clear();
    removedTitles_.clear();
    removedChapters_.clear();
    listed_ = 0;
    rows.clear();
}

// The bare entry matters because load always reads the last entry of ifoList. If the file cannot
// be opened, this entry stays with only its path and an empty row range.
void DvdSource::takeIfoFile(const QString &path, TaskRows &rows, const QualityChoices &choices,
                            const IfoFunctions &ifo)
{
    TIFOSelint entry;
    entry.ifoPath = path;
    ifoList.append(entry);
    if (titleMode)
        loadTitles(rows, choices, ifo);
    else
        loadChapters(rows, choices, ifo);
}

void DvdSource::loadTitles(TaskRows &rows, const QualityChoices &choices, const IfoFunctions &ifo)
{
    load(rows, choices, ifo, true);
}

void DvdSource::loadChapters(TaskRows &rows, const QualityChoices &choices, const IfoFunctions &ifo)
{
    load(rows, choices, ifo, false);
}

void DvdSource::addRow(TaskRows &rows, TaskRow row)
{
    // listed_ grows even for a removed row, so later title captions keep the numbers they had
    // before any removal.
    ++listed_;
    if (!currentRemovals().count(row.origin))
        rows.add(row);
}

void DvdSource::load(TaskRows &rows, const QualityChoices &choices, const IfoFunctions &ifo,
                     bool titles)
{
    if (ifoList.isEmpty())
        return;
    // The entry's index becomes part of each row's origin, so removals stay tied to this file
    // across reloads only while the files keep their order.
    const int entryIndex = ifoCount() - 1;
    const QString path = ifoList.last().ifoPath;
    const QByteArray encoded = QFile::encodeName(path);
    // A zero handle means the file cannot be opened. The bare entry from takeIfoFile or switchList
    // then stays in place and no row is added.
    const ifoHandle handle = ifo.ifoOpen(encoded.constData(), 0);
    if (handle == 0)
        return;

    TIFOSelint entry;
    entry.ifoPath = path;
    // Row counts before and after this file's rows give its range firstRow .. endRow - 1, which
    // rowTracks and removeRows rely on.
    entry.firstRow = rows.count();
    const int32_t titleCount = ifo.ifoGetNumPGCI(handle);
    entry.audioCount = std::max<int32_t>(0, ifo.ifoGetNumAudio(handle));
    for (int32_t i = 0; i < entry.audioCount; ++i)
        entry.audioDescs << text(ifo.ifoGetAudioDesc(handle, i));
    entry.subPicCount = std::max<int32_t>(0, ifo.ifoGetNumSubPic(handle));
    for (int32_t i = 0; i < entry.subPicCount; ++i)
        entry.subPicDescs << text(ifo.ifoGetSubPicDesc(handle, i));
    const QString frameSize = frameSizeWord(text(ifo.ifoGetVideoDesc(handle)));

    // A new row: default tracks (the file's first audio stream, no
    // subtitle), "Ready", checked.
    const auto makeRow = [&](const QString &caption, int32_t seconds, const ifoCell &first,
                             const ifoCell &last, DvdRowOrigin origin) {
        TaskRow row;
        row.source.frameSize = frameSize;
        row.source.durationText = secondsToTimeText(seconds);
        // With no audio stream the code is "0"; otherwise it is trackCode of the first
        // description, which rowTracks' audio index 0 matches.
        row.convertInfo.audioCode =
            entry.audioDescs.isEmpty() ? QStringLiteral("0") : trackCode(entry.audioDescs.first());
        row.convertInfo.subtitleCode = QStringLiteral("0");
        // The row covers positions from the first cell's start to the last cell's end; a chapter
        // row passes the same cell for both.
        row.convertInfo.startPos = int32_t(first.cellStart);
        row.convertInfo.endPos = int32_t(last.cellEnd);
        row.convertInfo.ifoPath = path;
        row.origin = origin;
        row.cells = {caption, frameSize, row.source.durationText,
                     outputSizeText(choices, row.source), QStringLiteral("Ready")};
        return row;
    };

    for (int32_t t = 0; t < titleCount; ++t) {
        ifoTime time = {};
        // A negative cell count is clamped to 0, so the vector is never built with a negative size
        // and such a title is then skipped as having no cells.
        const int32_t cellCount = std::max<int32_t>(0, ifo.ifoGetPGCIInfo(handle, t, &time));
        std::vector<ifoCell> cells(static_cast<std::size_t>(cellCount));
        if (cellCount > 0)
            ifo.ifoGetPGCICells(handle, t, cells.data());
        const int32_t seconds = playSeconds(time);
        // A title without a playing time, or without cells (nothing to
        // convert), gets no row; nor does one spanning too few positions.
        if (seconds < 1 || cells.empty() || span(cells.front(), cells.back()) < shortestSpan)
            continue;
        // listed_ + 1 counts rows from earlier files and removed rows too. For example, after
        // Title_01 and a removed Title_02, the next title is captioned Title_03.
        addRow(rows, makeRow(titleCaption(listed_ + 1), seconds, cells.front(), cells.back(),
                             {entryIndex, t, -1}));
        // In the title list (titles true) only the title row is added; in the chapter list each
        // kept title row is followed by its cell rows.
        if (titles)
            continue;
        for (int32_t c = 0; c < cellCount; ++c) {
            const ifoCell &cell = cells[static_cast<std::size_t>(c)];
            const int32_t cellSeconds = playSeconds(cell.cellTime);
            // A cell is skipped when its playing time is zero or when it spans fewer than
            // shortestSpan positions. Captions keep the cell index, so skipped cells leave gaps,
            // as in Chapter_01 followed by Chapter_03.
            if (cellSeconds == 0 || span(cell, cell) < shortestSpan)
                continue;
            addRow(rows, makeRow(chapterCaption(c), cellSeconds, cell, cell, {entryIndex, t, c}));
        }
    }
    entry.endRow = rows.count();
    ifo.ifoClose(handle);
    // The filled entry replaces the bare one at the same index.
    ifoList[entryIndex] = entry;
}

int DvdSource::checkAfterLoad(TaskRows &rows)
{
    // Any earlier memory of the current list is discarded in favour of all rows checked.
    currentChecks() = QVector<bool>(rows.count(), true);
    for (int row = 0; row < rows.count(); ++row)
        rows.setChecked(row, true);
    return longestRow(rows);
}

void DvdSource::rememberChecks(const TaskRows &rows)
{
    currentChecks() = rows.checkedRows();
}

void DvdSource::checkAll(TaskRows &rows, bool checked)
{
    for (int row = 0; row < rows.count(); ++row)
        rows.setChecked(row, checked);
    currentChecks() = QVector<bool>(rows.count(), checked);
}

int DvdSource::switchList(TaskRows &rows, const QualityChoices &choices, const IfoFunctions &ifo)
{
    // The list left keeps its check boxes as they stand, however they were
    // changed (a click, the keyboard, Select All).
    if (!rows.isEmpty())
        rememberChecks(rows);
    // The check boxes must be remembered before titleMode flips, since currentChecks() follows
    // titleMode.
    titleMode = !titleMode;
    rows.clear();
    listed_ = 0;
    // Only the paths survive; each one is re-added as a bare entry and loaded straight away,
    // because load reads the last entry of ifoList.
    const TIFOAS former = ifoList;
    ifoList.clear();
    for (const TIFOSelint &file : former) {
        TIFOSelint entry;
        entry.ifoPath = file.ifoPath;
        ifoList.append(entry);
        load(rows, choices, ifo, titleMode);
    }
    if (rows.isEmpty())
        return 0;
    QVector<bool> &memory = currentChecks();
    if (memory.isEmpty()) {
        memory = QVector<bool>(rows.count(), true);
    } else {
        // Aligned with the rows unless the files changed on disk meanwhile:
        // rows beyond the memory start checked.
        memory.resize(rows.count(), true);
    }
    for (int row = 0; row < rows.count(); ++row)
        rows.setChecked(row, memory[row]);
    return longestRow(rows);
}

RowRemoval DvdSource::removeRows(TaskRows &rows, const QVector<bool> &selected)
{
    // This syncs the memory with the rows as they stand, so the deletions below remove the
    // matching entries.
    rememberChecks(rows);
    // Origins go into the current list's removal set, so addRow drops these rows when this list is
    // loaded again.
    for (int row = 0; row < rows.count() && row < selected.size(); ++row)
        if (selected[row])
            currentRemovals().insert(rows.at(row).origin);
    const RowRemoval removal = rows.removeSelected(selected);
    QVector<bool> &memory = currentChecks();
    for (const int at : removal.deletedAt) {
        if (at < memory.size())
            memory.remove(at);
        // A range is shifted for each deleted row that lies before it. For example, ranges [0,5)
        // and [5,9) become [0,4) and [4,8) when row 2 goes.
        for (TIFOSelint &entry : ifoList) {
            if (entry.firstRow > at)
                --entry.firstRow;
            if (entry.endRow > at)
                --entry.endRow;
        }
    }
    return removal;
}

std::optional<DvdRowTracks> DvdSource::rowTracks(const TaskRows &rows, int row) const
{
    if (!rows.contains(row))
        return std::nullopt;
    // A row outside every file's range, including one belonging to an entry that failed to load,
    // gives nothing.
    for (const TIFOSelint &entry : ifoList) {
        if (entry.firstRow <= row && row < entry.endRow) {
            DvdRowTracks tracks;
            tracks.audioItems = entry.audioDescs;
            tracks.audioIndex = rows.at(row).audioChoice;
            // Putting "No Subtitle" first makes subtitle index 0 mean no subtitle, and the
            // following indexes are the subpicture streams shifted by one.
            tracks.subtitleItems =
                QStringList(QString::fromLatin1(noSubtitleItem)) + entry.subPicDescs;
            tracks.subtitleIndex = rows.at(row).subtitleChoice;
            return tracks;
        }
    }
    return std::nullopt;
}

int longestRow(const TaskRows &rows)
{
    int best = 0;
    int64_t bestSpan = 0;
    for (int row = 0; row < rows.count(); ++row) {
        const TConvertInfo &info = rows.at(row).convertInfo;
        const int64_t rowSpan = int64_t(info.endPos) - int64_t(info.startPos);
        // The strict comparison keeps the earlier of equal spans. When no span is above 0, the
        // answer stays 0.
        if (rowSpan > bestSpan) {
            best = row;
            bestSpan = rowSpan;
        }
    }
    return best;
}

void chooseAudio(TaskRows &rows, int row, int index, const QString &itemText)
{
    // The stored code comes from trackCode, so an item text without ")" gives "0".
    rows.setAudioChoice(row, index, trackCode(itemText));
}

void chooseSubtitle(TaskRows &rows, int row, int index, const QString &itemText)
{
    rows.setSubtitleChoice(row, index, trackCode(itemText));
}
