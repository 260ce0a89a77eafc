// Keys and the context menu of the task list reach the window's commands,
// with the guards those commands have.
#include "app/main_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each row points at a file under "/nowhere/", so a play of it finds no file. A fresh window keeps
// the list hidden, as the Ctrl+O test checks, so it is shown here for keys and clicks to reach it.
void addRows(Tfm_main &w, const QStringList &names)
{
    for (const QString &name : names) {
        Toriginalinfo source;
        source.sourcePath = QStringLiteral("/nowhere/") + name + QStringLiteral(".avi");
        source.frameSize = QStringLiteral("320x240");
        source.durationText = QStringLiteral("00:00:02");
        w.taskRows.add(fileRow(source, QStringLiteral("0.25MB")));
    }
    w.lv->show();
}

// Clearing first leaves exactly one selected row. Making it current as well means key presses
// start from it: for r0..r2 and row 1, only r1 is selected and current.
void selectOnly(Tfm_main &w, int row)
{
    w.lv->clearSelection();
    w.lv->setCurrentItem(w.lv->topLevelItem(row));
    w.lv->topLevelItem(row)->setSelected(true);
}

// Names come back in list order, one per top-level row.
QStringList names(const Tfm_main &w)
{
    QStringList result;
    for (int i = 0; i < w.lv->topLevelItemCount(); ++i)
        result << w.lv->topLevelItem(i)->text(NameColumn);
    return result;
}

// The window active and the list holding the focus, as after a click on it.
void focusList(MainWindow &w)
{
    // Activation is awaited before focus is set. Focus then arrives through events, so it is
    // polled for up to 2000 ms rather than assumed.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.w()));
    w->lv->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lv->hasFocus(); }, 2000));
}

// Returns the first entry with that exact text, or nullptr when no entry has it.
QAction *menuItem(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Separators read as "-", so a menu's whole layout compares as one list.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// Delete meets the same two guards as the remove command. A refused press leaves all three rows
// and shows only the warning.
TEST(TaskListKeys, DeleteRemovesTheSelectedRowsWithItsGuards)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRows(w.w(), {"r0", "r1", "r2"});
    focusList(w);
    selectOnly(w.w(), 1);

    // The first case sets both flags but expects only the play warning, so the preview guard is
    // checked before the conversion guard.
    const struct {
        bool previewing;
        bool converting;
        const char *warning;
    } guards[] = {{true, false, "Please first stop play!"},
                  {false, true, "Please first stop convert!"}};
    for (const auto &g : guards) {
        w.recorder.clear();
        w->previewing = g.previewing;
        w->converting = g.converting;
        QTest::keyClick(w->lv, Qt::Key_Delete);
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")), QStringList(g.warning));
        EXPECT_EQ(names(w.w()), (QStringList{"r0", "r1", "r2"}));
    }
    w->previewing = false;
    w->converting = false;
    w.recorder.clear();
    // With r1 removed from r0, r1, r2, the row now at index 1 (r2) takes the selection. An empty
    // call list means no dialog was asked.
    QTest::keyClick(w->lv, Qt::Key_Delete);
    EXPECT_EQ(names(w.w()), (QStringList{"r0", "r2"}));
    EXPECT_TRUE(w->lv->topLevelItem(1)->isSelected());
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

// Ctrl+A selects all four rows from one. Delete must then empty both the widget and taskRows,
// which hold the same rows.
TEST(TaskListKeys, CtrlASelectsEveryRowAndDeleteThenEmptiesTheList)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRows(w.w(), {"r0", "r1", "r2", "r3"});
    focusList(w);
    selectOnly(w.w(), 2);
    QTest::keyClick(w->lv, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->lv->selectedItems().size(), 4);
    QTest::keyClick(w->lv, Qt::Key_Delete);
    EXPECT_EQ(w->lv->topLevelItemCount(), 0);
    EXPECT_TRUE(w->taskRows.isEmpty());
}

// Ctrl+O goes to the window, not the list, so it works while the list is still hidden.
TEST(TaskListKeys, CtrlOAddsFilesWithItsGuardEvenBeforeTheListShows)
{
    MainWindow w(QStringLiteral("clipforge"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.w()));
    ASSERT_FALSE(w->lv->isVisible());
    QTest::keyClick(&w.w(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.recorder.calls.size(), 1);
    EXPECT_EQ(w.recorder.calls[0].kind, QStringLiteral("chooseFiles"));
    // The recorded text is the dialog title and filter joined by '|', as with "Add IFO|IFO
    // Files(*.ifo)".
    EXPECT_TRUE(
        w.recorder.calls[0].text.startsWith(QStringLiteral("Add Files|All Support Format")));

    w.recorder.clear();
    w->converting = true;
    QTest::keyClick(&w.w(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList(QStringLiteral("Please first stop convert!")));
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("chooseFiles")).isEmpty());
    w->converting = false;
}

TEST(TaskListKeys, EnterPlaysAndSpacePauses)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRows(w.w(), {"r0"});
    focusList(w);
    // Enter is the play command: with nothing selected it does nothing, with
    // a row selected it meets the command's guard during a conversion.
    w->lv->clearSelection();
    w->converting = true;
    QTest::keyClick(w->lv, Qt::Key_Return);
    // With nothing selected, Enter records nothing even during a conversion, so the selection is
    // checked before the guard.
    EXPECT_TRUE(w.recorder.calls.isEmpty());
    selectOnly(w.w(), 0);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        w.recorder.clear();
        QTest::keyClick(w->lv, key);
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
                  QStringList(QStringLiteral("Please first stop convert!")));
    }
    w->converting = false;
    // A row whose file is gone plays and ends at once.
    w.recorder.clear();
    QTest::keyClick(w->lv, Qt::Key_Return);
    EXPECT_FALSE(w->previewing);
    // The ended preview still records row 0 as the row it played.
    EXPECT_EQ(w->previewRow, 0);
    EXPECT_TRUE(w.recorder.calls.isEmpty());

    // Space is the pause command, which flips the pause state.
    QTest::keyClick(w->lv, Qt::Key_Space);
    EXPECT_TRUE(w->previewPaused);
    QTest::keyClick(w->lv, Qt::Key_Space);
    EXPECT_FALSE(w->previewPaused);
    // The keys of the list do not reach the output folder's field.
    w->ed_output->setFocus();
    QTest::keyClick(w->ed_output, Qt::Key_Space);
    EXPECT_FALSE(w->previewPaused);
    // The space lands in the field as text instead of pausing the preview.
    EXPECT_TRUE(w->ed_output->text().endsWith(QLatin1Char(' ')));
}

TEST(TaskListMenu, EntriesReachTheirCommands)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRows(w.w(), {"r0", "r1", "r2"});
    // The trailing slash is kept: Open Output Folder passes this string on unchanged.
    w->outputFolder = QStringLiteral("/srv/out/");
    // A Failed status with a failure text is what adds the "Why It Failed" entry for row 1.
    w->taskRows.setCell(1, StatusColumn, QStringLiteral("Failed"));
    JobResult failure;
    failure.failure = QStringLiteral("gone.avi: No such file or directory");
    w->taskRows.setJobResult(1, failure);

    std::unique_ptr<QMenu> plain(w->taskListMenu(0));
    EXPECT_EQ(menuTexts(plain.get()),
              (QStringList{"Play", "Remove", "Clear", "-", "Open Output Folder"}));
    // Row -1, a click below the rows, gives the same entries as an ordinary row.
    std::unique_ptr<QMenu> below(w->taskListMenu(-1));
    EXPECT_EQ(menuTexts(below.get()), menuTexts(plain.get()));
    std::unique_ptr<QMenu> failed(w->taskListMenu(1));
    EXPECT_EQ(menuTexts(failed.get()), (QStringList{"Play", "Remove", "Clear", "-",
                                                    "Open Output Folder", "-", "Why It Failed"}));

    menuItem(plain.get(), QStringLiteral("Open Output Folder"))->trigger();
    EXPECT_EQ(w.recorder.texts(QStringLiteral("openFolder")),
              QStringList(QStringLiteral("/srv/out/")));

    w.recorder.clear();
    menuItem(failed.get(), QStringLiteral("Why It Failed"))->trigger();
    ASSERT_EQ(w.recorder.calls.size(), 1);
    // The report names the row and quotes its failure.
    EXPECT_TRUE(w.recorder.calls[0].text.contains(QStringLiteral("r1")));
    EXPECT_TRUE(w.recorder.calls[0].text.contains(QStringLiteral("No such file or directory")));

    // Play, Remove and Clear meet their guards.
    w->converting = true;
    selectOnly(w.w(), 2);
    for (const char *entry : {"Play", "Remove", "Clear"}) {
        w.recorder.clear();
        menuItem(plain.get(), QString::fromLatin1(entry))->trigger();
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
                  QStringList(QStringLiteral("Please first stop convert!")))
            << entry;
    }
    w->converting = false;
    EXPECT_EQ(w->lv->topLevelItemCount(), 3);

    // Remove acts on the selection (row 2), not on row 0, the row the menu was built for, so r0
    // and r1 remain.
    menuItem(plain.get(), QStringLiteral("Remove"))->trigger();
    EXPECT_EQ(names(w.w()), (QStringList{"r0", "r1"}));
    w.recorder.clear();
    // Answering no to the one confirmation leaves both rows.
    w.recorder.confirmAnswer = false;
    menuItem(plain.get(), QStringLiteral("Clear"))->trigger();
    EXPECT_EQ(w.recorder.texts(QStringLiteral("confirm")).size(), 1);
    EXPECT_EQ(w->lv->topLevelItemCount(), 2);
}

TEST(TaskListMenu, ARightClickOpensItForTheRowUnderThePointer)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRows(w.w(), {"r0", "r1"});
    w->taskRows.setCell(1, StatusColumn, QStringLiteral("Failed"));
    const QRect second = w->lv->visualItemRect(w->lv->topLevelItem(1));
    // Emitting the signal at row 1's centre stands in for the right click. The window looks up the
    // row under that point, so row 1's failure entry must appear.
    emit w->lv->customContextMenuRequested(second.center());
    QMenu *menu = w->findChild<QMenu *>(QStringLiteral("pop_list"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    EXPECT_TRUE(menuTexts(menu).contains(QStringLiteral("Why It Failed")));
    menu->close();
    // The menu is no longer found once closed. The wait allows for it going later than close()
    // returns.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !w->findChild<QMenu *>(QStringLiteral("pop_list")); }, 2000));
}
