// The file task list: adding files and folders, removing and clearing rows.
#include "app/main.h"

#include "dialogs/desktop.h"
#include "dialogs/dir.h"
#include "engine/estimate.h"
#include "sources/gettime.h"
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

bool Tfm_main::refusedWhileAdding()
{
    if (adding) {
        desktop().warning(this, QStringLiteral("Please wait until the files have been added!"));
        return true;
    }
    return false;
}

void Tfm_main::addFiles()
{
    if (refusedWhileConverting() || refusedWhileAdding() || refusedWithoutEncoder())
        return;
    addChosenFiles(desktop().chooseFiles(this, QStringLiteral("Add Files"), addFilesFilters()));
}

void Tfm_main::addChosenFiles(const QStringList &files)
{
    if (!files.isEmpty()) {
        lv->show();
        addSourceFiles(files);
    }
    selectFirstRowIfNone(lv);
}

void Tfm_main::addFolder()
{
    if (refusedWhileConverting() || refusedWhileAdding() || refusedWithoutEncoder())
        return;
    const QString folder = fm_dir->chooseFolder(QStringLiteral("File Directory"));
    if (folder.isEmpty())
        return;
    addFolderFiles(folder);
}

void Tfm_main::addFolderFiles(const QString &folder)
{
    lv->show();
    // Every kind of entry, in the order the file system gives them; the
    // folder is not searched recursively.
    const QStringList entries =
        QDir(folder).entryList(QStringList{QStringLiteral("*")},
                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList paths;
    for (const QString &entry : entries)
        if (isFolderScanEntry(entry))
            paths << prefix + entry;
    addSourceFiles(paths, true);
    selectFirstRowIfNone(lv);
}

void Tfm_main::addSourceFiles(const QStringList &paths, bool folderScan)
{
    if (refusedWhileConverting() || refusedWhileAdding())
        return;
    // Without the encoder no file could be probed: one message, not a list
    // of files left out.
    if (!paths.isEmpty() && refusedWithoutEncoder())
        return;
    // While the probes run, the window's events run too: every command that
    // would add or convert meanwhile is refused (see `adding`); a close ends
    // the add.
    adding = true;
    addCancelled = false;
    QList<LeftOutFile> leftOut;
    for (const QString &path : paths) {
        if (folderScan) {
            QApplication::processEvents();
            QApplication::processEvents();
        }
        if (addCancelled)
            break;
        QString reason;
        const bool added = addSourceFile(path, &reason);
        if (addCancelled)
            break; // the close ended this file's probe: it is not judged
        if (!added && !reason.isEmpty())
            leftOut << LeftOutFile{path, reason};
    }
    adding = false;
    if (addCancelled) {
        addCancelled = false;
        return;
    }
    if (!leftOut.isEmpty())
        desktop().warning(this, leftOutMessage(leftOut));
}

void Tfm_main::bindTaskList()
{
    taskRows.setListener([this](TaskRows::Change change, int row, int column) {
        showTaskRowChange(change, row, column);
    });
    // A double-click on a failed row says why it failed.
    connect(lv, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { showFailureReason(lv->indexOfTopLevelItem(item)); });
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
    case TaskRows::Change::Job:
        // A failed row tells why when the pointer rests on it, a converted
        // one where its file went.
        if (QTreeWidgetItem *item = lv->topLevelItem(row)) {
            const QString tip = taskRows.at(row).toolTip();
            for (int c = 0; c < taskColumnCount; ++c)
                if (item->toolTip(c) != tip)
                    item->setToolTip(c, tip);
        }
        break;
    }
}

bool Tfm_main::addSourceFile(const QString &path, QString *whyLeftOut)
{
    // One probe at a time: a second one would leave the first add waiting
    // and give its row the other file's values.
    if (probing.load(std::memory_order_acquire)) {
        refusedWhileAdding();
        return false;
    }
    const std::optional<Toriginalinfo> record = probeSourceFile(path, jobRecord, whyLeftOut);
    if (!record || addCancelled)
        return false;
    currentJob = taskRows.add(fileRow(*record, outputSizeText(qualityChoices(), *record)));
    return true;
}

void Tfm_main::showFailureReason(int row)
{
    if (!taskRows.contains(row))
        return;
    const TaskRow &data = taskRows.at(row);
    if (data.status() != QLatin1String("Failed") || data.failure().isEmpty())
        return;
    QString text = QStringLiteral("\"%1\" could not be converted:\n\n%2")
                       .arg(data.cells[NameColumn], data.failure());
    if (!data.job.logPath.isEmpty())
        text += QStringLiteral("\n\nThe whole log: %1").arg(data.job.logPath);
    desktop().information(this, text);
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
