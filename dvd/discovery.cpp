/*
 * Lists folders in a name order that ignores letter case, and walks them for DVD IFO files,
 * feeding each file into a DvdSource. findIfoFiles takes the listing from an injectable lister,
 * calls take for each IFO file, and enters only VIDEO_TS subfolders. searchDvdFolder connects that
 * walk to DvdSource::takeIfoFile; takeIfoFiles does the same for a given list of paths and stops
 * when no rows remain.
 */
#include "dvd/discovery.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

void sortByName(QList<DirEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const DirEntry &a, const DirEntry &b) {
        const int folded = QString::compare(a.name.toUpper(), b.name.toUpper());
        // Upper-cased names are compared first, so "abc" comes before "ABD". When the upper-cased
        // names are equal, as for "a.ifo" and "A.IFO", the plain comparison puts "A.IFO" first
        // because 'A' sorts before 'a'.
        return folded != 0 ? folded < 0 : QString::compare(a.name, b.name) < 0;
    });
}

QList<DirEntry> listDirectory(const QString &folder)
{
    QList<DirEntry> entries;
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : infos)
        entries.append({info.fileName(), info.isDir()});
    sortByName(entries);
    return entries;
}

bool findIfoFiles(const QString &folder, const std::function<void(const QString &)> &take,
                  const std::function<void()> &betweenEntries, const DirectoryLister &list)
{
    bool found = false;
    // The slash is added only when missing, so "/mnt/dvd" and "/mnt/dvd/" both yield
    // "/mnt/dvd/VTS_01_0.IFO" without a doubled slash.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const DirEntry &entry : list(prefix)) {
        // This runs before the "." and ".." check, so entries that are skipped still get a call.
        if (betweenEntries)
            betweenEntries();
        // listDirectory already leaves these out; this check covers other listers, which might
        // return them.
        if (entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        const QString lower = entry.name.toLower();
        if (!entry.folder && lower.endsWith(QLatin1String(".ifo"))) {
            // VIDEO_TS.IFO, in any letter case, is skipped; VTS_01_0.IFO is taken.
            if (lower == QLatin1String("video_ts.ifo"))
                continue;
            take(prefix + entry.name);
            found = true;
            continue;
        }
        // The walk stops early only when the VIDEO_TS search took a file; an empty VIDEO_TS lets
        // the walk go on through the rest of this folder.
        if (entry.folder && lower == QLatin1String("video_ts") &&
            findIfoFiles(prefix + entry.name, take, betweenEntries, list))
            return true;
    }
    return found;
}

bool searchDvdFolder(DvdSource &source, TaskRows &rows, const QString &folder,
                     const QualityChoices &choices, const std::function<void()> &betweenEntries,
                     const IfoFunctions &ifo, const DirectoryLister &list)
{
    return findIfoFiles(
        folder, [&](const QString &path) { source.takeIfoFile(path, rows, choices, ifo); },
        betweenEntries, list);
}

bool takeIfoFiles(DvdSource &source, TaskRows &rows, const QStringList &paths,
                  const QualityChoices &choices, const std::function<void()> &afterLoad,
                  const IfoFunctions &ifo)
{
    for (const QString &path : paths) {
        source.takeIfoFile(path, rows, choices, ifo);
        // An empty row list after any file ends the loading with false; afterLoad never runs for
        // that file.
        if (rows.isEmpty())
            return false;
        if (afterLoad)
            afterLoad();
    }
    return true;
}
