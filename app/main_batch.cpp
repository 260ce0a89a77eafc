// The file job builder, batch start and stop, and the output-size column.
// What a batch does next is the engine's batch step; this file carries it out.
#include "app/main.h"

#include "dialogs/desktop.h"
#include "engine/estimate.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

QualityChoices Tfm_main::qualityChoices() const
{
    return profileQuality().choices();
}

FileJob Tfm_main::fileJob() const
{
    return fillFileJob(qualityChoices(), taskRows.at(currentJob).source, ed_output->text(),
                       jobRecord);
}

void Tfm_main::buildFileJob()
{
    outputFolder = ed_output->text();
    startJob(fileJob());
}

bool Tfm_main::startJob(const FileJob &job)
{
    if (!job.ready) {
        // The output folder was emptied during the batch: end it here
        // rather than guess where the files should go.
        desktop().warning(this, QString::fromLatin1(noOutputFolderMessage));
        endBatch();
        return false;
    }
    outputFolder = job.outputFolder;
    jobRecord = job.record;
    startEncoderJob();
    return true;
}

BatchStep Tfm_main::batchStepFor(BatchEvent event, int row) const
{
    return batchStep({runMode == RunMode::Dvd ? BatchRule::Dvd : BatchRule::File, event, row,
                      taskRows.count(), taskRows.checkedRows()});
}

void Tfm_main::applyBatchStep(const BatchStep &step)
{
    for (const BatchStatus &status : step.statuses)
        taskRows.setCell(status.row, StatusColumn, status.text);
    if (step.startRow >= 0) {
        currentJob = step.startRow;
        showBatchProgress(0);
        if (runMode == RunMode::Dvd)
            startDvdJob();
        else
            buildFileJob();
        return;
    }
    converting = false;
    ProgressBar1->hide();
    showBatchEnd(step.finishAction);
    if (!step.finishAction)
        return;
    if (finishAction == 1)
        desktop().openFolder(outputFolder);
    else if (finishAction == 2)
        desktop().shutdown(this);
}

void Tfm_main::startBatch()
{
    if (refusedWhileBusy() || refusedWhileAdding())
        return;
    if (taskRows.isEmpty())
        return;
    // Without its encoder or a whole profile, every job would fail or make
    // the wrong file.
    if (refusedWithoutEncoder() || refusedWithoutProfile())
        return;
    if (encoderStopping()) {
        // A stopped job's encoder is still finishing its file (a few
        // seconds at most); two encoders never run at once.
        desktop().warning(this, QString::fromLatin1(stillStoppingMessage));
        return;
    }
    // In both modes: an empty folder text would send the files into the
    // program folder, and one clear warning before the batch beats a column
    // of "Failed".
    const QString folder = outputFolderPath(ed_output->text());
    if (folder.isEmpty()) {
        desktop().warning(this, QString::fromLatin1(noOutputFolderMessage));
        return;
    }
    const QString problem = outputFolderProblem(folder);
    if (!problem.isEmpty()) {
        desktop().warning(this, problem);
        return;
    }
    resetForBatch();
    beginBatch();
    applyBatchStep(batchStepFor(BatchEvent::Start, -1));
}

void Tfm_main::stopBatch()
{
    if (!converting)
        return;
    // The encoder is asked to finish its file: the row keeps a playable
    // part of it. The window goes on at once; the job's end comes later.
    stopEncoderJob();
    const BatchStep step = batchStepFor(BatchEvent::Stop, currentJob);
    for (const BatchStatus &status : step.statuses)
        taskRows.setCell(status.row, StatusColumn, status.text);
    endBatch();
}

void Tfm_main::beginBatch()
{
    batchLog.emplace();
    currentJob = 0;
    progressBase = 0;
    ProgressBar1->show();
    converting = true;
}

void Tfm_main::endBatch()
{
    ProgressBar1->hide();
    // Past the last row: the end of a job still running then neither starts
    // the next one nor overwrites the row's status.
    currentJob = taskRows.count() + 1;
    converting = false;
    Timer2->stop();
    showBatchEnd(false);
}

void Tfm_main::refreshEstimates()
{
    const QualityChoices choices = qualityChoices();
    lv->setUpdatesEnabled(false);
    for (int i = 0; i < taskRows.count(); ++i)
        taskRows.setCell(i, OutputSizeColumn, outputSizeText(choices, taskRows.at(i).source));
    lv->setUpdatesEnabled(true);
}
