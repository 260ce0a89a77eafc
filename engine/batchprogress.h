// What the hint line under the task list says about a batch: while it runs,
// which of its rows converts and how long the rest will take; when it has
// ended, what came of it. Plain functions over plain data; the window shows
// their texts.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

// The status every row reads when a batch starts, so that the texts of an
// earlier batch do not stand beside this one's.
inline constexpr const char *readyStatus = "Ready";

struct BatchProgressInput {
    QVector<int32_t> durations; // each row's duration in whole seconds (0: unknown)
    QVector<bool> converts;     // the rows the batch converts (every row of a file
                                // list, the checked rows of a DVD list); a row
                                // without a flag is not converted
    int row = -1;               // the row converting now
    int32_t encodedSecs = 0;    // how much of that row the encoder has done,
                                // in seconds of the source
    int64_t elapsedMs = 0;      // wall time since the batch started
};

struct BatchProgress {
    int ordinal = 0;          // the row's place among the rows converted, from 1
    int total = 0;            // how many rows the batch converts
    int32_t secondsLeft = -1; // wall time still needed; -1 while it cannot be told
    bool operator==(const BatchProgress &) const = default;
};

// Where the batch stands. The time left assumes the rest converts at the
// pace so far: elapsed × (all seconds − seconds done) ÷ seconds done, where
// the seconds done are the durations of the converted rows before `row` and
// the encoded part of `row` (never more than its duration). Nothing can be
// told before the first encoded second or when no row has a duration.
BatchProgress batchProgress(const BatchProgressInput &input);

// "Converting 3 of 9 · 00:04:12 left"; without the time while it cannot be
// told ("Converting 1 of 9").
QString batchProgressText(const BatchProgress &progress);

struct BatchOutcome {
    int converted = 0;       // rows that read "Finish"
    int failed = 0;          // rows that read "Failed"
    bool stopped = false;    // a row reads "Stop"
    int32_t elapsedSecs = 0; // wall time of the batch
    bool operator==(const BatchOutcome &) const = default;
};

// Counts what the rows' status texts say at the end of a batch.
BatchOutcome batchOutcome(const QStringList &statuses, int32_t elapsedSecs);

// "9 converted, 1 failed, 00:12:40": the failures only when there were any,
// "stopped" after a Stop, then the wall time.
QString batchOutcomeText(const BatchOutcome &outcome);
