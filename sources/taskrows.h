// The task list as plain data: one row per source, holding its five cells,
// its check box and its source record together, so that adding, removing
// and clearing keep every per-row datum aligned. The window's list `lv`
// shows it; the command line keeps its rows in it.
#pragma once

#include "engine/sourceinfo.h"

#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <compare>
#include <functional>

// The task list's columns: "File Name", "Width * Height", "Time",
// "Output Size", "Status".
enum TaskColumn { NameColumn, FrameSizeColumn, TimeColumn, OutputSizeColumn, StatusColumn };
inline constexpr int taskColumnCount = 5;

// What the last job of a row left to tell.
struct JobResult {
    QString failure;    // why it failed, as the encoder said it; empty unless it failed
    QString logPath;    // its log file; empty when none could be written
    QString outputFile; // the file it wrote (the name the output took); empty when none
    bool operator==(const JobResult &) const = default;
};

// Which item of a DVD source a row lists: the title (program chain, from 0)
// of the source's IFO file `ifo` (its place in the source's list of files),
// and for a chapter row the cell (from 0); -1 where it does not apply.
struct DvdRowOrigin {
    int ifo = -1;
    int title = -1;
    int cell = -1;
    auto operator<=>(const DvdRowOrigin &) const = default;
};

struct TaskRow {
    std::array<QString, taskColumnCount> cells; // by TaskColumn
    bool checked = true;  // the row's check box (DVD lists); file rows stay checked
    Toriginalinfo source; // what the job builders, the estimate and the preview read
    JobResult job;        // the outcome of the row's last job
    // DVD rows: what the job converts, the items chosen in cb_audio and
    // cb_subtitle (0: the first audio stream, "No Subtitle"), and the item
    // of the source the row lists. They travel with the row, so that every
    // row keeps its own however many rows the list holds.
    TConvertInfo convertInfo;
    int audioChoice = 0;
    int subtitleChoice = 0;
    DvdRowOrigin origin;

    const QString &status() const { return cells[StatusColumn]; }
    // Why the row's last job failed; empty unless it failed.
    const QString &failure() const { return job.failure; }
    // What the row says when the pointer rests on it: why its last job
    // failed, or the file it wrote ("Saved as NAME", the name the output
    // took); empty before its first job.
    QString toolTip() const;
};

// A file row for `source`: its caption (the file name without folder and
// extension), frame size, duration, the given output-size text and "Status".
TaskRow fileRow(const Toriginalinfo &source, const QString &outputSize);

// The outcome of removing the selected rows: the indexes at which rows were
// deleted, in order (each relative to the list at that moment), and the row
// to select afterwards (-1 when no row remains).
struct RowRemoval {
    QVector<int> deletedAt;
    int selectAfter = -1;
};

class TaskRows
{
public:
    enum class Change {
        Added,   // a row was appended at `row`
        Removed, // the row at `row` was deleted; the rows after it moved up
        Cleared, // every row was deleted
        Cell,    // the cell (`row`, `column`) changed
        Check,   // the check box of `row` changed
        Job,     // the outcome of the last job of `row` changed
    };
    // Told after every change; `column` only for Cell, -1 otherwise.
    using Listener = std::function<void(Change change, int row, int column)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const TaskRow &at(int row) const { return rows_.at(row); }
    bool contains(int row) const { return row >= 0 && row < count(); }
    // Every row's check box, in row order.
    QVector<bool> checkedRows() const;

    // Appends `row` and returns its index.
    int add(const TaskRow &row);
    // Changes one cell; nothing for a row or column that does not exist, and
    // no notice when the text stays the same.
    void setCell(int row, TaskColumn column, const QString &text);
    void setChecked(int row, bool checked);
    // Keeps the outcome of the last job of `row` (an empty one when its new
    // job starts); nothing for a row that does not exist.
    void setJobResult(int row, const JobResult &result);
    // A DVD row's track choice: the item `index` of cb_audio (cb_subtitle)
    // and the stream code it stands for. Nothing for a row that does not
    // exist; no notice (no cell changes).
    void setAudioChoice(int row, int index, const QString &code);
    void setSubtitleChoice(int row, int index, const QString &code);
    // Removes the rows whose flag in `selected` is set: walks the rows once,
    // from the first, deleting each selected row with everything it holds.
    // The row to select afterwards is the place of the last deleted row, or
    // the new last row when that place is past the end.
    RowRemoval removeSelected(QVector<bool> selected);
    void clear();

private:
    void tell(Change change, int row, int column = -1) const;
    QList<TaskRow> rows_;
    Listener listener_;
};
