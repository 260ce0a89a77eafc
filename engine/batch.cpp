#include "engine/batch.h"

#include <algorithm>

namespace {

// The first row from `from` on that the rule converts; -1 when none is left.
int nextRow(const BatchInput &input, int from)
{
    for (int row = std::max(from, 0); row < input.rowCount; ++row) {
        if (input.rule == BatchRule::File)
            return row;
        if (row < input.checked.size() && input.checked[row])
            return row;
    }
    return -1;
}

// Starts the next row, or ends the batch normally when none is left.
void moveOn(BatchStep &step, const BatchInput &input, int from)
{
    step.startRow = nextRow(input, from);
    step.finishAction = step.startRow < 0;
}

} // namespace

BatchStep batchStep(const BatchInput &input)
{
    BatchStep step;
    switch (input.event) {
    case BatchEvent::Start:
        if (input.rowCount > 0)
            moveOn(step, input, 0);
        break;
    case BatchEvent::JobSucceeded:
    case BatchEvent::JobFailed:
        if (input.row >= 0 && input.row < input.rowCount)
            step.statuses << BatchStatus{input.row, input.event == BatchEvent::JobSucceeded
                                                        ? QStringLiteral("Finish")
                                                        : QStringLiteral("Failed")};
        moveOn(step, input, input.row + 1);
        break;
    case BatchEvent::Stop:
        if (input.row >= 0 && input.row < input.rowCount)
            step.statuses << BatchStatus{input.row, QStringLiteral("Stop")};
        break;
    }
    return step;
}
