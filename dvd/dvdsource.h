// The DVD source as plain data: the IFO files taken (`ifoList`), which list
// shows them (`titleMode`), the remembered check boxes of both lists, and
// the operations that turn the IFO files into task-list rows through the
// nine IFO functions, switch between the title and the chapter list, and
// keep every per-row datum aligned when rows go. The rows themselves (cells,
// check box, source record, `TConvertInfo`, track choices) are `TaskRows`.
#pragma once

#include "dvd/ifofunctions.h"
#include "engine/options.h"
#include "sources/taskrows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>
#include <set>

// One IFO file of the source.
struct TIFOSelint {
    int32_t firstRow = 0;   // the row count before this file's rows were added
    int32_t endRow = 0;     // just after: its rows are firstRow .. endRow - 1
    int32_t audioCount = 0; // its audio streams, with their descriptions
    QStringList audioDescs;
    int32_t subPicCount = 0; // its subpicture streams, with their descriptions
    QStringList subPicDescs;
    QString ifoPath; // the file's full path
};
using TIFOAS = QList<TIFOSelint>;

// What cb_audio and cb_subtitle show for a row: the items and the row's
// chosen item of each.
struct DvdRowTracks {
    QStringList audioItems;    // the file's audio descriptions
    int audioIndex = 0;        // the row's audioChoice
    QStringList subtitleItems; // "No Subtitle", then the subpicture descriptions
    int subtitleIndex = 0;     // the row's subtitleChoice
    bool operator==(const DvdRowTracks &) const = default;
};

class DvdSource
{
public:
    TIFOAS ifoList;
    // The title list (true) or the chapter list (false).
    bool titleMode = true;
    // The remembered check boxes of each list, one per row; empty while that
    // list has not been shown for this source.
    QVector<bool> titleChecks;
    QVector<bool> chapterChecks;
    // The folder chosen for Add DVD and whether a thread still waits for
    // the disc drive it lies on.
    QString driveRoot;
    bool driveWait = false;

    int ifoCount() const { return static_cast<int>(ifoList.size()); }
    // The remembered check boxes of the list shown now.
    QVector<bool> &currentChecks() { return titleMode ? titleChecks : chapterChecks; }
    const QVector<bool> &currentChecks() const { return titleMode ? titleChecks : chapterChecks; }

    // Forgets the source: no IFO file, no row (every row's track choices go
    // with it), no remembered check boxes. The list mode stays.
    void forget(TaskRows &rows);

    // Takes the IFO file `path`: appends its entry and loads it with
    // loadTitles or loadChapters by `titleMode`. `choices` give the rows'
    // Output Size.
    void takeIfoFile(const QString &path, TaskRows &rows, const QualityChoices &choices,
                     const IfoFunctions &ifo = rududivFunctions());

    // After a load: the current list's remembered check boxes become one
    // per row, all on, and every row is checked. Answers longestRow.
    int checkAfterLoad(TaskRows &rows);
    // The list click: every row's check box into the current list's memory.
    void rememberChecks(const TaskRows &rows);
    // Select All (true) and Unselect ALL (false): every row's check box and
    // its remembered state.
    void checkAll(TaskRows &rows, bool checked);

    // The "chapter" command without its window: the other list, reloaded
    // from the IFO files' paths. The list left keeps its check boxes in its
    // memory; the list shown takes its remembered check boxes, or all on at
    // its first showing for this source. Every track choice is back at its
    // default. Answers longestRow (0 for an empty list).
    int switchList(TaskRows &rows, const QualityChoices &choices,
                   const IfoFunctions &ifo = rududivFunctions());

    // Removes the rows flagged in `selected` as TaskRows::removeSelected
    // does, and keeps the rest aligned: the files' row ranges and the
    // current list's remembered check boxes. A removed row stays out of its
    // list when the list is loaded again by a switch (each list keeps its
    // own removals, as it keeps its own check boxes).
    RowRemoval removeRows(TaskRows &rows, const QVector<bool> &selected);

    // The tracks of `row` from the file that listed it; nothing when no
    // file of the source lists that row.
    std::optional<DvdRowTracks> rowTracks(const TaskRows &rows, int row) const;

    // Loading one IFO file, the last entry of `ifoList` (loadTitles and
    // loadChapters).
    void loadTitles(TaskRows &rows, const QualityChoices &choices,
                    const IfoFunctions &ifo = rududivFunctions());
    void loadChapters(TaskRows &rows, const QualityChoices &choices,
                      const IfoFunctions &ifo = rududivFunctions());

private:
    void load(TaskRows &rows, const QualityChoices &choices, const IfoFunctions &ifo, bool titles);
    // Adds `row` unless the current list's removals hold its origin; counts
    // it among the listed rows either way.
    void addRow(TaskRows &rows, TaskRow row);
    std::set<DvdRowOrigin> &currentRemovals()
    {
        return titleMode ? removedTitles_ : removedChapters_;
    }

    std::set<DvdRowOrigin> removedTitles_;
    std::set<DvdRowOrigin> removedChapters_;
    // Rows listed by the load so far, removed ones included: the position
    // that numbers "Title_" captions, so that a title keeps its caption when
    // rows above it were removed.
    int listed_ = 0;
};

// The row with the largest position span (endPos − startPos); the earlier
// of equal ones; 0 for an empty list.
int longestRow(const TaskRows &rows);

// A track picked in cb_audio (cb_subtitle) for `row`: the item index and the
// code of its text ("No Subtitle" gives "0").
void chooseAudio(TaskRows &rows, int row, int index, const QString &itemText);
void chooseSubtitle(TaskRows &rows, int row, int index, const QString &itemText);

// The first item of cb_subtitle.
inline constexpr const char *noSubtitleItem = "No Subtitle";
// What cb_audio shows before any DVD has been loaded.
inline constexpr const char *noAudioItem = "No Audio";
