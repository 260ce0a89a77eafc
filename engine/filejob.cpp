/*
 * Builds the output side of a job. The output folder text is turned into an absolute path, checked
 * by writing a probe file, and a free output name is picked in it. fillJob copies the shared
 * record, sets the input and the output, and fills the option slots; fillFileJob calls it with the
 * row's own source path and caption.
 */
#include "engine/filejob.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

QString outputFolderPath(const QString &folderText)
{
    // Blank text gives an empty path, which fillJob treats as not ready.
    if (folderText.trimmed().isEmpty())
        return QString();
    QString folder = folderText;
    if (folder == QLatin1String("~"))
        folder = QDir::homePath();
    else if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::cleanPath(QDir::homePath() + folder.mid(1));
    else if (!QDir::isAbsolutePath(folder))
        folder = QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(folder));
    // The trailing "/" lets callers append file names directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString outputFolderProblem(const QString &folder)
{
    QString reason;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        reason = QStringLiteral("it cannot be created");
    } else {
        // QTemporaryFile removes the probe file again when it goes out of scope.
        QTemporaryFile probe(folder + QStringLiteral(".clipforge-XXXXXX"));
        if (probe.open())
            return QString();
        reason = probe.errorString();
    }
    return QStringLiteral("Cannot write into the output folder %1 (%2). Please choose another "
                          "output folder.")
        .arg(QDir::toNativeSeparators(folder), reason);
}

QString freeOutputFile(const QString &folder, const QString &fileName, const QString &caption,
                       const QString &extension)
{
    QString candidate = folder + fileName;
    // exists() follows symlinks, so a dangling link would look free; isSymLink keeps such a name
    // from being reused. Example: with "a.mp4" taken, the next tries are "a_1.mp4", then
    // "a_2.mp4".
    for (qint64 n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = folder + caption + QLatin1Char('_') + QString::number(n) + extension;
    return candidate;
}

QString sourceCaption(const QString &sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    // The last dot counts: "a.b.mp4" gives "a.b", and ".mp4" gives "".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

FileJob fillJob(const QualityChoices &choices, const Toriginalinfo &row, const QString &input,
                const QString &caption, const QString &outputFolderText, const intputrec &record)
{
    FileJob job;
    job.outputFolder = outputFolderPath(outputFolderText);
    // With no folder, ready stays false and the record keeps its defaults.
    if (job.outputFolder.isEmpty())
        return job;
    job.ready = true;

    // A folder that cannot be made is not reported here: the encoder then
    // fails to write and the row shows the failure.
    if (!QFileInfo(job.outputFolder).isDir())
        QDir().mkpath(job.outputFolder);

    intputrec &r = job.record;
    // The shared slots are copied first; the per-job slots set below would be overwritten if this
    // copy came later.
    r = record;
    r.inputFile = input;
    const QString &extension = choices.profileClass.extension;
    r.outputFile = freeOutputFile(job.outputFolder, caption + extension, caption, extension);
    fillOptionSlots(r, choices, row);
    return job;
}

FileJob fillFileJob(const QualityChoices &choices, const Toriginalinfo &row,
                    const QString &outputFolderText, const intputrec &record)
{
    return fillJob(choices, row, row.sourcePath, sourceCaption(row.sourcePath), outputFolderText,
                   record);
}
