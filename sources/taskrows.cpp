/*
 * TaskRows keeps every row in one list, so a row's cells, check box, source record, job outcome
 * and DVD choices move together. Each setter ignores a row index that is out of range, skips
 * values that did not change, edits the row, and then calls tell. tell passes the change to the
 * listener when one is set.
 */
#include "sources/taskrows.h"

#include "engine/filejob.h"

#include <algorithm>

TaskRow fileRow(const Toriginalinfo &source, const QString &outputSize)
{
    TaskRow row;
    row.cells = {sourceCaption(source.sourcePath), source.frameSize, source.durationText,
                 outputSize, QStringLiteral("Status")};
    row.source = source;
    return row;
}

QString TaskRow::toolTip() const
{
    if (!job.failure.isEmpty())
        return job.failure;
    if (!job.outputFile.isEmpty())
        return QStringLiteral("Saved as ") + job.outputFile;
    return QString();
}

QVector<bool> TaskRows::checkedRows() const
{
    QVector<bool> checked;
    checked.reserve(rows_.size());
    for (const TaskRow &row : rows_)
        checked << row.checked;
    return checked;
}

int TaskRows::add(const TaskRow &row)
{
    rows_.append(row);
    const int index = count() - 1;
    tell(Change::Added, index);
    return index;
}

void TaskRows::setCell(int row, TaskColumn column, const QString &text)
{
    if (!contains(row) || column < 0 || column >= taskColumnCount)
        return;
    QString &cell = rows_[row].cells[column];
    if (cell == text)
        return;
    cell = text;
    tell(Change::Cell, row, column);
}

void TaskRows::setChecked(int row, bool checked)
{
    if (!contains(row) || rows_[row].checked == checked)
        return;
    rows_[row].checked = checked;
    tell(Change::Check, row);
}

void TaskRows::setJobResult(int row, const JobResult &result)
{
    if (!contains(row) || rows_[row].job == result)
        return;
    rows_[row].job = result;
    tell(Change::Job, row);
}

void TaskRows::setAudioChoice(int row, int index, const QString &code)
{
    if (!contains(row))
        return;
    rows_[row].audioChoice = index;
    rows_[row].convertInfo.audioCode = code;
}

void TaskRows::setSubtitleChoice(int row, int index, const QString &code)
{
    if (!contains(row))
        return;
    rows_[row].subtitleChoice = index;
    rows_[row].convertInfo.subtitleCode = code;
}

RowRemoval TaskRows::removeSelected(QVector<bool> selected)
{
    RowRemoval removal;
    // Resizing pads missing flags with false and drops extra ones, so the flags line up with the
    // rows from the first.
    selected.resize(count());
    const int steps = count();
    int index = 0;
    // There is one step per original row, and a deletion leaves index in place because the next
    // row moves up. For example, with five rows and rows 1 and 3 selected, the deletions happen at
    // 1 and then at 2, leaving r0, r2 and r4.
    for (int step = 0; step < steps; ++step) {
        if (index < count() && selected[index]) {
            rows_.removeAt(index);
            selected.remove(index);
            removal.deletedAt << index;
            tell(Change::Removed, index);
        } else {
            ++index;
        }
    }
    if (!removal.deletedAt.isEmpty() && !isEmpty())
        removal.selectAfter = std::min(removal.deletedAt.last(), count() - 1);
    return removal;
}

void TaskRows::clear()
{
    rows_.clear();
    tell(Change::Cleared, -1);
}

void TaskRows::tell(Change change, int row, int column) const
{
    if (listener_)
        listener_(change, row, column);
}
