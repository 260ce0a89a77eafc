// The file task list: adding files and folders, removing and clearing rows.
#include "app/main.h"

#include "dialogs/desktop.h"
#include "dialogs/dir.h"
#include "engine/estimate.h"
#include "sources/tasklist.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

namespace {

// When rows exist and none is selected, the first one is.
void selectFirstRowIfNone(QTreeWidget *lv)
{
    if (lv->topLevelItemCount() > 0 && lv->selectedItems().isEmpty()) {
        lv->setCurrentItem(lv->topLevelItem(0));
        lv->topLevelItem(0)->setSelected(true);
    }
}

} // namespace

bool Tfm_main::refusedWhileBusy()
{
    if (refusedWhileReadingDvd())
        return true;
    if (previewing) {
        desktop().warning(this, QStringLiteral("Please first stop play!"));
        return true;
    }
    return refusedWhileConverting();
}

bool Tfm_main::refusedWhileConverting()
{
    if (refusedWhileReadingDvd())
        return true;
    if (converting) {
        desktop().warning(this, QStringLiteral("Please first stop convert!"));
        return true;
    }
    return false;
}

void Tfm_main::addFiles()
{
    if (refusedWhileConverting())
        return;
    const QStringList files =
        desktop().chooseFiles(this, QStringLiteral("Add Files"), addFilesFilters());
    if (!files.isEmpty()) {
        lv->show();
        for (const QString &file : files)
            addSourceFile(file);
    }
    selectFirstRowIfNone(lv);
}

void Tfm_main::addFolder()
{
    if (refusedWhileConverting())
        return;
    const QString folder = fm_dir->chooseFolder(QStringLiteral("File Directory"));
    if (folder.isEmpty())
        return;
    lv->show();
    // Every kind of entry, in the order the file system gives them; the
    // folder is not searched recursively.
    const QStringList entries =
        QDir(folder).entryList(QStringList{QStringLiteral("*")},
                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString &entry : entries) {
        if (!isFolderScanEntry(entry))
            continue;
        QApplication::processEvents();
        QApplication::processEvents();
        addSourceFile(prefix + entry);
    }
    selectFirstRowIfNone(lv);
}

void Tfm_main::bindTaskList()
{
    taskRows.setListener([this](TaskRows::Change change, int row, int column) {
        showTaskRowChange(change, row, column);
    });
    // A check box the user changes in the list.
    connect(lv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (!lvCheckBoxes || column != NameColumn)
            return;
        taskRows.setChecked(lv->indexOfTopLevelItem(item),
                            item->checkState(NameColumn) == Qt::Checked);
    });
}

void Tfm_main::showTaskRowChange(TaskRows::Change change, int row, int column)
{
    switch (change) {
    case TaskRows::Change::Added: {
        const TaskRow &data = taskRows.at(row);
        QStringList cells;
        for (const QString &cell : data.cells)
            cells << cell;
        auto *item = new QTreeWidgetItem(lv, cells);
        if (lvCheckBoxes)
            item->setCheckState(NameColumn, data.checked ? Qt::Checked : Qt::Unchecked);
        break;
    }
    case TaskRows::Change::Removed:
        delete lv->takeTopLevelItem(row);
        break;
    case TaskRows::Change::Cleared:
        lv->clear();
        break;
    case TaskRows::Change::Cell:
        if (QTreeWidgetItem *item = lv->topLevelItem(row))
            item->setText(column, taskRows.at(row).cells[column]);
        break;
    case TaskRows::Change::Check:
        if (QTreeWidgetItem *item = lv->topLevelItem(row); item && lvCheckBoxes)
            item->setCheckState(NameColumn, taskRows.at(row).checked ? Qt::Checked : Qt::Unchecked);
        break;
    }
}

void Tfm_main::addSourceFile(const QString &path)
{
    const std::optional<Toriginalinfo> record = probeSourceFile(path, jobRecord);
    if (!record)
        return;
    currentJob = taskRows.add(fileRow(*record, outputSizeText(qualityChoices(), *record)));
}

void Tfm_main::removeSelected()
{
    if (refusedWhileBusy())
        return;
    if (lv->selectedItems().isEmpty())
        return;
    QVector<bool> selected;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        selected << lv->topLevelItem(i)->isSelected();
    // A DVD list keeps its source's tables aligned with the rows left.
    const RowRemoval removal = runMode == RunMode::Dvd ? dvdSource.removeRows(taskRows, selected)
                                                       : taskRows.removeSelected(selected);
    if (removal.selectAfter >= 0) {
        QTreeWidgetItem *row = lv->topLevelItem(removal.selectAfter);
        lv->setCurrentItem(row);
        row->setSelected(true);
    }
    if (runMode == RunMode::Dvd)
        lvClick();
}

void Tfm_main::clearList()
{
    if (refusedWhileBusy())
        return;
    if (taskRows.isEmpty())
        return;
    if (desktop().confirm(this,
                          QStringLiteral("Are you sure to remove all the files from filelist?\n"
                                         "Not delete from your computer."))) {
        // Clearing a DVD list forgets its source: a switch of lists then
        // shows nothing either.
        if (runMode == RunMode::Dvd) {
            dvdSource.forget(taskRows);
            showNoTracks();
        } else {
            taskRows.clear();
        }
    }
}

void Tfm_main::lvMouseDown()
{
    hidePicker();
}
