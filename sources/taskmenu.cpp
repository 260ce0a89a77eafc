/*
 * Lists the context menu entries for a clicked row's status and gives each entry its caption; only
 * a status of exactly "Failed" adds a separator and "Why It Failed" at the end.
 */
#include "sources/taskmenu.h"

QList<TaskMenuItem> taskMenuItems(const QString &rowStatus)
{
    QList<TaskMenuItem> items = {TaskMenuItem::Play, TaskMenuItem::Remove, TaskMenuItem::Clear,
                                 TaskMenuItem::Separator, TaskMenuItem::OpenOutputFolder};
    if (rowStatus == QLatin1String("Failed"))
        items << TaskMenuItem::Separator << TaskMenuItem::WhyItFailed;
    return items;
}

QString taskMenuText(TaskMenuItem item)
{
    switch (item) {
    case TaskMenuItem::Play:
        return QStringLiteral("Play");
    case TaskMenuItem::Remove:
        return QStringLiteral("Remove");
    case TaskMenuItem::Clear:
        return QStringLiteral("Clear");
    case TaskMenuItem::Separator:
        // The separator has no caption, so it breaks out to the empty string.
        break;
    case TaskMenuItem::OpenOutputFolder:
        return QStringLiteral("Open Output Folder");
    case TaskMenuItem::WhyItFailed:
        return QStringLiteral("Why It Failed");
    }
    return QString();
}
