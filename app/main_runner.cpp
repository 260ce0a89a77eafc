// Running the encoder program for a job and showing its progress.
#include "app/main.h"

#include <QProgressBar>
#include <QTimer>
#include <algorithm>

namespace {

// The consume step of a job: every line end of the pending text shows the
// encoded time of its first "time=" on the bar and in the row.
void consumeJobOutput(Tfm_main &w, TProcessor *reader)
{
    QString &pending = reader->pendingText;
    // The complete lines are kept for the row and the log.
    const qsizetype lastEnd = std::max(pending.lastIndexOf(u'\r'), pending.lastIndexOf(u'\n'));
    if (lastEnd >= 0)
        w.jobOutput.append(pending.left(lastEnd + 1));
    consumeLines(pending, [&w, &pending] {
        const int32_t n = parseEncodedSeconds(pending);
        if (n == 0)
            return;
        w.Timer2->stop();
        w.setJobProgress(jobPosition(n, w.progressBase, w.runner.job.durationSecs));
        w.showBatchProgress(n);
    });
}

} // namespace

void Tfm_main::startEncoderJob()
{
    jobRow = currentJob;
    jobOutput.clear();
    taskRows.setJobResult(jobRow, JobResult());
    startRunner(
        runner, jobRecord, this, [this](TProcessor *reader) { consumeJobOutput(*this, reader); },
        [this] { onEncoderExit(); });
}

void Tfm_main::setJobProgress(int32_t v)
{
    if (!Timer2->isActive())
        v += progressBase;
    // The scale ends at 0 and 10000, in the bar and in the row alike.
    v = std::clamp<int32_t>(v, 0, 10000);
    ProgressBar1->setValue(v);
    taskRows.setCell(currentJob, StatusColumn, percentText(v));
}

void Tfm_main::Timer2Timer()
{
    progressBase += 1;
    setJobProgress(progressBase);
}

void Tfm_main::onEncoderExit()
{
    if (runner.reader)
        jobOutput.append(runner.reader->pendingText);
    jobOutput.finish();
    const int startError = runner.process.startError;
    releaseChild(runner.process);
    // A job fails when its encoder could not start or did not exit with 0;
    // a job ended by Stop is not a failure.
    lastJobFailed = !runner.stopRequested && !runner.exit.succeeded();
    recordJobEnd(jobRow,
                 runner.stopRequested ? QStringLiteral("Stop")
                 : lastJobFailed      ? QStringLiteral("Failed")
                                      : QStringLiteral("Finish"),
                 startError);
    Timer2->stop();
    setJobProgress(0);
    const int ended = currentJob;
    currentJob += 1;
    // After Stop the batch is over already: nothing moves on.
    if (!converting)
        return;
    applyBatchStep(
        batchStepFor(lastJobFailed ? BatchEvent::JobFailed : BatchEvent::JobSucceeded, ended));
}

void Tfm_main::stopEncoderJob()
{
    stopRunner(runner, this);
}

bool Tfm_main::encoderStopping() const
{
    return !converting && runner.process.pid > 0;
}

void Tfm_main::recordJobEnd(int row, const QString &status, int startError)
{
    if (!taskRows.contains(row))
        return;
    if (!batchLog)
        batchLog.emplace();
    JobResult result;
    result.logPath = batchLog->writeJob(row, taskRows.at(row).cells[NameColumn], runner.job, status,
                                        runner.exit, jobOutput);
    result.outputFile = jobOutput.outputName();
    if (status == QLatin1String("Failed"))
        result.failure = failureText(runner.exit, startError, jobOutput);
    taskRows.setJobResult(row, result);
}
