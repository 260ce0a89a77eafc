// The batch step: what a batch does at its start, after each job and on
// Stop, as a plain function over plain data. The window and the command line
// carry its answer out (start a row's job, write status texts, run the
// finish action); the step itself touches nothing.
//
// Two rules. The file rule converts every row from the first to the last.
// The DVD rule converts only the checked rows: an unchecked row is passed
// over and keeps its status, each row's check box is read when its turn
// comes (so a box changed during the batch counts), and the finish action
// runs when the last row has been dealt with, even when no row was converted.
// In both, the row whose job ended gets "Finish", or "Failed" when its
// encoder could not start or did not exit with 0; Stop gives the running row
// "Stop", ends the batch and runs no finish action.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

enum class BatchRule { File, Dvd };

enum class BatchEvent {
    Start,        // Convert: the batch begins
    JobSucceeded, // the job of `row` ended, its encoder exited with 0
    JobFailed,    // the job of `row` ended otherwise (not started, non-zero, killed)
    Stop,         // Stop during the job of `row`
};

struct BatchInput {
    BatchRule rule = BatchRule::File;
    BatchEvent event = BatchEvent::Start;
    int row = -1;          // the row of the job that ended or is stopped
    int rowCount = 0;      // rows in the task list
    QVector<bool> checked; // the rows' check boxes now; the DVD rule reads them,
                           // a row without a flag counts as unchecked
};

struct BatchStatus {
    int row;
    QString text; // "Finish", "Failed" or "Stop"
    bool operator==(const BatchStatus &) const = default;
};

struct BatchStep {
    int startRow = -1;           // the row whose job starts now; -1: the batch is over
    QList<BatchStatus> statuses; // status texts to write, in order
    bool finishAction = false;   // the batch ended normally: run the finish action
    bool operator==(const BatchStep &) const = default;
};

// The step for `input`. A batch over an empty list does not begin (no row,
// no finish action).
BatchStep batchStep(const BatchInput &input);
