// The hint line under the task list: how a batch goes while it runs, what
// came of it when it has ended, and the desktop notification of its end.
// The texts are the rules of engine/batchprogress.h.
#include "app/main.h"

#include "app/skin.h"
#include "dialogs/desktop.h"
#include "engine/batchprogress.h"

namespace {

const QString hintName = QStringLiteral("hint");

void setHint(TSkin *skin, const QString &text)
{
    // A skin without a hint object leaves nothing to set.
    if (TSkinObject *hint = skin->findObject(hintName)) {
        hint->setText(text);
        hint->redraw();
    }
}

int32_t elapsedSeconds(const QElapsedTimer &clock)
{
    // Rounded to the nearest second: 1499 ms gives 1, 1500 ms gives 2; a clock never started or
    // invalidated gives 0.
    return clock.isValid() ? static_cast<int32_t>((clock.elapsed() + 500) / 1000) : 0;
}

} // namespace

QString Tfm_main::hintText() const
{
    const TSkinObject *hint = Skin1->findObject(hintName);
    return hint ? hint->text() : QString();
}

void Tfm_main::showIdleHint()
{
    hintShowsOutcome = false;
    setHint(Skin1, Skin1->editionText(hintName));
}

void Tfm_main::resetForBatch()
{
    for (int row = 0; row < taskRows.count(); ++row)
        taskRows.setCell(row, StatusColumn, QString::fromLatin1(readyStatus));
    // The outcome of a previous batch is no longer shown, so beforeCommand leaves the coming
    // progress text alone.
    hintShowsOutcome = false;
    batchClock.start();
}

void Tfm_main::showBatchProgress(int32_t encodedSecs)
{
    // After the batch has ended, a late progress report does not overwrite the outcome text.
    if (!converting)
        return;
    BatchProgressInput input;
    for (int row = 0; row < taskRows.count(); ++row)
        input.durations << durationToSeconds(taskRows.at(row).source.durationText);
    // A file batch converts every row; a DVD batch converts only the checked rows.
    input.converts =
        runMode == RunMode::Dvd ? taskRows.checkedRows() : QVector<bool>(taskRows.count(), true);
    input.row = currentJob;
    input.encodedSecs = encodedSecs;
    input.elapsedMs = batchClock.isValid() ? batchClock.elapsed() : 0;
    setHint(Skin1, batchProgressText(batchProgress(input)));
}

void Tfm_main::showBatchEnd(bool finished)
{
    QStringList statuses;
    for (int row = 0; row < taskRows.count(); ++row)
        statuses << taskRows.at(row).status();
    const QString text = batchOutcomeText(batchOutcome(statuses, elapsedSeconds(batchClock)));
    // Later reads of the clock then give 0 until resetForBatch starts it again.
    batchClock.invalidate();
    setHint(Skin1, text);
    hintShowsOutcome = true;
    if (finished)
        desktop().notify(QStringLiteral("Converting finished"), text);
}

void Tfm_main::beforeCommand()
{
    // The outcome stays until the next command, which brings back the edition's idle text; while a
    // batch runs, the progress text stays.
    if (hintShowsOutcome && !converting)
        showIdleHint();
}
