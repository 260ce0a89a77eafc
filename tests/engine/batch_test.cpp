// The batch step: which row starts, which row gets which status, and when
// the finish action runs, for the file rule and the DVD rule.
#include "engine/batch.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// A whole batch driven by the step alone: `statuses` are the rows' texts at
// the start, `checked` their check boxes, `failing` the rows whose encoder
// fails, `uncheckAfter` a row whose box the user clears when the job of
// `whenRowEnds` ends. The result: the rows started in order, the statuses
// at the end, and whether the finish action ran.
struct Batch {
    // Rows in the order the step started them; a row started twice would appear twice.
    QList<int> started;
    // Every row's text after the final step's statuses have been applied.
    QStringList statuses;
    // Taken from the step that ended the loop.
    bool finishAction = false;
};

// Each key of the map is a row, and its value is a row whose box is flipped, not only cleared,
// when the key row starts. The flip happens before the key row's end event is sent, so later steps
// see it. Rows in failing send JobFailed and all others send JobSucceeded; Stop is never sent
// here.
Batch runBatch(BatchRule rule, QStringList statuses, QVector<bool> checked,
               const QList<int> &failing = {}, QMap<int, int> toggleWhenRowEnds = {})
{
    Batch batch;
    const int rows = static_cast<int>(statuses.size());
    // The first step is a Start event with no current row (-1). The row count comes from statuses,
    // so checked may be shorter.
    BatchStep step = batchStep({rule, BatchEvent::Start, -1, rows, checked});
    // The guard stops after 100 steps, so a step that keeps naming a row to start cannot hang the
    // test.
    for (int guard = 0; guard < 100; ++guard) {
        // A step's statuses are written before its start row is checked, so the final step's
        // Finish or Failed still lands.
        for (const BatchStatus &status : step.statuses)
            statuses[status.row] = status.text;
        if (step.startRow < 0)
            break;
        const int row = step.startRow;
        batch.started << row;
        // The running row shows a progress text until its end event replaces it. A row the DVD
        // rule passes over keeps whatever text it had.
        statuses[row] = QStringLiteral("50.00%");
        if (toggleWhenRowEnds.contains(row)) {
            const int toggled = toggleWhenRowEnds.value(row);
            checked[toggled] = !checked[toggled];
        }
        step = batchStep({rule,
                          failing.contains(row) ? BatchEvent::JobFailed : BatchEvent::JobSucceeded,
                          row, rows, checked});
    }
    batch.statuses = statuses;
    batch.finishAction = step.finishAction;
    return batch;
}

TEST(BatchStep, SingleSteps)
{
    const QVector<bool> all(3, true);
    const QVector<bool> none(3, false);
    using S = BatchStatus;
    // Each case is a single call. The input is rule, event, current row, row count and check
    // boxes; the expected step is start row, status changes and finish action. A checked list
    // shorter than the rows counts the missing rows as unchecked, as the {false} case shows.
    const struct {
        const char *what;
        BatchInput input;
        BatchStep expected;
    } cases[] = {
        {"file: start", {BatchRule::File, BatchEvent::Start, -1, 3, all}, {0, {}, false}},
        {"file: start ignores the boxes",
         {BatchRule::File, BatchEvent::Start, -1, 3, none},
         {0, {}, false}},
        {"file: an empty list does not begin",
         {BatchRule::File, BatchEvent::Start, -1, 0, {}},
         {-1, {}, false}},
        {"file: a job ends well",
         {BatchRule::File, BatchEvent::JobSucceeded, 0, 3, all},
         {1, {S{0, "Finish"}}, false}},
        {"file: a job fails",
         {BatchRule::File, BatchEvent::JobFailed, 1, 3, all},
         {2, {S{1, "Failed"}}, false}},
        {"file: the last row Finish",
         {BatchRule::File, BatchEvent::JobSucceeded, 2, 3, all},
         {-1, {S{2, "Finish"}}, true}},
        {"file: the last row Failed",
         {BatchRule::File, BatchEvent::JobFailed, 2, 3, none},
         {-1, {S{2, "Failed"}}, true}},
        {"file: Stop", {BatchRule::File, BatchEvent::Stop, 1, 3, all}, {-1, {S{1, "Stop"}}, false}},
        {"dvd: start at the first checked row",
         {BatchRule::Dvd, BatchEvent::Start, -1, 3, {false, false, true}},
         {2, {}, false}},
        {"dvd: all unchecked ends at once with the finish action",
         {BatchRule::Dvd, BatchEvent::Start, -1, 3, none},
         {-1, {}, true}},
        {"dvd: a row without a flag is unchecked",
         {BatchRule::Dvd, BatchEvent::Start, -1, 3, {false}},
         {-1, {}, true}},
        {"dvd: unchecked rows are passed over",
         {BatchRule::Dvd, BatchEvent::JobSucceeded, 0, 4, {true, false, false, true}},
         {3, {S{0, "Finish"}}, false}},
        {"dvd: the skipped last row ends the batch",
         {BatchRule::Dvd, BatchEvent::JobFailed, 0, 3, {true, false, false}},
         {-1, {S{0, "Failed"}}, true}},
        {"dvd: Stop", {BatchRule::Dvd, BatchEvent::Stop, 2, 3, all}, {-1, {S{2, "Stop"}}, false}},
        {"a row outside the list gets no status",
         {BatchRule::File, BatchEvent::Stop, 5, 3, all},
         {-1, {}, false}},
    };
    // The three fields are compared one by one, so a failure names the field that differs.
    for (const auto &c : cases) {
        const BatchStep step = batchStep(c.input);
        EXPECT_EQ(step.startRow, c.expected.startRow) << c.what;
        EXPECT_EQ(step.statuses, c.expected.statuses) << c.what;
        EXPECT_EQ(step.finishAction, c.expected.finishAction) << c.what;
    }
}

TEST(BatchStep, WholeBatches)
{
    const QStringList fresh3 = {"Status", "Status", "Status"};
    const QStringList ready4 = {"Ready", "Ready", "Ready", "Ready"};
    // Each case is driven through runBatch to the end. In the toggle cases, {{0, 2}} checks row 2
    // while row 0 runs, so row 2 is started, and {{0, 1}} clears row 1, which then keeps Ready.
    // The file rule ignores the boxes, so its empty checked lists still run every row.
    const struct {
        const char *what;
        BatchRule rule;
        QStringList statuses;
        QVector<bool> checked;
        QList<int> failing;
        QMap<int, int> toggle;
        Batch expected;
    } cases[] = {
        {"file: every row, the last Finish",
         BatchRule::File,
         fresh3,
         {true, true, true},
         {},
         {},
         {{0, 1, 2}, {"Finish", "Finish", "Finish"}, true}},
        {"file: the last row Failed, the batch still ends normally",
         BatchRule::File,
         fresh3,
         {},
         {2},
         {},
         {{0, 1, 2}, {"Finish", "Finish", "Failed"}, true}},
        {"file: a finished list converts again",
         BatchRule::File,
         {"Finish", "Stop"},
         {},
         {0},
         {},
         {{0, 1}, {"Failed", "Finish"}, true}},
        {"dvd: rows 1 and 3 of 4 checked",
         BatchRule::Dvd,
         ready4,
         {true, false, true, false},
         {},
         {},
         {{0, 2}, {"Finish", "Ready", "Finish", "Ready"}, true}},
        {"dvd: all unchecked",
         BatchRule::Dvd,
         ready4,
         {false, false, false, false},
         {},
         {},
         {{}, ready4, true}},
        {"dvd: a box checked during the batch counts when its turn comes",
         BatchRule::Dvd,
         ready4,
         {true, false, false, false},
         {},
         {{0, 2}},
         {{0, 2}, {"Finish", "Ready", "Finish", "Ready"}, true}},
        {"dvd: a box cleared during the batch is passed over",
         BatchRule::Dvd,
         ready4,
         {true, true, true, true},
         {},
         {{0, 1}},
         {{0, 2, 3}, {"Finish", "Ready", "Finish", "Finish"}, true}},
        // A row passed over keeps what an earlier batch wrote: a stopped or
        // failed row is never reported as finished.
        {"dvd: a row passed over keeps an earlier Stop or Failed",
         BatchRule::Dvd,
         {"Finish", "Stop", "Failed", "Ready"},
         {true, false, false, true},
         {},
         {},
         {{0, 3}, {"Finish", "Stop", "Failed", "Finish"}, true}},
    };
    for (const auto &c : cases) {
        const Batch batch = runBatch(c.rule, c.statuses, c.checked, c.failing, c.toggle);
        EXPECT_EQ(batch.started, c.expected.started) << c.what;
        EXPECT_EQ(batch.statuses, c.expected.statuses) << c.what;
        EXPECT_EQ(batch.finishAction, c.expected.finishAction) << c.what;
    }
}

TEST(BatchStep, StopDuringTheSecondOfThreeRows)
{
    QStringList statuses = {"Status", "Status", "Status"};
    const QVector<bool> all(3, true);
    BatchStep step = batchStep({BatchRule::File, BatchEvent::Start, -1, 3, all});
    // The Start step's statuses are not applied; the single-step cases show it has none.
    ASSERT_EQ(step.startRow, 0);
    step = batchStep({BatchRule::File, BatchEvent::JobSucceeded, 0, 3, all});
    for (const BatchStatus &s : step.statuses)
        statuses[s.row] = s.text;
    ASSERT_EQ(step.startRow, 1);
    // Stop on row 1 marks that row Stop, starts nothing and withholds the finish action, leaving
    // row 2 at Status.
    step = batchStep({BatchRule::File, BatchEvent::Stop, 1, 3, all});
    for (const BatchStatus &s : step.statuses)
        statuses[s.row] = s.text;
    EXPECT_EQ(step.startRow, -1);
    EXPECT_FALSE(step.finishAction);
    EXPECT_EQ(statuses, (QStringList{"Finish", "Stop", "Status"}));
}

} // namespace
