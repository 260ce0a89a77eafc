/*
 * Runs a command-line conversion, either of files that are probed into task rows first or of DVD
 * rows handed over ready-made, one encoder job at a time inside a local event loop. batchStep
 * decides what happens after each event; applyStep writes the row statuses and either starts the
 * next job through startJob or quits the loop. startJob hands the job to the runner, which feeds
 * output to consume and calls jobEnded when the child exits; jobEnded counts the outcome and asks
 * batchStep for the next step. readyToConvert must pass before any row is touched, and interrupt
 * may arrive at any point.
 */
#include "cli/convert.h"

#include "dvd/dvdjob.h"
#include "dvd/dvdtext.h"
#include "engine/batch.h"
#include "engine/datafiles.h"
#include "engine/estimate.h"
#include "sources/gettime.h"
#include "sources/tasklist.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// How many of the encoder's last lines a failed job shows.
constexpr int failureLines = 10;

// Checked in this order because an exit code only means something for a child that started and
// then exited on its own; any other end is reported by its signal.
QString howItEnded(const ChildEnd &end)
{
    if (!end.started)
        return QStringLiteral("the encoder program could not be started");
    if (end.exited)
        return QStringLiteral("the encoder failed (exit status %1)").arg(end.exitCode);
    return QStringLiteral("the encoder was ended by signal %1").arg(end.signal);
}

} // namespace

CliConversion::CliConversion(const QString &programFolder, const ProfileQuality &quality,
                             const QString &outputFolderText, QTextStream &out, QTextStream &err,
                             bool terminal)
    : programFolder_(programFolder), quality_(quality), outputFolderText_(outputFolderText),
      out_(out), err_(err), terminal_(terminal)
{
    // As the window sets its job record up: the encoder beside the
    // executable, run in the program folder, with the profile's options.
    fixed_.encoderPath = programFolder + QStringLiteral("register.dat");
    // fixed_ is passed unchanged into every job that jobFor fills, so these three fields are the
    // same for every row.
    fixed_.workDir = programFolder;
    fixed_.profileOpts = quality.profileOpts;
}

CliConversion::~CliConversion()
{
    // Runs on every way out of run and runDvd, including an early return before any job started.
    closeRunner(runner_, &context_);
}

bool CliConversion::readyToConvert()
{
    // The encoder is checked before the output folder, and either problem ends the run before any
    // file is probed.
    if (const QString problem = encoderProgramProblem(fixed_.encoderPath); !problem.isEmpty()) {
        err_ << "clipforge-cli: " << problem << "\n";
        err_.flush();
        return false;
    }
    return prepareOutputFolder();
}

int CliConversion::run(const QStringList &files)
{
    if (!readyToConvert())
        return exitFailed;
    const int unreadable = probeFiles(files);
    // An interrupt during probing wins over the files already read: nothing is converted and the
    // interrupted status is returned.
    if (interrupted_)
        return exitInterrupted;
    if (rows_.isEmpty()) {
        err_ << "clipforge-cli: nothing to convert: the encoder can read none of the files\n";
        err_.flush();
        return exitFailed;
    }

    return convertRows(unreadable);
}

int CliConversion::runDvd(const TaskRows &rows)
{
    if (!readyToConvert())
        return exitFailed;
    dvd_ = true;
    rows_ = rows;
    // The copy drops the listener the caller's rows carried.
    rows_.setListener({});
    // One output name slot per row, so startJob and jobEnded can index outputs_ by row.
    outputs_.resize(rows_.count());
    // DVD rows are never probed, so no input counts as unreadable.
    return convertRows(0);
}

int CliConversion::convertRows(int unreadable)
{
    // The Start event carries row -1 and every checked row; if it starts a job, currentRow_
    // becomes that row and the loop runs until applyStep quits it after the last job.
    applyStep(batchStep({rule(), BatchEvent::Start, -1, rows_.count(), rows_.checkedRows()}));
    if (currentRow_ >= 0)
        loop_.exec();

    const int converted = static_cast<int>(rows_.checkedRows().count(true));
    out_ << finished_ << " of " << converted << (dvd_ ? " rows" : " files") << " converted into "
         << outputFolderPath(outputFolderText_) << "\n";
    out_.flush();
    if (interrupted_)
        return exitInterrupted;
    // Success needs all three: no failed job, no unreadable input and every checked row finished.
    // With 3 checked rows, 2 finished and 0 failed (one stopped), the run still returns
    // exitFailed.
    return failed_ == 0 && unreadable == 0 && finished_ == converted ? exitConverted : exitFailed;
}

bool CliConversion::prepareOutputFolder()
{
    const QString folder = outputFolderPath(outputFolderText_);
    // An empty problem text means the folder can be written into.
    if (outputFolderProblem(folder).isEmpty())
        return true;
    err_ << "clipforge-cli: cannot write into the output folder " << folder << "\n";
    err_.flush();
    return false;
}

int CliConversion::probeFiles(const QStringList &files)
{
    int unreadable = 0;
    probing_ = true;
    const QualityChoices choices = quality_.choices();
    for (const QString &file : files) {
        if (interrupted_)
            break;
        // The encoder runs in the program folder: it gets absolute paths.
        const QString path = QFileInfo(file).absoluteFilePath();
        // Only regular files reach the probe; the others, and the files the
        // encoder cannot describe (or does not answer on), are named with
        // their reason.
        QString reason;
        const std::optional<Toriginalinfo> record = probeSourceFile(path, fixed_, &reason);
        if (interrupted_)
            break;
        if (!record) {
            // Only this one reason is reworded, to name the encoder as the reader; other reasons
            // are printed as they come.
            if (reason == QLatin1String("not a media file"))
                reason = QStringLiteral("the encoder cannot read it as media");
            err_ << "clipforge-cli: " << file << ": " << reason << "\n";
            err_.flush();
            ++unreadable;
            continue;
        }
        // The row's estimated output size comes from the profile's quality choices, so it is known
        // before any job runs.
        const int row = rows_.add(fileRow(*record, outputSizeText(choices, *record)));
        const TaskRow &added = rows_.at(row);
        out_ << QFileInfo(path).fileName() << "  " << added.cells[FrameSizeColumn] << "  "
             << added.cells[TimeColumn] << "  " << added.cells[OutputSizeColumn] << "\n";
        out_.flush();
    }
    probing_ = false;
    // Resized after probing because rows_ only now has its final count.
    outputs_.resize(rows_.count());
    return unreadable;
}

FileJob CliConversion::jobFor(int row) const
{
    // DVD jobs need the whole row (its title and cells), while file jobs need only the probed
    // source record.
    if (dvd_)
        return fillDvdJob(quality_.choices(), rows_.at(row), outputFolderText_, fixed_);
    return fillFileJob(quality_.choices(), rows_.at(row).source, outputFolderText_, fixed_);
}

QString CliConversion::rowName(int row) const
{
    if (dvd_)
        return dvdOutputCaption(rows_.at(row).cells[NameColumn]);
    return QFileInfo(rows_.at(row).source.sourcePath).fileName();
}

void CliConversion::interrupt()
{
    // A second interrupt kills the child's whole process group at once instead of waiting for a
    // graceful stop.
    if (interrupted_) {
        // Asked twice: no more waiting.
        if (runner_.process.pid > 0)
            killProcessGroup(runner_.process.pid);
        return;
    }
    interrupted_ = true;
    // With neither a running job nor a probe, only the flag is set; applyStep then starts no
    // further job.
    if (runner_.process.pid > 0)
        stopRunner(runner_, &context_);
    else if (probing_)
        endProbe();
}

void CliConversion::applyStep(const BatchStep &step)
{
    // Each status is stored in the row before it is printed, so batchStep sees it on the next
    // event.
    for (const BatchStatus &status : step.statuses) {
        rows_.setCell(status.row, StatusColumn, status.text);
        showRowEnd(status.row, status.text);
    }
    // A requested start is refused once interrupted_ is set, which is how an interrupt ends the
    // batch after the current job.
    if (step.startRow >= 0 && !interrupted_) {
        startJob(step.startRow);
        return;
    }
    // The batch is over; the command line has no finish action.
    if (currentRow_ >= 0)
        loop_.quit();
}

void CliConversion::startJob(int row)
{
    currentRow_ = row;
    const FileJob job = jobFor(row);
    // The planned output name is stored first; jobEnded replaces it if the encoder reports a
    // different name.
    outputs_[row] = job.record.outputFile;
    jobOutput_.clear();
    shownLine_.clear();
    shownPercent_.clear();
    // The clock restarts per job, because showProgress estimates the time left from this job's
    // elapsed time alone.
    jobClock_.start();
    showProgress(0);
    startRunner(
        runner_, job.record, &context_, [this](TProcessor *reader) { consume(reader); },
        [this] { jobEnded(); });
}

void CliConversion::consume(TProcessor *reader)
{
    QString &pending = reader->pendingText;
    // Only text up to the last carriage return or newline is complete; for "a\rb" only "a\r" is
    // added to the job output here.
    const qsizetype lastEnd = std::max(pending.lastIndexOf(u'\r'), pending.lastIndexOf(u'\n'));
    if (lastEnd >= 0)
        jobOutput_.append(pending.left(lastEnd + 1));
    consumeLines(pending, [this, &pending] {
        const int32_t n = parseEncodedSeconds(pending);
        // Zero means the line held no encoded time, so the progress line is left as it is.
        if (n != 0)
            showProgress(jobPosition(n, 0, runner_.job.durationSecs));
    });
}

void CliConversion::jobEnded()
{
    // The last unterminated text is added so the failure reason can include the encoder's final
    // line.
    if (runner_.reader)
        jobOutput_.append(runner_.reader->pendingText);
    jobOutput_.finish();
    releaseChild(runner_.process);
    const int row = currentRow_;
    // The name the output took (a file that appeared meanwhile under the
    // planned one keeps it).
    if (!jobOutput_.outputName().isEmpty() && row < outputs_.size())
        outputs_[row] = jobOutput_.outputName();
    // A requested stop takes precedence over the exit status, and a stopped job is counted neither
    // as finished nor as failed.
    BatchEvent event = BatchEvent::JobFailed;
    if (runner_.stopRequested)
        event = BatchEvent::Stop;
    else if (runner_.exit.succeeded())
        event = BatchEvent::JobSucceeded;

    if (event == BatchEvent::JobSucceeded) {
        ++finished_;
    } else if (event == BatchEvent::JobFailed) {
        ++failed_;
        // On a terminal the progress line has no newline yet, so one is written first to keep the
        // message from running into it.
        err_ << (terminal_ && !shownLine_.isEmpty() ? "\n" : "")
             << "clipforge-cli: " << (dvd_ ? rowName(row) : rows_.at(row).source.sourcePath) << ": "
             << howItEnded(runner_.exit);
        // The encoder program leaves nothing of a failed job: no file under
        // the output's name, no partial file.
        const QString lines = jobOutput_.failureReason(failureLines);
        // Each further line is indented by two spaces under the message.
        if (!lines.isEmpty())
            err_ << "; its last lines:\n  "
                 << QString(lines).replace(u'\n', QStringLiteral("\n  "));
        err_ << "\n";
        err_.flush();
    }
    const BatchStep step = batchStep({rule(), event, row, rows_.count(), rows_.checkedRows()});
    applyStep(step);
}

void CliConversion::showProgress(int32_t position)
{
    // Position runs from 0 to 10000 for the whole job. Time left is elapsed × (10000 − position) /
    // position, rounded to seconds: at position 2500 after 30000 ms this gives 90000 ms, and
    // (90000 + 500) / 1000 = 90 s.
    position = std::clamp<int32_t>(position, 0, 10000);
    const QString percent = percentText(position);
    QString left = QStringLiteral("--:--:--");
    if (position > 0) {
        const qint64 elapsed = jobClock_.elapsed();
        left = secondsToTimeText((elapsed * (10000 - position) / position + 500) / 1000);
    }
    const QString line = QStringLiteral("[%1/%2] %3  %4  %5 left")
                             .arg(currentRow_ + 1)
                             .arg(rows_.count())
                             .arg(rowName(currentRow_), percent, left);
    if (terminal_) {
        // Padding to the previous line's width blanks any leftover characters when a shorter line
        // overwrites a longer one after the carriage return.
        out_ << '\r' << line.leftJustified(shownLine_.size());
        out_.flush();
    } else if (percent != shownPercent_) {
        // One plain line per change of the percentage.
        out_ << line << "\n";
        out_.flush();
    }
    shownLine_ = line;
    shownPercent_ = percent;
}

void CliConversion::showRowEnd(int row, const QString &status)
{
    QString line =
        QStringLiteral("[%1/%2] %3  %4").arg(row + 1).arg(rows_.count()).arg(rowName(row), status);
    // A finished job, and a stopped one whose part was kept, name their file.
    if (row < outputs_.size() &&
        (status == QLatin1String("Finish") ||
         (status == QLatin1String("Stop") && !jobOutput_.outputName().isEmpty())))
        line += QStringLiteral("  ") + outputs_[row];
    if (terminal_)
        out_ << '\r' << line.leftJustified(shownLine_.size()) << "\n";
    else
        out_ << line << "\n";
    out_.flush();
    // Cleared so the next progress line pads from nothing and a following error message adds no
    // extra newline.
    shownLine_.clear();
}
