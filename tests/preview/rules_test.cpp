/*
 * Table-driven checks of the preview's time rules: rounding a position to whole seconds, elapsed
 * time from a start offset, the clock text, the end test, the play bar's 0 to 10000 scale and the
 * seek target of a released bar.
 */
#include "preview/previewrules.h"

#include <gtest/gtest.h>

TEST(PreviewRules, PositionsRoundToWholeSecondsTiesToEven)
{
    const struct {
        double position;
        int32_t seconds;
    } cases[] = {
        {0.0, 0}, {0.04, 0}, {0.5, 0}, {0.51, 1}, {1.0, 1}, {1.5, 2},
        {2.5, 2}, {10.6, 11}, {-0.4, 0}, {1e300, INT32_MAX},
    };
    // Ties go to the even second (0.5 gives 0, 1.5 gives 2, 2.5 gives 2), -0.4 gives 0, and 1e300
    // saturates at INT32_MAX.
    for (const auto &c : cases)
        EXPECT_EQ(roundPosition(c.position), c.seconds) << c.position;
}

TEST(PreviewRules, ElapsedTimeCountsFromTheStartOffset)
{
    const struct {
        double position;
        int32_t offset;
        int32_t elapsed;
    } cases[] = {
        {0.04, 0, 0}, {1.0, 0, 1}, {10.6, 11, 0}, {12.4, 11, 1}, {13.5, 11, 3}, {0.0, 11, -11},
    };
    // The rounded position minus the offset, e.g. 13.5 rounds to 14, less 11 gives 3; the result
    // may go negative.
    for (const auto &c : cases)
        EXPECT_EQ(elapsedSeconds(c.position, c.offset), c.elapsed) << c.position << " " << c.offset;
}

TEST(PreviewRules, TimeTextNeverGoesBelowZero)
{
    const struct {
        int32_t elapsed;
        const char *text;
    } cases[] = {
        {0, "00:00:00"},  {1, "00:00:01"},   {3725, "01:02:05"}, {360000, "100:00:00"},
        {-1, "00:00:00"}, {-61, "00:00:00"}, {-11, "00:00:00"},  {INT32_MIN, "00:00:00"},
    };
    // Hours are not capped, so 360000 s gives 100:00:00; 3725 s is 1 h 2 min 5 s.
    for (const auto &c : cases)
        EXPECT_EQ(previewTimeText(c.elapsed), QString::fromLatin1(c.text)) << c.elapsed;
}

TEST(PreviewRules, EndIsReachedWhenElapsedMeetsTheDuration)
{
    const struct {
        int32_t duration;
        int32_t elapsed;
        bool ended;
    } cases[] = {
        {90, 89, false}, {90, 90, true}, {90, 91, true}, {0, 0, true}, {2, -11, false},
    };
    // Ended once elapsed reaches the duration, so a zero duration counts as ended at once, while a
    // negative elapsed does not.
    for (const auto &c : cases)
        EXPECT_EQ(previewEndReached(c.duration, c.elapsed), c.ended) << c.duration << " " << c.elapsed;
}

TEST(PreviewRules, PlayBarPositionIsElapsedInTenThousandthsOfTheDuration)
{
    const struct {
        int32_t elapsed;
        int32_t duration;
        int32_t position;
    } cases[] = {
        {45, 90, 5000},  {90, 90, 10000}, {0, 90, 0},     {1, 3, 3333}, {2, 3, 6667},
        {1, 8, 1250},    {1, 16, 625},    {1, 32, 313}, // 312.5 rounds away from zero
        {120, 90, 10000}, {-5, 90, 0},    {10, 0, 0},     {10, -1, 0},
    };
    // Elapsed times 10000 over the duration, rounded: 2 of 3 gives 6666.67, so 6667. Results clamp
    // to 0..10000, and a duration of zero or less gives 0.
    for (const auto &c : cases)
        EXPECT_EQ(playBarPositionFor(c.elapsed, c.duration), c.position)
            << c.elapsed << " of " << c.duration;
}

TEST(PreviewRules, SeekTargetOfAReleasedBar)
{
    const struct {
        int32_t bar;
        int32_t duration;
        int32_t offset;
        int32_t target;
    } cases[] = {
        {2500, 90, 1, 24}, // 22.5 rounds to 23, plus the offset
        {0, 90, 1, 1},     {10000, 90, 0, 90}, {5000, 7, 0, 4}, {5000, 6, 11, 14},
    };
    // The bar over 10000 of the duration, with halves rounding up here unlike positions, plus the
    // offset: 5000 of 7 gives 3.5, so 4.
    for (const auto &c : cases)
        EXPECT_EQ(seekPositionFor(c.bar, c.duration, c.offset), c.target)
            << c.bar << " " << c.duration << " " << c.offset;
}
