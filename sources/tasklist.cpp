/*
 * Holds the rules for adding source files: the add dialog's name filters, which folder entries a
 * scan takes, and the probe that turns one file into a source record. probeSourceFile runs the
 * whole path. It turns away anything but a regular file, runs the probe and waits for it, and
 * checks the shared flags probeTimedOut, probeEnded and probeStartError. It then passes the values
 * through fillMissingRates and sourceRecordFor. A file that is turned away gets its reason from
 * those flags or from leftOutReason, and leftOutMessage puts the reasons of one add into a single
 * message.
 */
#include "sources/tasklist.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/stat.h>

QStringList addFilesFilters()
{
    // Each entry pairs a dialog label with its patterns, which are separated and ended by
    // semicolons.
    static const char *const filters[][2] = {
        {"All Support Format",
         "*.avi;*.mpg;*.mpeg;*.wmv;*.asf;*.asx;*.mov;*.dat;*.qt;*.vob;*.3gp;*.3g2;*.mp4;*.m4v;*.rm;"
         "*.rmvb;*.ram;*.mkv;*.flv;*.mjpg;*.mjpeg;*.ts;*.m2ts;*.h264;*.xwmv;*.yuv;"},
        {"WMV Format(*.wmv;*.asf;*.asx;)", "*.wmv;*.asf;*.asx;"},
        {"MPEG Format(*.mpg;*.mpeg;)", "*.mpg;*.mpeg;"},
        {"AVI Format(*.avi;)", "*.avi;"},
        {"Quick Time Format(*.qt;*.mov;)", "*.qt;*.mov;"},
        {"VCD Format(*.dat;)", "*.dat;"},
        {"MP4 Format(*.mp4;*.m4v;*.m4a)", "*.mp4;*.m4v;*m4a;"},
        {"DVD Format(*.vob)", "*.vob;"},
        {"3GP Format(*.3gp)", "*.3gp;"},
        {"RM Format(*.rm;*.rmvb;*.ram;)", "*.rm;*.rmvb;*.ram;"},
        {"FLV Format(*.flv;)", "*.flv;"},
        {"All File(*.*)", "*.*;"},
        // The audio formats the probe reads, for the audio editions.
        {"Audio Files", "*.mp3;*.wav;*.ogg;*.flac;*.m4a;*.aac;*.wma;*.amr;"},
    };
    // Qt reads a filter's patterns from its last parentheses, separated by
    // blanks, so each label gets its patterns once more in that form.
    QStringList result;
    for (const auto &f : filters) {
        // The trailing semicolon leaves an empty last piece, which SkipEmptyParts drops, so
        // "*.wmv;*.asf;*.asx;" gives three patterns.
        QStringList patterns = QString::fromLatin1(f[1]).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Replacing "*.*" with "*" lets the last filter match names that have no dot as well.
        for (QString &p : patterns)
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        // For example, the WMV entry becomes "WMV Format(*.wmv;*.asf;*.asx;) (*.wmv *.asf *.asx)".
        result << QString::fromLatin1(f[0]) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

bool isFolderScanEntry(const QString &entryName)
{
    static const QStringList extensions = {".avi", ".mpg", ".vob", ".mpeg", ".3gp", ".mp4", ".flv",
                                           ".rm",  ".m4v", ".rmvb", ".wmv", ".asf", ".qt", ".asx"};
    // The extension runs from the last dot and is lowered, so "Clip.v2.AVI" gives ".avi" and
    // matches, and a name with no dot is never taken. Folders are not told apart here, so
    // "sub.avi" matches too.
    const qsizetype dot = entryName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return extensions.contains(entryName.mid(dot).toLower());
}

void fillMissingRates(ProbeValues &values)
{
    // Gives the difference as decimal text, or an empty string when either side is not a whole
    // number, so a missing rate then stays missing.
    const auto difference = [](const QString &a, const QString &b) -> QString {
        const std::optional<qint64> x = parseWholeNumber(a);
        const std::optional<qint64> y = parseWholeNumber(b);
        if (!x || !y)
            return QString();
        return QString::number(*x - *y);
    };
    // Video is filled first so that audio can be derived from it. For example, with total "1205"
    // and both rates empty, video becomes "1205" and audio 1205 - 1205 = "0", which the next step
    // turns into "128".
    if (values.videoRate.isEmpty())
        values.videoRate = values.audioRate.isEmpty()
                               ? values.totalRate
                               : difference(values.totalRate, values.audioRate);
    if (values.audioRate.isEmpty())
        values.audioRate = difference(values.totalRate, values.videoRate);
    // Only the exact text "0" is replaced.
    if (values.audioRate == QLatin1String("0"))
        values.audioRate = QStringLiteral("128");
    if (values.frameSize.isEmpty())
        values.frameSize = QStringLiteral("320x240");
}

Toriginalinfo sourceRecordFor(const QString &path, const ProbeValues &values)
{
    Toriginalinfo record;
    record.sourcePath = path;
    record.frameSize = values.frameSize;
    const std::optional<qint64> video = parseWholeNumber(values.videoRate);
    const std::optional<qint64> audio = parseWholeNumber(values.audioRate);
    // Going through parseWholeNumber rewrites the text as a plain number; an empty or non-numeric
    // rate, such as one left by a failed subtraction, takes the fixed default.
    record.videoRate = video ? QString::number(*video) : QStringLiteral("768");
    record.audioRate = audio ? QString::number(*audio) : QStringLiteral("128");
    record.durationText = values.duration;
    return record;
}

bool isRegularFile(const QString &path)
{
    struct stat info = {};
    // stat follows links, so a link to a regular file passes; a failed stat, as for a missing
    // path, gives false.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString leftOutReason(const QString &path)
{
    struct stat kind = {};
    // Any stat failure is reported as "no such file". The special kinds are tested before
    // QFileInfo, so a pipe or a device is named as such.
    if (::stat(QFile::encodeName(path).constData(), &kind) != 0)
        return QStringLiteral("no such file");
    if (S_ISDIR(kind.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(kind.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(kind.st_mode) || S_ISBLK(kind.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(kind.st_mode))
        return QStringLiteral("a socket");
    const QFileInfo info(path);
    if (info.isFile() && info.size() == 0)
        return QStringLiteral("empty file");
    if (!info.isReadable())
        return QStringLiteral("cannot be read");
    return QStringLiteral("not a media file");
}

QString leftOutMessage(const QList<LeftOutFile> &files)
{
    // For example, 23 files give the heading "These 23 files were not added:", then 20 name lines,
    // then "and 3 more".
    constexpr qsizetype shown = 20;
    QStringList lines;
    lines << (files.size() == 1
                  ? QStringLiteral("This file was not added:")
                  : QStringLiteral("These %1 files were not added:").arg(files.size()));
    for (qsizetype i = 0; i < files.size() && i < shown; ++i)
        lines << QStringLiteral("%1: %2").arg(QFileInfo(files[i].path).fileName(), files[i].reason);
    if (files.size() > shown)
        lines << QStringLiteral("and %1 more").arg(files.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

std::optional<Toriginalinfo> probeSourceFile(const QString &path, const intputrec &job,
                                             QString *whyLeftOut)
{
    if (!isRegularFile(path)) {
        if (whyLeftOut)
            *whyLeftOut = leftOutReason(path);
        return std::nullopt;
    }
    startProbe(path, job);
    waitForProbe();
    ProbeValues values = probeValues();
    // A probe ended at its time limit or by force, or never started,
    // described nothing (the values may still be an earlier file's).
    const bool answered = !probeTimedOut && !probeEnded && probeStartError == 0;
    // The total rate must parse as a whole number, such as "1205"; a probe that answered without
    // one also leaves the file out.
    if (!answered || !parseWholeNumber(values.totalRate)) {
        if (whyLeftOut) {
            // A timeout takes priority over a start failure. A probe ended by force without a
            // timeout, or one that answered without a total rate, gets leftOutReason's answer for
            // the path.
            if (probeTimedOut)
                *whyLeftOut = QString::fromLatin1(noAnswerReason);
            else if (probeStartError != 0)
                *whyLeftOut = QStringLiteral("the encoder program could not be started (%1)")
                                  .arg(QString::fromLocal8Bit(std::strerror(probeStartError)));
            else
                *whyLeftOut = leftOutReason(path);
        }
        return std::nullopt;
    }
    // The filling must come before the record, because sourceRecordFor replaces only the rates
    // that are still not whole numbers.
    fillMissingRates(values);
    return sourceRecordFor(path, values);
}
