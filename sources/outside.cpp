/*
 * Turns sources from outside the window into work: dropped addresses become drop items by run
 * mode, and command-line arguments become absolute paths. openedMimeTypes lists the media types
 * that the desktop entry declares.
 */
#include "sources/outside.h"

#include <QDir>
#include <QFileInfo>

QList<DropItem> dropItems(const QList<QUrl> &urls, RunMode mode)
{
    QList<DropItem> items;
    for (const QUrl &url : urls) {
        // Non-local addresses are skipped before any file check.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        // isDir is false for a path that does not exist, so in file mode a missing path becomes a
        // File.
        const bool folder = QFileInfo(path).isDir();
        if (mode == RunMode::File) {
            items << DropItem{folder ? DropKind::Folder : DropKind::File, path};
        } else if (folder) {
            items << DropItem{DropKind::DvdFolder, path};
        } else if (path.endsWith(QLatin1String(".ifo"), Qt::CaseInsensitive)) {
            items << DropItem{DropKind::IfoFile, path};
        }
    }
    return items;
}

QStringList startArgumentPaths(const QStringList &arguments, const QString &workingFolder)
{
    QStringList paths;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        // Only the first "--" is dropped; any later one is taken as a path.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString path = argument;
        // Only arguments holding "://" are parsed as addresses; a non-file address is skipped.
        if (argument.contains(QLatin1String("://"))) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        // Absolute paths pass through and relative ones are joined to the working folder, then
        // cleaned: from "/home/u", "../v/a.avi" becomes "/home/v/a.avi".
        paths << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
    }
    return paths;
}

QStringList openedMimeTypes()
{
    return {
        // Video: the formats of "All Support Format".
        QStringLiteral("video/x-msvideo"),
        QStringLiteral("video/mpeg"),
        QStringLiteral("video/x-ms-wmv"),
        QStringLiteral("application/vnd.ms-asf"),
        QStringLiteral("video/quicktime"),
        QStringLiteral("video/3gpp"),
        QStringLiteral("video/3gpp2"),
        QStringLiteral("video/mp4"),
        QStringLiteral("application/vnd.rn-realmedia"),
        QStringLiteral("video/x-matroska"),
        QStringLiteral("video/x-flv"),
        QStringLiteral("video/x-mjpeg"),
        QStringLiteral("video/mp2t"),
        // Audio: the formats of "Audio Files".
        QStringLiteral("audio/mpeg"),
        QStringLiteral("audio/x-wav"),
        QStringLiteral("audio/ogg"),
        QStringLiteral("audio/x-vorbis+ogg"),
        QStringLiteral("audio/flac"),
        QStringLiteral("audio/mp4"),
        QStringLiteral("audio/aac"),
        QStringLiteral("audio/x-ms-wma"),
        QStringLiteral("audio/AMR"),
    };
}
