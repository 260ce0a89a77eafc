// The window's list shows the task-list rows: every change of the rows
// reaches `lv`, and a check box the user changes reaches the rows.
#include "app/main_fixture.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds a file row whose name column shows the name alone, while the source path adds "/v/" in
// front and ".avi" after it.
TaskRow namedRow(const QString &name)
{
    Toriginalinfo source;
    source.sourcePath = QStringLiteral("/v/") + name + QStringLiteral(".avi");
    source.frameSize = QStringLiteral("320x240");
    source.durationText = QStringLiteral("00:00:02");
    return fileRow(source, QStringLiteral("0.25MB"));
}

// Reads one column of every top-level item, top to bottom, for comparison with the rows.
QStringList shownColumn(const Tfm_main &w, int column)
{
    QStringList texts;
    for (int i = 0; i < w.lv->topLevelItemCount(); ++i)
        texts << w.lv->topLevelItem(i)->text(column);
    return texts;
}

// Rows added to, changed in, removed from or cleared from taskRows show in lv without any other
// call.
TEST(TaskListBinding, TheListShowsTheRows)
{
    MainWindow window(QStringLiteral("clipforge"));
    Tfm_main &w = window.w();
    for (const char *name : {"r0", "r1", "r2", "r3"})
        w.taskRows.add(namedRow(QString::fromLatin1(name)));
    EXPECT_EQ(shownColumn(w, NameColumn), (QStringList{"r0", "r1", "r2", "r3"}));
    EXPECT_EQ(shownColumn(w, TimeColumn), QStringList(4, QStringLiteral("00:00:02")));
    // File rows have no check box.
    EXPECT_EQ(w.lv->topLevelItem(0)->data(NameColumn, Qt::CheckStateRole), QVariant());

    w.taskRows.setCell(2, StatusColumn, QStringLiteral("Finish"));
    EXPECT_EQ(w.lv->topLevelItem(2)->text(StatusColumn), QStringLiteral("Finish"));

    w.lv->topLevelItem(1)->setSelected(true);
    w.lv->topLevelItem(3)->setSelected(true);
    // Removing rows 1 and 3 leaves r0 and r2; r2 moves to index 1 and keeps its "Finish" status
    // and its selection.
    w.removeSelected();
    EXPECT_EQ(shownColumn(w, NameColumn), (QStringList{"r0", "r2"}));
    EXPECT_EQ(w.taskRows.at(1).source.sourcePath, QStringLiteral("/v/r2.avi"));
    EXPECT_EQ(w.lv->topLevelItem(1)->text(StatusColumn), QStringLiteral("Finish"));
    EXPECT_TRUE(w.lv->topLevelItem(1)->isSelected());

    // Clearing empties both the list and the rows.
    w.clearList();
    EXPECT_EQ(w.lv->topLevelItemCount(), 0);
    EXPECT_TRUE(w.taskRows.isEmpty());
}

// In the DVD layout, rows carry a check box that is bound in both directions.
TEST(TaskListBinding, CheckBoxesGoBothWaysInTheDvdLayout)
{
    MainWindow window(QStringLiteral("clipforge-dvd"));
    Tfm_main &w = window.w();
    // A new row starts checked, and the second row is added unchecked on purpose.
    w.taskRows.add(namedRow(QStringLiteral("Title_01")));
    TaskRow unchecked = namedRow(QStringLiteral("Title_02"));
    unchecked.checked = false;
    w.taskRows.add(unchecked);
    EXPECT_EQ(w.lv->topLevelItem(0)->checkState(NameColumn), Qt::Checked);
    EXPECT_EQ(w.lv->topLevelItem(1)->checkState(NameColumn), Qt::Unchecked);

    // The user clears the first box and checks the second.
    w.lv->topLevelItem(0)->setCheckState(NameColumn, Qt::Unchecked);
    w.lv->topLevelItem(1)->setCheckState(NameColumn, Qt::Checked);
    EXPECT_EQ(w.taskRows.checkedRows(), (QVector<bool>{false, true}));

    // A change of the rows shows in the list.
    w.taskRows.setChecked(0, true);
    EXPECT_EQ(w.lv->topLevelItem(0)->checkState(NameColumn), Qt::Checked);
    EXPECT_EQ(w.taskRows.checkedRows(), (QVector<bool>{true, true}));
}

} // namespace
