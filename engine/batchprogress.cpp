/*
 * Works out the hint line under the task list while a batch runs and once it has ended.
 * batchProgress walks the rows once, counting the converted ones and summing their durations into
 * two totals, everything and done so far, then projects the time left from the pace so far.
 * batchOutcome tallies the rows' final status texts. The two text functions only format these
 * results for the window.
 */
#include "engine/batchprogress.h"

#include "engine/jobrecord.h"

#include <algorithm>
#include <cmath>

BatchProgress batchProgress(const BatchProgressInput &input)
{
    BatchProgress progress;
    int64_t all = 0;
    int64_t done = 0;
    const int rows = static_cast<int>(input.durations.size());
    for (int row = 0; row < rows; ++row) {
        if (row >= input.converts.size() || !input.converts[row])
            continue;
        // A negative duration counts as 0, so it never lowers the totals.
        const int64_t duration = std::max<int32_t>(input.durations[row], 0);
        progress.total += 1;
        all += duration;
        // Rows before the current one count in full; the current row adds only its encoded
        // seconds, clamped to its duration. Example: durations 100, 200 and 300, all converted,
        // row 1 with 50 encoded gives ordinal 2, total 3, done 150 and all 600.
        if (row < input.row) {
            progress.ordinal += 1;
            done += duration;
        } else if (row == input.row) {
            progress.ordinal += 1;
            done += std::clamp<int64_t>(input.encodedSecs, 0, duration);
        }
    }
    if (done > 0 && all > 0 && input.elapsedMs > 0) {
        // Continuing the example with 30000 ms elapsed: 30 × 450 ÷ 150 gives 90 seconds left.
        const double left = input.elapsedMs / 1000.0 * double(all - done) / double(done);
        // Rounded, then capped at INT32_MAX so that a huge ratio cannot overflow the cast.
        progress.secondsLeft =
            static_cast<int32_t>(std::min<int64_t>(std::llround(left), INT32_MAX));
    }
    return progress;
}

QString batchProgressText(const BatchProgress &progress)
{
    QString text = QStringLiteral("Converting %1 of %2").arg(progress.ordinal).arg(progress.total);
    if (progress.secondsLeft >= 0)
        text += QStringLiteral(" %1 %2 left")
                    .arg(QChar(0x00B7), secondsToTimeText(progress.secondsLeft));
    return text;
}

BatchOutcome batchOutcome(const QStringList &statuses, int32_t elapsedSecs)
{
    BatchOutcome outcome;
    // A negative elapsed time is shown as 0.
    outcome.elapsedSecs = std::max(elapsedSecs, 0);
    // Any other text, such as the ready status, is not counted.
    for (const QString &status : statuses) {
        if (status == QLatin1String("Finish"))
            outcome.converted += 1;
        else if (status == QLatin1String("Failed"))
            outcome.failed += 1;
        else if (status == QLatin1String("Stop"))
            outcome.stopped = true;
    }
    return outcome;
}

QString batchOutcomeText(const BatchOutcome &outcome)
{
    QStringList parts;
    // The converted count always comes first, even when it is 0, and the wall time always comes
    // last.
    parts << QStringLiteral("%1 converted").arg(outcome.converted);
    if (outcome.failed > 0)
        parts << QStringLiteral("%1 failed").arg(outcome.failed);
    if (outcome.stopped)
        parts << QStringLiteral("stopped");
    parts << secondsToTimeText(outcome.elapsedSecs);
    return parts.join(QStringLiteral(", "));
}
