/*
 * Loads a DVD path into the task rows, renders those rows as tab-separated text, and applies the
 * command line's row and track choices to them. loadDvdPath empties the rows first, then either
 * searches a folder or takes the path as a single IFO file. The other two functions read what it
 * leaves through source.rowTracks. chooseDvdRows checks every chosen row and track before it
 * changes anything, so a rejected choice leaves the rows exactly as loaded.
 */
#include "cli/dvd.h"

#include "dvd/discovery.h"
#include "dvd/dvdtext.h"

#include <QFileInfo>

QString loadDvdPath(DvdSource &source, TaskRows &rows, const QString &path,
                    const QualityChoices &choices)
{
    // Forgetting first keeps a second load from adding to the rows of an earlier one.
    source.forget(rows);
    const QFileInfo info(path);
    if (info.isDir()) {
        if (!searchDvdFolder(source, rows, info.absoluteFilePath(), choices))
            return QString::fromLatin1(cantFindDvdMessage);
        source.checkAfterLoad(rows);
        return QString();
    }
    // The file goes in as a one-item list, and checkAfterLoad is handed over as a callback instead
    // of being called directly, as the folder branch does after its search succeeds.
    if (!takeIfoFiles(source, rows, {info.absoluteFilePath()}, choices,
                      [&] { source.checkAfterLoad(rows); }))
        return QString::fromLatin1(invalidIfoMessage);
    return QString();
}

QString dvdListText(const DvdSource &source, const TaskRows &rows)
{
    QString text;
    for (int row = 0; row < rows.count(); ++row) {
        const TaskRow &r = rows.at(row);
        const std::optional<DvdRowTracks> tracks = source.rowTracks(rows, row);
        const QStringList audio = tracks ? tracks->audioItems : QStringList();
        // Item 0 of subtitleItems is left out, so the listed subpictures line up with --subtitle
        // numbering, where 1 is the first subpicture.
        const QStringList subpictures = tracks ? tracks->subtitleItems.mid(1) : QStringList();
        text += QStringList{r.cells[NameColumn],
                            r.cells[FrameSizeColumn],
                            r.cells[TimeColumn],
                            r.cells[OutputSizeColumn],
                            audio.join(QStringLiteral(" | ")),
                            subpictures.join(QStringLiteral(" | "))}
                    .join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    return text;
}

QString chooseDvdRows(const DvdSource &source, TaskRows &rows, const CliOptions &options)
{
    QList<int> chosen;
    // Positions are 1-based and the parser has already rejected anything below 1, so only the
    // upper bound is checked here: on a 5-row list, "--rows 1,3" gives rows 0 and 2, and 6 fails.
    for (const int position : options.rows) {
        if (position > rows.count())
            return QStringLiteral("the list has no row %1: it has %2 (see --list)")
                .arg(position)
                .arg(rows.count());
        chosen << position - 1;
    }
    if (options.rows.isEmpty())
        for (int row = 0; row < rows.count(); ++row)
            chosen << row;
    // Every check runs before any setChecked or chooseAudio call, which is why an error can return
    // with the rows unchanged.
    for (const int row : chosen) {
        const std::optional<DvdRowTracks> tracks = source.rowTracks(rows, row);
        const QString caption = dvdOutputCaption(rows.at(row).cells[NameColumn]);
        // Each index is bounds-checked against that row's own lists, and a row without track
        // information fails any track option. Subtitle index 0 is in range here even though the
        // list hides it.
        if (options.audio && (!tracks || *options.audio >= tracks->audioItems.size()))
            return QStringLiteral("row %1 (%2) has no audio stream %3 (see --list)")
                .arg(row + 1)
                .arg(caption)
                .arg(*options.audio);
        if (options.subtitle && (!tracks || *options.subtitle >= tracks->subtitleItems.size()))
            return QStringLiteral("row %1 (%2) has no subtitle %3 (see --list)")
                .arg(row + 1)
                .arg(caption)
                .arg(*options.subtitle);
    }
    for (int row = 0; row < rows.count(); ++row)
        rows.setChecked(row, chosen.contains(row));
    for (const int row : chosen) {
        const std::optional<DvdRowTracks> tracks = source.rowTracks(rows, row);
        // A row without tracks gets this far only when neither --audio nor --subtitle was given,
        // because the check above rejects it otherwise.
        if (!tracks)
            continue;
        if (options.audio)
            chooseAudio(rows, row, *options.audio, tracks->audioItems.at(*options.audio));
        if (options.subtitle)
            chooseSubtitle(rows, row, *options.subtitle,
                           tracks->subtitleItems.at(*options.subtitle));
    }
    return QString();
}
