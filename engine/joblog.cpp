/*
 * Collects an encoder job's output in a bounded form and writes it into per-batch log files.
 * JobOutput::append splits the incoming text into lines. addLine keeps the first and the last
 * lines and counts the dropped ones, holds only the latest progress record, and notes the name
 * from the output line. lines() feeds a log and failureReason a message. BatchLog creates its
 * timestamped folder on the first writeJob, prunes older batch folders, then writes one file per
 * job.
 */
#include "engine/joblog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {

// The reader hands the encoder's output over a byte per character. A line
// that is UTF-8 (a file name, FFmpeg's message about one) reads as its
// letters; any other line stays as its bytes, so nothing is replaced.
QString lineText(const QString &bytes)
{
    // A character above 0xff means the text is not one byte per character, so it is returned
    // unchanged.
    if (std::any_of(bytes.cbegin(), bytes.cend(), [](QChar c) { return c.unicode() > 0xff; }))
        return bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // toLatin1 gets the original bytes back; a stateless decoder keeps lines independent, and
    // invalid UTF-8 falls back to the bytes.
    const QString text = utf8.decode(bytes.toLatin1());
    return utf8.hasError() ? bytes : text;
}

bool isProgressRecord(const QString &line)
{
    const qsizetype time = line.indexOf(QStringLiteral("time="));
    // A progress record has "time=" with "bitrate=" somewhere after it.
    return time >= 0 && line.indexOf(QStringLiteral("bitrate="), time) > time;
}

// A batch folder as BatchLog names it.
const QRegularExpression &batchFolderName()
{
    // Matches the names makeFolder builds (date, time, process id, an optional "-n"), so pruning
    // touches only those folders.
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_\\d+(-\\d+)?$"));
    return name;
}

// A caption made safe as a part of a file name.
QString fileNamePart(const QString &caption)
{
    QString part = caption.left(80);
    for (QChar &c : part)
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    return part.isEmpty() ? QStringLiteral("job") : part;
}

QString howItEnded(const ChildEnd &end)
{
    if (!end.started)
        return QStringLiteral("not started");
    if (end.exited)
        return QStringLiteral("exit status %1").arg(end.exitCode);
    return QStringLiteral("ended by signal %1").arg(end.signal);
}

} // namespace

void JobOutput::append(const QString &text)
{
    partial_ += text;
    qsizetype start = 0;
    // A carriage return also ends a line, so progress updates that overwrite themselves split
    // apart; the empty line between "\r\n" is dropped by addLine.
    for (qsizetype i = 0; i < partial_.size(); ++i) {
        const QChar c = partial_[i];
        if (c != u'\r' && c != u'\n')
            continue;
        addLine(partial_.mid(start, i - start));
        start = i + 1;
    }
    // The text after the last line end waits for the next call or for finish().
    partial_.remove(0, start);
    // A line that never ends is kept to its bound.
    if (partial_.size() > lineLength)
        partial_.truncate(lineLength);
}

void JobOutput::finish()
{
    if (!partial_.isEmpty())
        addLine(partial_);
    partial_.clear();
}

void JobOutput::clear()
{
    *this = JobOutput();
}

void JobOutput::addLine(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    // The line is decoded first, then cut to lineLength.
    const QString line = lineText(text).left(lineLength);
    if (isProgressRecord(line)) {
        // Only the latest progress record is kept; it takes no place among the head or tail lines.
        lastProgress_ = line;
        return;
    }
    // The output line is still stored below as an ordinary line.
    if (line.startsWith(QLatin1String(outputWrittenLine)))
        outputName_ = line.mid(static_cast<qsizetype>(std::strlen(outputWrittenLine)));
    // The first headLines lines stay for good; after them the tail keeps the most recent
    // tailLines, and each line pushed out adds to skipped_.
    if (head_.size() < headLines) {
        head_ << line;
        return;
    }
    tail_ << line;
    if (tail_.size() > tailLines) {
        tail_.removeFirst();
        ++skipped_;
    }
}

QStringList JobOutput::lines() const
{
    QStringList all = head_;
    if (skipped_ > 0)
        all << QStringLiteral("[%1 lines left out]").arg(skipped_);
    all << tail_;
    if (!lastProgress_.isEmpty())
        all << lastProgress_;
    return all;
}

QString JobOutput::failureReason(int count) const
{
    QStringList said = head_;
    said << tail_;
    // An unterminated last line counts unless it is a progress record; with fewer lines than
    // count, all are returned.
    if (!partial_.trimmed().isEmpty() && !isProgressRecord(partial_))
        said << partial_;
    return said.mid(std::max<qsizetype>(0, said.size() - count)).join(QLatin1Char('\n'));
}

QString failureText(const ChildEnd &end, int startError, const JobOutput &output)
{
    // A startError of 0 falls back to the text for ENOENT.
    if (!end.started)
        return QStringLiteral("The encoder program could not be started: %1")
            .arg(QString::fromLocal8Bit(std::strerror(startError ? startError : ENOENT)));
    // The encoder's own words take precedence over the exit status or signal.
    const QString reason = output.failureReason();
    if (!reason.isEmpty())
        return reason;
    if (end.exited)
        return QStringLiteral("The encoder program failed (exit status %1).").arg(end.exitCode);
    return QStringLiteral("The encoder program was ended by signal %1.").arg(end.signal);
}

QString logsFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative or empty XDG_STATE_HOME is ignored in favour of ~/.local/state.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    if (!state.endsWith(QLatin1Char('/')))
        state += QLatin1Char('/');
    return state + QStringLiteral("clipforge/logs/");
}

void pruneBatchLogs(const QString &logs, int keep)
{
    QDir dir(logs);
    QStringList batches;
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (batchFolderName().match(entry).hasMatch())
            batches << entry;
    // Names begin with a zero-padded date and time, so sorting them puts them in start order; with
    // keep 3 and 5 folders, the first two are removed.
    batches.sort();
    for (qsizetype i = 0; i + keep < batches.size(); ++i)
        QDir(dir.filePath(batches[i])).removeRecursively();
}

BatchLog::BatchLog(const QDateTime &start) : start_(start) {}

bool BatchLog::makeFolder()
{
    if (!folder_.isEmpty())
        return true;
    // After one failure the folder is not tried again for this batch.
    if (failed_)
        return false;
    const QString logs = logsFolder();
    const QString base = start_.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) +
                         QString::number(QCoreApplication::applicationPid());
    if (QDir().mkpath(logs)) {
        // A second batch in the same second gets a number of its own.
        for (int n = 1; n < 1000; ++n) {
            const QString name = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
            if (QDir(logs).mkdir(name)) {
                folder_ = logs + name + QLatin1Char('/');
                // Pruning comes after creating, so the new folder counts among those kept.
                pruneBatchLogs(logs);
                return true;
            }
            // A failed mkdir on a name that does not exist is a real error rather than a clash, so
            // the search stops.
            if (!QFileInfo::exists(logs + name))
                break;
        }
    }
    failed_ = true;
    return false;
}

QString BatchLog::writeJob(int row, const QString &caption, const intputrec &job,
                           const QString &status, const ChildEnd &end, const JobOutput &output)
{
    if (!makeFolder())
        return QString();
    // Row 0 with the caption "clip" gives "01 clip.log".
    const QString path = folder_ + QStringLiteral("%1 %2.log")
                                       .arg(row + 1, 2, 10, QLatin1Char('0'))
                                       .arg(fileNamePart(caption));
    QStringList text;
    text << QStringLiteral("Clipforge job log, %1")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    text << QStringLiteral("Row:      %1 (%2)").arg(row + 1).arg(caption);
    text << QStringLiteral("Input:    %1").arg(job.inputFile);
    text << QStringLiteral("Output:   %1")
                .arg(output.outputName().isEmpty() ? job.outputFile : output.outputName());
    text << QStringLiteral("Command:  %1").arg(commandLine(job));
    text << QStringLiteral("Result:   %1 (%2)").arg(status, howItEnded(end));
    text << QString() << QStringLiteral("Encoder output:");
    text << output.lines();
    // QSaveFile replaces the file only on commit, so a failed write leaves no partial log; any
    // failure returns "".
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit() ? path : QString();
}
