// The task list's context menu: which entries a right click offers, and
// their captions. Every entry leads to a command the window already has,
// with that command's guards.
#pragma once

#include <QList>
#include <QString>

enum class TaskMenuItem {
    Play,             // play the selected row in the preview pane
    Remove,           // remove the selected rows
    Clear,            // empty the list (after a confirmation)
    Separator,        // a line between groups
    OpenOutputFolder, // show the output folder in the file browser
    WhyItFailed,      // show why the row's conversion failed
};

// The entries, top to bottom, for a click on a row whose status text is
// `rowStatus` (empty when the click was below the last row). "Why It Failed"
// comes only with a row that reads "Failed".
QList<TaskMenuItem> taskMenuItems(const QString &rowStatus);

// "Play", "Remove", "Clear", "Open Output Folder", "Why It Failed"; empty for
// the separator.
QString taskMenuText(TaskMenuItem item);
