// Keys and the task list's context menu. Each reaches a command the window
// already has, with that command's guards: Delete removes the selected rows,
// Enter plays the selected row, Space pauses or goes on, Ctrl+A selects every
// row, Ctrl+O adds sources; a right click offers Play, Remove, Clear, Open
// Output Folder and, on a "Failed" row, Why It Failed.
#include "app/main.h"

#include "app/skin.h"
#include "sources/taskmenu.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// A key of `scope` (the list, or the whole window) that runs `command`.
template <typename Command>
void bindKey(Tfm_main *w, const QKeySequence &key, QWidget *scope, Qt::ShortcutContext context,
             Command command)
{
    auto *shortcut = new QShortcut(key, scope);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, w, [w, command] {
        w->beforeCommand();
        command();
    });
}

} // namespace

void Tfm_main::createShortcuts()
{
    const auto onList = Qt::WidgetWithChildrenShortcut;
    bindKey(this, QKeySequence::Delete, lv, onList, [this] { removeSelected(); });
    for (const QKeySequence &enter : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        bindKey(this, enter, lv, onList, [this] { Skin1Click(QStringLiteral("play")); });
    bindKey(this, QKeySequence(Qt::Key_Space), lv, onList, [this] { togglePreviewPause(); });
    bindKey(this, QKeySequence::SelectAll, lv, onList, [this] { lv->selectAll(); });
    // Ctrl+O works before the list is shown: the add command of the run mode.
    bindKey(this, QKeySequence::Open, this, Qt::WindowShortcut, [this] {
        if (runMode == RunMode::Dvd)
            addDvd();
        else
            addFiles();
    });

    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv, &QWidget::customContextMenuRequested, this, &Tfm_main::lvContextMenu);
}

QMenu *Tfm_main::taskListMenu(int row)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pop_list"));
    // The look of the window's other menus.
    menu->setStyle(pop_file->style());
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Highlight,
                     Skin1->colour(QStringLiteral("accent"), palette.color(QPalette::Highlight)));
    menu->setPalette(palette);

    const QString status = taskRows.contains(row) ? taskRows.at(row).status() : QString();
    for (const TaskMenuItem item : taskMenuItems(status)) {
        if (item == TaskMenuItem::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(taskMenuText(item));
        connect(action, &QAction::triggered, this, [this, item, row] {
            switch (item) {
            case TaskMenuItem::Play:
                Skin1Click(QStringLiteral("play"));
                break;
            case TaskMenuItem::Remove:
                removeSelected();
                break;
            case TaskMenuItem::Clear:
                clearList();
                break;
            case TaskMenuItem::OpenOutputFolder:
                openOutputFolder();
                break;
            case TaskMenuItem::WhyItFailed:
                showFailureReason(row);
                break;
            case TaskMenuItem::Separator:
                break;
            }
        });
    }
    return menu;
}

void Tfm_main::lvContextMenu(const QPoint &position)
{
    hidePicker();
    beforeCommand();
    QTreeWidgetItem *item = lv->itemAt(position);
    QMenu *menu = taskListMenu(item ? lv->indexOfTopLevelItem(item) : -1);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(lv->viewport()->mapToGlobal(position));
}
