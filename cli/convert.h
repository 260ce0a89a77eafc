// The conversion of clipforge-cli: probes the files with the window's probe,
// keeps them as task-list rows, and converts them one after the other with
// the window's job builder, runner and batch step, under the event loop of a
// QCoreApplication. Progress and rows go to `out`, failures to `err`.
#pragma once

#include "engine/batch.h"
#include "engine/convertTh.h"
#include "engine/filejob.h"
#include "engine/joblog.h"
#include "engine/quality.h"
#include "sources/taskrows.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

// Exit statuses.
inline constexpr int exitConverted = 0;     // every file was converted
inline constexpr int exitFailed = 1;        // a file failed, or nothing could be converted
inline constexpr int exitUsage = 2;         // the command line is wrong
inline constexpr int exitInterrupted = 130; // Ctrl+C

class CliConversion
{
public:
    // `programFolder` holds "register.dat" (with a trailing "/"); `quality`
    // is the loaded profile with the command line's choices applied.
    // `terminal`: `out` is a terminal, so that a file's progress line is
    // redrawn in place instead of printed line after line.
    CliConversion(const QString &programFolder, const ProfileQuality &quality,
                  const QString &outputFolderText, QTextStream &out, QTextStream &err,
                  bool terminal);
    ~CliConversion();
    CliConversion(const CliConversion &) = delete;
    CliConversion &operator=(const CliConversion &) = delete;

    // Everything: the output folder checked (created when missing), the
    // files probed and listed, then converted. Returns the exit status.
    int run(const QStringList &files);
    // The same for the rows of a DVD: the checked rows of `rows` are
    // converted, each into its caption (without leading blanks) plus the
    // extension, by the DVD rule of the batch step.
    int runDvd(const TaskRows &rows);

    // Ctrl+C: the running job's encoder is asked to stop (and forced after a
    // grace period), a running probe is ended, and no further job starts;
    // run() then returns exitInterrupted once the encoder has gone. A second
    // call ends the running encoder at once.
    void interrupt();

    // The steps of run(), apart.
    // The encoder program can run and the output folder can be written;
    // false (with the line said on `err`) otherwise.
    bool readyToConvert();
    // Makes the output folder when missing; false (with the line said on
    // `err`) when it cannot be written.
    bool prepareOutputFolder();
    // Probes each file and adds a row for each one the encoder can read,
    // printing it; says on `err` which cannot be read. Returns how many
    // could not be read.
    int probeFiles(const QStringList &files);
    // The job of row `row`, as the window builds it.
    FileJob jobFor(int row) const;
    // How progress lines name row `row`: the file's name, or a DVD row's
    // caption without its leading blanks.
    QString rowName(int row) const;
    const TaskRows &rows() const { return rows_; }

private:
    BatchRule rule() const { return dvd_ ? BatchRule::Dvd : BatchRule::File; }
    // The batch over rows_ once they are ready; the exit status.
    int convertRows(int unreadable);
    void applyStep(const BatchStep &step);
    void startJob(int row);
    void consume(TProcessor *reader);
    void jobEnded();
    void showProgress(int32_t position);
    void showRowEnd(int row, const QString &status);

    QString programFolder_;
    ProfileQuality quality_;
    QString outputFolderText_;
    QTextStream &out_;
    QTextStream &err_;
    bool terminal_;

    intputrec fixed_; // encoder path, working folder, the profile's options
    TaskRows rows_;
    bool dvd_ = false;    // the rows are a DVD's
    QStringList outputs_; // the output file of each row's job (the name it took)
    QObject context_;     // the runner's steps run on its thread
    TRunnerState runner_;
    QEventLoop loop_;
    int currentRow_ = -1;
    bool probing_ = false;
    bool interrupted_ = false;
    int failed_ = 0;
    int finished_ = 0;
    QElapsedTimer jobClock_;
    QString shownLine_;    // the progress line on screen
    QString shownPercent_; // its percentage
    JobOutput jobOutput_;  // what the running job's encoder has said
};
