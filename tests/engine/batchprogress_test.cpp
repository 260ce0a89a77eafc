// The hint line's rules: where a running batch stands with the time it
// still needs, and what came of a batch that has ended.
#include "engine/batchprogress.h"

#include <gtest/gtest.h>

TEST(BatchProgress, PlaceAndTimeLeft)
{
    const QVector<bool> all3(3, true);
    const QVector<int32_t> minutes3(3, 60);
    // Worked through the second case: three rows of 60 make 180. 30 done in 15000 ms is 2 per
    // second, so the 150 left take 75 s. In the checked-rows case only rows 0 and 2 count: 60 + 30
    // done of 120 in 45 s leaves 30 at 2 per second, 15 s, and row 2 is place 2 of 2.
    const struct {
        const char *what;
        BatchProgressInput input;
        BatchProgress expected;
    } cases[] = {
        {"nothing encoded yet", {minutes3, all3, 0, 0, 1000}, {1, 3, -1}},
        {"half the first row in 15 s", {minutes3, all3, 0, 30, 15000}, {1, 3, 75}},
        {"the second row begins after 30 s", {minutes3, all3, 1, 0, 30000}, {2, 3, 60}},
        {"the last row nearly done", {minutes3, all3, 2, 50, 85000}, {3, 3, 5}},
        {"rounded to the nearest second", {{10, 10}, {true, true}, 0, 3, 1000}, {1, 2, 6}},
        {"checked rows only",
         {{60, 60, 60, 60}, {true, false, true, false}, 2, 30, 45000},
         {2, 2, 15}},
        {"a row without a flag is not converted", {{60, 60}, {true}, 0, 30, 10000}, {1, 1, 10}},
        {"encoded beyond the duration counts as the duration",
         {{60}, {true}, 0, 90, 10000},
         {1, 1, 0}},
        {"no durations: no estimate", {{0, 0}, {true, true}, 0, 5, 5000}, {1, 2, -1}},
        {"no time passed: no estimate", {{60}, {true}, 0, 10, 0}, {1, 1, -1}},
        {"negative values count as nothing", {{-5, 60}, {true, true}, 1, -3, 1000}, {2, 2, -1}},
        {"past the last row everything is done", {minutes3, all3, 7, 0, 1000}, {3, 3, 0}},
    };
    // In the rounding case, 3 of 20 done in one second leaves 17 at 3 per second, 5.67 s, shown as
    // 6. -1 means no estimate.
    for (const auto &c : cases)
        EXPECT_EQ(batchProgress(c.input), c.expected) << c.what;
}

TEST(BatchProgress, Texts)
{
    // Seconds left appear as hours:minutes:seconds with at least two digits each, so 252 is
    // 00:04:12 and 360000 is 100:00:00. An estimate of -1 drops the time part.
    const struct {
        BatchProgress progress;
        const char *text;
    } running[] = {
        {{3, 9, 252}, "Converting 3 of 9 \u00b7 00:04:12 left"},
        {{1, 9, -1}, "Converting 1 of 9"},
        {{1, 1, 0}, "Converting 1 of 1 \u00b7 00:00:00 left"},
        {{2, 4, 360000}, "Converting 2 of 4 \u00b7 100:00:00 left"},
    };
    for (const auto &c : running)
        EXPECT_EQ(batchProgressText(c.progress), QString::fromUtf8(c.text));

    const struct {
        BatchOutcome outcome;
        const char *text;
    } ended[] = {
        {{9, 1, false, 760}, "9 converted, 1 failed, 00:12:40"},
        {{3, 0, false, 5}, "3 converted, 00:00:05"},
        {{1, 0, true, 70}, "1 converted, stopped, 00:01:10"},
        {{0, 2, false, 3}, "0 converted, 2 failed, 00:00:03"},
    };
    for (const auto &c : ended)
        EXPECT_EQ(batchOutcomeText(c.outcome), QString::fromUtf8(c.text));
}

TEST(BatchProgress, OutcomeCountsTheStatuses)
{
    const QStringList statuses = {"Finish", "Failed", "Stop",  "Ready",
                                  "Status", "42.00%", "Finish"};
    // Only "Finish" and "Failed" are counted; "Stop" sets the stopped flag without counting as
    // failed, and other texts such as "Ready" or a percentage count as neither.
    EXPECT_EQ(batchOutcome(statuses, 12), (BatchOutcome{2, 1, true, 12}));
    // A negative time becomes 0.
    EXPECT_EQ(batchOutcome({"Ready", "Ready"}, -4), (BatchOutcome{0, 0, false, 0}));
}
