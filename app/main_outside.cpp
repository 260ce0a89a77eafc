// Sources from outside the window's dialogs: files and folders dropped onto
// the window from a file manager, and the files named on the command line at
// start (a desktop's "Open with" names them so). What they ask for is the
// rule of sources/outside.h; here it reaches the add commands.
#include "app/main.h"

#include "sources/outside.h"

#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

namespace {

// The local files and folders a drag carries that mean something in `mode`.
QList<DropItem> dropItemsOf(const QMimeData *data, RunMode mode)
{
    return data && data->hasUrls() ? dropItems(data->urls(), mode) : QList<DropItem>();
}

} // namespace

// The whole window takes drops: the list is hidden until the first add, and
// a drop anywhere on it means the same.
void Tfm_main::dragEnterEvent(QDragEnterEvent *event)
{
    if (!dropItemsOf(event->mimeData(), runMode).isEmpty())
        event->acceptProposedAction();
}

void Tfm_main::dragMoveEvent(QDragMoveEvent *event)
{
    if (!dropItemsOf(event->mimeData(), runMode).isEmpty())
        event->acceptProposedAction();
}

void Tfm_main::dropEvent(QDropEvent *event)
{
    if (dropItemsOf(event->mimeData(), runMode).isEmpty())
        return;
    event->acceptProposedAction();
    // The file manager waits until the drop has been taken; the probes run
    // afterwards, from the event loop.
    const QList<QUrl> urls = event->mimeData()->urls();
    QTimer::singleShot(0, this, [this, urls] { dropSources(urls); });
}

void Tfm_main::dropSources(const QList<QUrl> &urls)
{
    const QList<DropItem> items = dropItems(urls, runMode);
    if (items.isEmpty())
        return;
    QStringList files, folders, ifoFiles;
    for (const DropItem &item : items) {
        switch (item.kind) {
        case DropKind::File:
            files << item.path;
            break;
        case DropKind::Folder:
        case DropKind::DvdFolder:
            folders << item.path;
            break;
        case DropKind::IfoFile:
            ifoFiles << item.path;
            break;
        }
    }
    beforeCommand();
    if (runMode == RunMode::Dvd) {
        if (!folders.isEmpty())
            addDvdPath(folders.first());
        else if (!ifoFiles.isEmpty())
            addIfoPaths(ifoFiles);
        return;
    }
    // The guard of Add Files and Add Folder, once for the whole drop.
    if (refusedWhileConverting())
        return;
    if (!files.isEmpty())
        addChosenFiles(files);
    for (const QString &folder : folders)
        addFolderFiles(folder);
}

void Tfm_main::addStartArguments(const QStringList &arguments)
{
    const QStringList paths = startArgumentPaths(arguments, QDir::currentPath());
    if (paths.isEmpty())
        return;
    if (runMode == RunMode::File) {
        // Without the encoder no file can be added; the start has said so
        // already (reportBrokenDataFiles), once is enough.
        if (!encoderProblem().isEmpty())
            return;
        addChosenFiles(paths);
    } else if (QFileInfo(paths.first()).isFile())
        addIfoPaths({paths.first()}); // an IFO file, as Add IFO takes it
    else
        addDvdPath(paths.first());
}
