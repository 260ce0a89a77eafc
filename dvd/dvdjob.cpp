#include "dvd/dvdjob.h"

#include "dvd/dvdtext.h"
#include "dvd/ifo/reference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// True when a folder of `path` is named "video_ts" (any letter case).
bool inVideoTsFolder(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString vtsReference(const TConvertInfo &info)
{
    const std::string written = dvd::writeVtsReference(
        QFile::encodeName(info.ifoPath).toStdString(), info.startPos, info.endPos,
        info.audioCode.toStdString(), info.subtitleCode.toStdString());
    QString reference = QFile::decodeName(QByteArray::fromStdString(written));
    const qsizetype rootAt = reference.indexOf(QLatin1String("*/"));
    if (rootAt >= 0 && (reference.size() == rootAt + 2 || !inVideoTsFolder(info.ifoPath))) {
        reference.truncate(rootAt + 2);
        reference += QFileInfo(info.ifoPath).absolutePath();
    }
    return reference;
}

FileJob fillDvdJob(const QualityChoices &choices, const TaskRow &row,
                   const QString &outputFolderText, const intputrec &record)
{
    FileJob job;
    job.outputFolder = outputFolderPath(outputFolderText);
    if (job.outputFolder.isEmpty())
        return job;
    job.ready = true;
    // A folder that cannot be made is not reported here: the encoder then
    // fails to write and the row shows the failure.
    if (!QFileInfo(job.outputFolder).isDir())
        QDir().mkpath(job.outputFolder);

    intputrec &r = job.record;
    r = record;
    r.inputFile = vtsReference(row.convertInfo);
    const QString &extension = choices.profileClass.extension;
    const QString caption = dvdOutputCaption(row.cells[NameColumn]);
    r.outputFile = freeOutputFile(job.outputFolder, caption + extension, caption, extension);
    fillOptionSlots(r, choices, row.source);
    return job;
}
