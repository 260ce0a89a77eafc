/*
 * Turns the player's reported positions into whole seconds, the bar position on its 0 to 10000
 * scale, and the bar position back into a seek target. elapsedSeconds feeds previewTimeText,
 * previewEndReached and playBarPositionFor, and seekPositionFor inverts the bar scale.
 */
#include "preview/previewrules.h"

#include "engine/jobrecord.h"

#include <cmath>
#include <limits>

namespace {

// Rounds to nearest, ties to even, whatever rounding mode is in force, and
// keeps the result inside the 32-bit range (positions never come near it).
int32_t roundTiesToEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    // std::remainder subtracts the nearest integer, ties to even, whatever the rounding mode, so r
    // is that integer: 2.5 leaves 0.5 and gives 2, and 3.5 leaves -0.5 and gives 4.
    const double r = v - std::remainder(v, 1.0);
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int32_t roundHalfAway(double v)
{
    return static_cast<int32_t>(std::round(v));
}

} // namespace

int32_t roundPosition(double position)
{
    return roundTiesToEven(position);
}

int32_t elapsedSeconds(double position, int32_t startOffset)
{
    return roundPosition(position) - startOffset;
}

QString previewTimeText(int32_t elapsedSecs)
{
    return secondsToTimeText(elapsedSecs < 0 ? 0 : elapsedSecs);
}

bool previewEndReached(int32_t durationSecs, int32_t elapsedSecs)
{
    return durationSecs <= elapsedSecs;
}

int32_t playBarPositionFor(int32_t elapsedSecs, int32_t durationSecs)
{
    if (durationSecs <= 0)
        return 0;
    const int32_t p =
        roundHalfAway(double(elapsedSecs) * playBarMaximum / double(durationSecs));
    return p < 0 ? 0 : (p > playBarMaximum ? playBarMaximum : p);
}

int32_t seekPositionFor(int32_t barPosition, int32_t durationSecs, int32_t startOffset)
{
    // Bar 2500 of a 120-second row with start offset 5: 2500 × 120 ÷ 10000 = 30, plus 5 gives 35.
    return roundHalfAway(double(barPosition) * double(durationSecs) / playBarMaximum) +
           startOffset;
}
