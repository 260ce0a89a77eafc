// What a job's encoder said, kept for the user: the lines of its output
// within a bound, why a failed job failed, the name its output took, and
// one plain-text log per job, one folder per batch, under
// $XDG_STATE_HOME/clipforge/logs/ (normally ~/.local/state/clipforge/logs/),
// the last 20 batches kept.
#pragma once

#include "engine/jobrecord.h"
#include "engine/process.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The line the encoder program ends a kept output with, before the name the
// output took.
inline constexpr const char *outputWrittenLine = "register.dat: output written to ";

// The output of one job. Progress records (lines holding "time=" and then
// "bitrate=") are many and say little: only the last one is kept. Of the
// other lines the first `headLines` and the last `tailLines` are kept, each
// cut to `lineLength` characters; the lines between are counted.
class JobOutput
{
public:
    static constexpr int headLines = 200;
    static constexpr int tailLines = 200;
    static constexpr int lineLength = 1000;

    // Adds output as it comes, a byte per character as the reader reads it;
    // a line is complete at its CR or LF, the rest waits for more (or for
    // finish()). Lines that are UTF-8 are kept as their letters.
    void append(const QString &text);
    // The output has ended: a last line without its end counts too.
    void finish();
    void clear();

    // The lines kept, in order: the first ones, a line saying how many were
    // left out (when any were), the last ones, then the last progress record.
    QStringList lines() const;
    // The last progress record; empty when there was none.
    const QString &lastProgress() const { return lastProgress_; }
    // The name the encoder says its output took; empty when it said none.
    const QString &outputName() const { return outputName_; }
    // Why a job failed, as its encoder said it: its last lines that are not
    // progress records (at most `count`), joined by line feeds.
    QString failureReason(int count = 3) const;

private:
    void addLine(const QString &line);

    QString partial_;
    QStringList head_;
    QStringList tail_;
    qint64 skipped_ = 0;
    QString lastProgress_;
    QString outputName_;
};

// What a failed job's row says: the encoder's own reason, or how the
// encoder ended when it said nothing (it could not start, or was killed).
QString failureText(const ChildEnd &end, int startError, const JobOutput &output);

// The folder the logs go to: $XDG_STATE_HOME/clipforge/logs/ (an
// XDG_STATE_HOME that is not an absolute path counts as unset), else
// ~/.local/state/clipforge/logs/; with a trailing "/".
QString logsFolder();

// How many batch folders are kept.
inline constexpr int keptBatchLogs = 20;

// The logs of one batch: a folder of its own, named after the batch's start
// ("2024-05-01_20-15-03_12345", the program's process id last), made when
// the first job's log is written; the oldest batch folders beyond
// keptBatchLogs are removed then. A log that cannot be written is not an
// error of the batch: its path comes back empty.
class BatchLog
{
public:
    explicit BatchLog(const QDateTime &start = QDateTime::currentDateTime());
    // Writes the log of one job: `row` (0-based) and `caption` name the
    // file ("01 caption.log"); the command line, how the job ended, the
    // output's name and the encoder's kept lines make its text. Returns the
    // log's path.
    QString writeJob(int row, const QString &caption, const intputrec &job, const QString &status,
                     const ChildEnd &end, const JobOutput &output);
    // The batch's folder (with a trailing "/"), empty before the first log.
    const QString &folder() const { return folder_; }

private:
    bool makeFolder();
    QDateTime start_;
    QString folder_;
    bool failed_ = false;
};

// Removes the oldest batch folders of `logs` (those named as BatchLog
// names them) beyond `keep`; other entries are left alone.
void pruneBatchLogs(const QString &logs, int keep = keptBatchLogs);
