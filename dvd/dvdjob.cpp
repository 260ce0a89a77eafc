#include "dvd/dvdjob.h"

#include "dvd/dvdtext.h"
#include "dvd/ifo/reference.h"

#include <QFile>
#include <QFileInfo>

namespace {

// True when a folder of `path` is named "video_ts" (any letter case).
bool inVideoTsFolder(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // The loop stops before the last part, the file name itself, so a file named "video_ts" does
    // not count.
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
    return fillJob(choices, row.source, vtsReference(row.convertInfo),
                   dvdOutputCaption(row.cells[NameColumn]), outputFolderText, record);
}
