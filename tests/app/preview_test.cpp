// Previews in the main window: real clips made by ffmpeg, played headless
// and silent through the preview library into the pane.
#include "app/main_fixture.h"
#include "app/skin.h"
#include "common/media.h"
#include "preview/previewlib.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns the skin's play_time text, or a marker string when the window has no such label, so a
// failed comparison prints something readable instead of dereferencing null.
QString playTime(const MainWindow &w)
{
    return w->skin_play_time ? w->skin_play_time->text() : QStringLiteral("<no play_time>");
}

// The bar position is on a 0 to 10000 scale of the row's duration; for example, 1 s of a 2 s row
// reads 5000.
int playBar(const MainWindow &w)
{
    return w->playBarPosition();
}

// Adds a task-list row with its five cells and its source record.
QTreeWidgetItem *addRow(MainWindow &w, const QString &path, const QString &durationText)
{
    // The duration cell and the source record both carry durationText, because the preview stops
    // by the row's duration rather than by the clip's real length.
    TaskRow row;
    row.cells = {QFileInfo(path).completeBaseName(), QStringLiteral("320x240"), durationText,
                 QStringLiteral("0.40MB"), QStringLiteral("Status")};
    row.source = {path, QStringLiteral("320x240"), durationText, QStringLiteral("200"),
                  QStringLiteral("128")};
    // taskRows.add returns the new row's index, which is then used to look up its tree item.
    return w->lv->topLevelItem(w->taskRows.add(row));
}

void select(MainWindow &w, QTreeWidgetItem *row)
{
    // Clearing first leaves only the given row selected, so a test with two rows can move the
    // selection from one to the other.
    w->lv->clearSelection();
    row->setSelected(true);
}

// What the face showed while a preview played, sampled every few ms.
struct Shown {
    QStringList times;   // each change of "play_time"
    QList<int> bars;     // each change of "play_bar"
    // Set once any sample sees w->previewing true; it stays false when the command refused to
    // start a preview.
    bool previewing = false;
};

// Runs a skin command that plays, under a deadline that stops a preview that
// runs too long; `during` runs `atMs` after the start. Returns the seconds
// the command took.
class Playing
{
public:
    // Every timer is parented to scope_, so deleting scope_ cancels the deadline, the sampler and
    // any pending at() actions at once. Timers fire only while events are processed, which happens
    // during run's blocking Skin1Click call. The deadline sets expired and calls Stop() so a hung
    // preview still returns.
    explicit Playing(MainWindow &w, int deadlineMs = 15000) : w_(w)
    {
        scope_ = new QObject;
        QTimer::singleShot(deadlineMs, scope_, [this] {
            expired = true;
            Stop();
        });
        auto *sampler = new QTimer(scope_);
        QObject::connect(sampler, &QTimer::timeout, scope_, [this] { sample(); });
        // Samples every 5 ms, often enough to catch each whole-second change of the time display.
        sampler->start(5);
    }
    // After run() scope_ is already null, and deleting null does nothing.
    ~Playing() { delete scope_; }

    // The action is parented to scope_, so it is dropped if run() returns before `ms` has passed.
    void at(int ms, std::function<void()> action) { QTimer::singleShot(ms, scope_, std::move(action)); }
    // Runs `action` once, as soon as `condition` holds during the preview.
    void when(std::function<bool()> condition, std::function<void()> action)
    {
        // Conditions are only checked inside sample(), so they are tested every 5 ms and only
        // while a preview is running.
        waits_.push_back({std::move(condition), std::move(action)});
    }

    double run(const QString &command = QStringLiteral("play"))
    {
        QElapsedTimer clock;
        clock.start();
        // This blocks until the preview ends, and the timers and the sampler run inside it.
        w_->Skin1Click(command);
        const double seconds = clock.elapsed() / 1000.0;
        // The sampler is stopped before the caller reads `shown`, so the lists hold only what was
        // seen during the command.
        delete scope_;
        scope_ = nullptr;
        return seconds;
    }

    Shown shown;
    bool expired = false;

private:
    void sample()
    {
        // Samples only while previewing, so the reset to 00:00:00 after the end is never recorded
        // and is checked separately.
        if (!w_->previewing)
            return;
        shown.previewing = true;
        const QString t = playTime(w_);
        // Only changes are appended, so a 2 s row yields exactly 00:00:00, 00:00:01, 00:00:02
        // however many samples fall on each value.
        if (shown.times.isEmpty() || shown.times.back() != t)
            shown.times << t;
        const int b = playBar(w_);
        if (shown.bars.isEmpty() || shown.bars.back() != b)
            shown.bars << b;
        // A null action marks a wait that has already fired.
        for (auto &wait : waits_)
            if (wait.action && wait.condition()) {
                // The action is moved out and cleared before it runs, because an action that
                // processes events (a click, or QTest::qWait) can reenter sample(); this keeps it
                // from firing twice.
                auto action = std::move(wait.action);
                wait.action = nullptr;
                action();
            }
    }
    struct Wait {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::vector<Wait> waits_;
    MainWindow &w_;
    // Parent of every timer this object starts; null once run() has finished.
    QObject *scope_ = nullptr;
};

class Preview : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Built once for the whole suite: a 4 s clip and a 10 s 160x120 clip, and a failure to
        // make either aborts the suite.
        dir = new QTemporaryDir;
        ClipRecipe recipe;
        recipe.seconds = 4;
        ASSERT_TRUE(makeClip(clip(), recipe));
        recipe.seconds = 10;
        recipe.size = QStringLiteral("160x120");
        ASSERT_TRUE(makeClip(clip10(), recipe));
    }
    static void TearDownTestSuite()
    {
        // QTemporaryDir removes its directory and the clips with it on destruction.
        delete dir;
        dir = nullptr;
    }
    // The name contains a space, so the library receives a path with a space in it.
    static QString clip() { return dir->filePath(QStringLiteral("four seconds.mp4")); }
    static QString clip10() { return dir->filePath(QStringLiteral("ten.mkv")); }
    static QTemporaryDir *dir;
};

QTemporaryDir *Preview::dir = nullptr;

} // namespace

TEST_F(Preview, PlaybackStopsAtTheRowsDurationAndTheFaceReturnsToZero)
{
    MainWindow w(QStringLiteral("clipforge"));
    ASSERT_TRUE(w->skin_play_time);
    // The clip lasts 4 s but the row says 2 s, so the end must come from the row.
    select(w, addRow(w, clip(), QStringLiteral("00:00:02")));
    Playing playing(w);
    const double seconds = playing.run();
    EXPECT_FALSE(playing.expired);
    // Positions 1.5 s and up show 2 s; the next position ends the preview.
    EXPECT_GT(seconds, 1.3);
    // Well under the clip's 4 s plus the library's start-up, and far below the 15 s deadline.
    EXPECT_LT(seconds, 6.0);
    EXPECT_TRUE(playing.shown.previewing);
    EXPECT_EQ(playing.shown.times,
              QStringList({"00:00:00", "00:00:01", "00:00:02"}));
    // Each value is elapsed/duration on the 10000 scale: 0, 1/2, 2/2.
    EXPECT_EQ(playing.shown.bars, QList<int>({0, 5000, 10000}));
    EXPECT_EQ(playTime(w), QStringLiteral("00:00:00"));
    EXPECT_EQ(playBar(w), 0);
    EXPECT_FALSE(w->previewing);
    EXPECT_FALSE(PreviewPlaying());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->previewRow, 0);
    // No message of any kind was recorded for a normal run.
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

TEST_F(Preview, StopPlayEndsThePreview)
{
    MainWindow w(QStringLiteral("clipforge"));
    select(w, addRow(w, clip(), QStringLiteral("00:00:04")));
    Playing playing(w);
    // Stops 0.7 s into a 4 s row, so run() must return long before 4 s.
    playing.at(700, [&] { w->Skin1Click(QStringLiteral("stopplay")); });
    const double seconds = playing.run();
    EXPECT_LT(seconds, 3.0);
    EXPECT_FALSE(w->previewing);
    EXPECT_EQ(playTime(w), QStringLiteral("00:00:00"));
}

struct RefusedCase {
    // `kind` is the recorder's message kind, and `message` the single text expected under it.
    const char *command; // a skin command, or "close" for the window's close
    const char *kind;
    const char *message;
};

class RefusedWhilePlaying : public Preview, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWhilePlaying, WithThePlayMessage)
{
    const RefusedCase &c = GetParam();
    MainWindow w(QStringLiteral("clipforge"));
    // Two rows, so remove and clear would have something to act on; the row count checked at the
    // end shows neither did.
    addRow(w, clip(), QStringLiteral("00:00:04"));
    QTreeWidgetItem *second = addRow(w, clip(), QStringLiteral("00:00:04"));
    select(w, second);
    bool stillPlaying = false;
    Playing playing(w);
    playing.at(400, [&] {
        // A refused close returns false and leaves the window visible.
        if (QLatin1String(c.command) == QLatin1String("close"))
            EXPECT_FALSE(w->close());
        else
            w->Skin1Click(QLatin1String(c.command));
        // Read before stopplay, so it shows whether the refused command left the preview running.
        stillPlaying = PreviewPlaying() && w->previewing;
        w->Skin1Click(QStringLiteral("stopplay"));
    });
    playing.run();
    EXPECT_TRUE(stillPlaying);
    EXPECT_EQ(w.recorder.texts(QLatin1String(c.kind)), QStringList(QLatin1String(c.message)));
    EXPECT_EQ(w->lv->topLevelItemCount(), 2);
    EXPECT_TRUE(w->isVisible());
    // The converter command did not start a conversion.
    EXPECT_FALSE(w->converting);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedWhilePlaying,
    ::testing::Values(RefusedCase{"close", "information", "Please first stop play!"},
                      RefusedCase{"converter", "warning", "Please first stop play!"},
                      RefusedCase{"remove", "warning", "Please first stop play!"},
                      RefusedCase{"clear", "warning", "Please first stop play!"}),
    [](const auto &info) { return std::string(info.param.command); });

TEST_F(Preview, PlayWhilePlayingStartsNothing)
{
    MainWindow w(QStringLiteral("clipforge"));
    QTreeWidgetItem *first = addRow(w, clip(), QStringLiteral("00:00:04"));
    QTreeWidgetItem *second = addRow(w, clip(), QStringLiteral("00:00:04"));
    select(w, first);
    // -1 stays unless the action ran, which EXPECT_GE checks.
    double nested = -1;
    Playing playing(w);
    playing.at(400, [&] {
        select(w, second);
        QElapsedTimer clock;
        clock.start();
        w->Skin1Click(QStringLiteral("play"));
        nested = clock.elapsed() / 1000.0;
        EXPECT_TRUE(w->previewing);
        // previewRow still names the first row, so the second play did not start a new preview on
        // the second row.
        EXPECT_EQ(w->previewRow, 0);
        w->Skin1Click(QStringLiteral("stopplay"));
    });
    playing.run();
    EXPECT_GE(nested, 0.0);
    // The nested play returns at once instead of blocking for a second preview.
    EXPECT_LT(nested, 0.1);
    EXPECT_FALSE(w->previewing);
}

TEST_F(Preview, PauseTwiceWithNothingPlayingLeavesItClear)
{
    MainWindow w(QStringLiteral("clipforge"));
    w->Skin1Click(QStringLiteral("pause"));
    // Pause toggles previewPaused even when nothing is playing.
    EXPECT_TRUE(w->previewPaused);
    w->Skin1Click(QStringLiteral("pause"));
    EXPECT_FALSE(w->previewPaused);
    // Both went to the library too: a preview now plays rather than waits.
    select(w, addRow(w, clip(), QStringLiteral("00:00:01")));
    Playing playing(w);
    const double seconds = playing.run();
    EXPECT_FALSE(playing.expired);
    // A 1 s row ends well inside 2.5 s, so the preview was not left waiting in a paused state.
    EXPECT_LT(seconds, 2.5);
}

TEST_F(Preview, PlayAfterPauseFirstResumesThenStarts)
{
    MainWindow w(QStringLiteral("clipforge"));
    select(w, addRow(w, clip(), QStringLiteral("00:00:01")));
    w->Skin1Click(QStringLiteral("pause"));
    // Paused before any preview exists; play must clear this before playback starts.
    ASSERT_TRUE(w->previewPaused);
    Playing playing(w);
    const double seconds = playing.run();
    EXPECT_FALSE(w->previewPaused);
    EXPECT_FALSE(playing.expired);
    EXPECT_LT(seconds, 2.5);
    // Reaching 1 s shows that playback really advanced after the resume.
    EXPECT_TRUE(playing.shown.times.contains(QStringLiteral("00:00:01")));
}

TEST_F(Preview, PauseDuringPlaybackHoldsTheTime)
{
    MainWindow w(QStringLiteral("clipforge"));
    select(w, addRow(w, clip(), QStringLiteral("00:00:02")));
    int heldAt = -1;
    int heldAfter = -2;
    Playing playing(w);
    playing.at(300, [&] {
        w->Skin1Click(QStringLiteral("pause"));
        // previewElapsed is read right after pausing, and again at 2.5 s; the two must match.
        heldAt = w->previewElapsed;
    });
    playing.at(2500, [&] {
        heldAfter = w->previewElapsed;
        EXPECT_TRUE(w->previewing);
        w->Skin1Click(QStringLiteral("pause"));
    });
    const double seconds = playing.run();
    EXPECT_EQ(heldAfter, heldAt);
    // About 2.2 s held paused plus the 2 s row comes to over 4 s, so anything above 3.5 s proves
    // the pause held playback.
    EXPECT_GT(seconds, 3.5);
    EXPECT_FALSE(w->previewPaused);
}

TEST_F(Preview, StartDuringAConversionIsRefused)
{
    MainWindow w(QStringLiteral("clipforge"));
    select(w, addRow(w, clip(), QStringLiteral("00:00:04")));
    // The flag is set by hand; no conversion actually runs.
    w->converting = true;
    Playing playing(w);
    const double seconds = playing.run();
    EXPECT_LT(seconds, 0.2);
    EXPECT_FALSE(playing.shown.previewing);
    // The refusal is a single warning, and no preview started.
    EXPECT_EQ(w.recorder.texts("warning"), QStringList("Please first stop convert!"));
    // Cleared again before the window goes out of scope.
    w->converting = false;
}

TEST_F(Preview, NothingSelectedPlaysNothing)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRow(w, clip(), QStringLiteral("00:00:04"));
    w->converting = true; // not even the conversion guard speaks
    Playing playing(w);
    // Returns at once with no message at all, so the selection check comes before the conversion
    // check.
    EXPECT_LT(playing.run(), 0.2);
    EXPECT_FALSE(playing.shown.previewing);
    EXPECT_TRUE(w.recorder.calls.isEmpty());
    w->converting = false;
}

struct QuickEndCase {
    const char *name;
    bool missingFile;
    const char *durationText;
};

class EndsAtOnce : public Preview, public ::testing::WithParamInterface<QuickEndCase> {};

TEST_P(EndsAtOnce, AndClearsTheFlags)
{
    const QuickEndCase &c = GetParam();
    MainWindow w(QStringLiteral("clipforge"));
    // gone.mp4 is never created in the temporary directory.
    const QString path = c.missingFile ? dir->filePath(QStringLiteral("gone.mp4")) : clip();
    select(w, addRow(w, path, QLatin1String(c.durationText)));
    // A 5 s deadline, well above the 2 s bound, so a preview that fails to end is caught by
    // `expired`.
    Playing playing(w, 5000);
    EXPECT_LT(playing.run(), 2.0);
    EXPECT_FALSE(playing.expired);
    EXPECT_FALSE(w->previewing);
    EXPECT_FALSE(PreviewPlaying());
    // The face is reset to zero even when the preview ends at once.
    EXPECT_EQ(playTime(w), QStringLiteral("00:00:00"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EndsAtOnce,
    ::testing::Values(QuickEndCase{"MissingFile", true, "00:00:04"},
                      QuickEndCase{"EmptyDuration", false, ""},
                      QuickEndCase{"DurationNotATime", false, "4 s"}),
    [](const auto &info) { return std::string(info.param.name); });

struct PaneCase {
    const char *edition;
    bool visibleBefore;
};

class PaneVisibility : public Preview, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(PaneVisibility, FollowsTheBrandVariant)
{
    const PaneCase &c = GetParam();
    MainWindow w(QLatin1String(c.edition));
    // Checked before any preview; both variants expect it shown.
    EXPECT_EQ(w->pl_play->isVisible(), c.visibleBefore);
    select(w, addRow(w, clip(), QStringLiteral("00:00:04")));
    bool visibleDuring = false;
    Playing playing(w);
    playing.at(300, [&] {
        visibleDuring = w->pl_play->isVisible();
        w->Skin1Click(QStringLiteral("stopplay"));
    });
    playing.run();
    EXPECT_TRUE(visibleDuring);
}

// The pane shows from the first show in both variants (variant A hides it
// only while its picker is open).
INSTANTIATE_TEST_SUITE_P(Variants, PaneVisibility,
                         ::testing::Values(PaneCase{"vexmo-converter", true},
                                           PaneCase{"clipforge", true}),
                         [](const auto &info) {
                             // The test name is B for clipforge and A for every other edition.
                             return std::string(
                                 QByteArray(info.param.edition) == "clipforge" ? "B" : "A");
                         });

TEST_F(Preview, ThePaneShowsTheClipWhilePlaying)
{
    MainWindow w(QStringLiteral("clipforge"));
    select(w, addRow(w, clip(), QStringLiteral("00:00:04")));
    QImage window;
    QImage pane;
    Playing playing(w);
    // Waits until one second has played, so a decoded frame is in the pane before grabbing.
    playing.when([&] { return w->previewElapsed >= 1; }, [&] {
        window = w->grab().toImage();
        pane = w->pl_play->grab().toImage();
        w->Skin1Click(QStringLiteral("stopplay"));
    });
    playing.run();
    ASSERT_FALSE(pane.isNull());
    // The full window is saved next to the test binary for looking at by hand; nothing checks it.
    window.save(QStringLiteral(TEST_BINARY_DIR "preview-window-playing.png"));
    // The pane shows testsrc2's colour bars, not its black background.
    int coloured = 0;
    int samples = 0;
    // A grid every 6 pixels, starting 2 pixels in, samples the whole pane.
    for (int y = 2; y < pane.height(); y += 6)
        for (int x = 2; x < pane.width(); x += 6) {
            const QColor c = pane.pixelColor(x, y);
            ++samples;
            // A pixel counts as coloured when any channel exceeds 120, which the black background
            // never does.
            if (qMax(c.red(), qMax(c.green(), c.blue())) > 120)
                ++coloured;
        }
    // More than half of the samples must be coloured.
    EXPECT_GT(coloured, samples / 2);
    const QImage after = w->pl_play->grab().toImage();
    // After stopplay the pane centre is black again.
    EXPECT_EQ(after.pixelColor(after.width() / 2, after.height() / 2), QColor(Qt::black));
}

// The position events themselves, without the library: the start offset,
// the whole-second display and the end test.
TEST(PreviewPosition, StartOffsetIsTheFirstPositionAboveZero)
{
    const struct {
        const char *name;
        std::vector<double> positions;
        int offset;
        int elapsed;
        const char *shown;
    } cases[] = {
        {"zero first", {0.0, 0.04, 1.0}, 0, 1, "00:00:01"},
        {"starting late", {10.6}, 11, 0, "00:00:00"},
        {"late, then on", {10.6, 11.2, 12.4}, 11, 1, "00:00:01"},
    };
    for (const auto &c : cases) {
        MainWindow w(QStringLiteral("clipforge"));
        // The file is never played; positions are fed straight to onPreviewPosition against the
        // row's 90 s duration.
        addRow(w, QStringLiteral("/nowhere.mp4"), QStringLiteral("00:01:30"));
        // Set up the state a fresh preview start leaves behind.
        w->previewRow = 0;
        w->previewJustStarted = true;
        w->previewElapsed = 0;
        w->setSkinText(QStringLiteral("play_time"), QStringLiteral("00:00:00"));
        for (double p : c.positions)
            w->onPreviewPosition(p);
        EXPECT_EQ(w->previewStartOffset, c.offset) << c.name;
        EXPECT_EQ(w->previewElapsed, c.elapsed) << c.name;
        EXPECT_EQ(playTime(w), QLatin1String(c.shown)) << c.name;
        // The bar is elapsed/duration on the 10000 scale, rounded: 1 s of 90 gives (10000+45)/90 =
        // 111.
        EXPECT_EQ(playBar(w), (c.elapsed * 10000 + 45) / 90) << c.name;
        EXPECT_FALSE(w->previewJustStarted) << c.name;
        // Far from 90 s, so the stop timer stays idle.
        EXPECT_FALSE(w->Timer1->isActive()) << c.name;
    }
}

TEST(PreviewPosition, OffsetIsKeptUntilANewPositionAboveZero)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRow(w, QStringLiteral("/nowhere.mp4"), QStringLiteral("00:01:30"));
    w->previewStartOffset = 11;
    w->previewJustStarted = true;
    // A position of exactly zero is not a first position: the offset and the start flag are left
    // as they were.
    w->onPreviewPosition(0.0);
    EXPECT_EQ(w->previewStartOffset, 11);
    EXPECT_TRUE(w->previewJustStarted);
    w->onPreviewPosition(0.04);
    // 0.04 is the first position above zero; it resets the offset to 0 and, in the case above,
    // clears the start flag.
    EXPECT_EQ(w->previewStartOffset, 0);
}

TEST(PreviewPosition, ReachingTheDurationArmsTheStopTimer)
{
    const struct {
        int elapsed;
        bool armed;
    } cases[] = {{89, false}, {90, true}, {95, true}};
    for (const auto &c : cases) {
        MainWindow w(QStringLiteral("clipforge"));
        addRow(w, QStringLiteral("/nowhere.mp4"), QStringLiteral("00:01:30"));
        w->previewRow = 0;
        w->previewStartOffset = 0;
        w->previewJustStarted = false;
        w->previewElapsed = c.elapsed;
        w->onPreviewPosition(c.elapsed + 0.2);
        EXPECT_EQ(w->Timer1->isActive(), c.armed) << c.elapsed;
        // Stopped here, so the armed timer never fires.
        w->Timer1->stop();
    }
}

TEST(PreviewPosition, TheBarStaysWhileItIsDragged)
{
    MainWindow w(QStringLiteral("clipforge"));
    addRow(w, QStringLiteral("/nowhere.mp4"), QStringLiteral("00:01:30"));
    w->previewRow = 0;
    w->previewJustStarted = false;
    w->previewStartOffset = 0;
    w->setPlayBarPosition(1234);
    w->barDragging = true;
    // While the bar is dragged, the time still follows the position but the bar keeps the user's
    // value.
    w->onPreviewPosition(45.0);
    EXPECT_EQ(playTime(w), QStringLiteral("00:00:45"));
    EXPECT_EQ(playBar(w), 1234);
    w->barDragging = false;
    w->onPreviewPosition(46.0);
    // After the drag, 46 s of 90 gives (460000+45)/90 = 5111.
    EXPECT_EQ(playBar(w), 5111);
}

// Seeking by releasing the bar, in both run modes. In DVD mode a file stands
// in for the DVD reference; the DVD start plays it without the seek to 0.
struct BarCase {
    const char *edition;
    bool dvd;
};

class BarRelease : public Preview, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarRelease, Seeks)
{
    const BarCase &c = GetParam();
    MainWindow w(QLatin1String(c.edition));
    select(w, addRow(w, clip10(), QStringLiteral("00:00:10")));
    bool dragging = false;
    int heldBar = -1;
    bool released = false;
    Playing playing(w);
    // At 1 s the bar is pressed and moved, but not released yet.
    playing.when([&] { return w->previewElapsed >= 1; }, [&] {
        w->Skin1MouseDown(QStringLiteral("play_bar"));
        dragging = w->barDragging;
        w->setPlayBarPosition(7500); // 7.5 s of 10 rounds to 8
    });
    // One second later the bar must still hold 7500; then the release seeks to 8 s.
    playing.when([&] { return w->previewElapsed >= 2; }, [&] {
        heldBar = playBar(w);
        w->Skin1MouseUp(QStringLiteral("play_bar"));
        released = true;
    });
    // Stops only after the jump, once 8 s is shown.
    playing.when([&] { return released && w->previewElapsed >= 8; },
                 [&] { w->Skin1Click(QStringLiteral("stopplay")); });
    if (c.dvd) {
        // The DVD start: previewing set by the caller, no seek to 0.
        w->previewing = true;
        w->previewRow = 0;
        w->previewStartOffset = 0;
        // playPreview is called directly in place of run(); the sampler and the waits still fire
        // while it blocks.
        w->playPreview(clip10(), false);
        // Cleared again because this test set it by hand.
        w->previewing = false;
    } else {
        playing.run();
    }
    EXPECT_FALSE(playing.expired);
    EXPECT_TRUE(dragging);
    EXPECT_FALSE(w->barDragging);
    const QStringList &times = playing.shown.times;
    EXPECT_EQ(heldBar, 7500) << "the positions moved a held bar";
    EXPECT_TRUE(times.contains(QStringLiteral("00:00:08"))) << times.join(' ').toStdString();
    // 00:00:05 never shows, so playback jumped from about 2 s to 8 s instead of playing through.
    EXPECT_FALSE(times.contains(QStringLiteral("00:00:05"))) << times.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, BarRelease,
                         ::testing::Values(BarCase{"clipforge-dvd", true},
                                           BarCase{"clipforge", false}),
                         [](const auto &info) {
                             return std::string(info.param.dvd ? "Dvd" : "File");
                         });

// A click on the bar of a paused file preview: the picture and the time move
// to the clicked place at once, and the preview stays paused.
TEST_F(Preview, AClickOnTheBarWhilePausedMovesThePicture)
{
    MainWindow w(QStringLiteral("clipforge"));
    select(w, addRow(w, clip10(), QStringLiteral("00:00:10")));
    // The bar's rectangle in the skin, so the click lands on it by real mouse coordinates.
    const QRect bar = w->Skin1->objectRect(QStringLiteral("play_bar"));
    ASSERT_FALSE(bar.isNull());
    int heldAt = -1;
    int stillAt = -1;
    QImage before;
    QImage after;
    bool pausedAfter = false;
    Playing playing(w);
    playing.when([&] { return w->previewElapsed >= 1; },
                 [&] {
                     w->Skin1Click(QStringLiteral("pause"));
                     heldAt = w->previewElapsed;
                     // Scheduled from inside the wait, 600 ms after the pause, to show that
                     // elapsed did not move while paused.
                     playing.at(600, [&] {
                         stillAt = w->previewElapsed;
                         before = w->pl_play->grab().toImage();
                         // Three quarters along the bar, pressed and released by the mouse.
                         const QPoint place(bar.left() + bar.width() * 3 / 4, bar.center().y());
                         QTest::mouseClick(w->Skin1, Qt::LeftButton, Qt::NoModifier, place);
                     });
                 });
    // Checking stillAt first means this runs only after the click, not at the 1 s mark.
    playing.when([&] { return stillAt >= 0 && w->previewElapsed >= 7; },
                 [&] {
                     // Gives the new frame time to reach the pane before the grab; this nested
                     // wait is what reenters sample().
                     QTest::qWait(300);
                     after = w->pl_play->grab().toImage();
                     pausedAfter = w->previewPaused;
                     // Unpauses before stopping, so the flag ends cleared.
                     w->Skin1Click(QStringLiteral("pause"));
                     w->Skin1Click(QStringLiteral("stopplay"));
                 });
    playing.run();
    EXPECT_FALSE(playing.expired);
    EXPECT_EQ(stillAt, heldAt) << "paused";
    EXPECT_TRUE(pausedAfter);
    EXPECT_TRUE(playing.shown.times.contains(QStringLiteral("00:00:07")) ||
                playing.shown.times.contains(QStringLiteral("00:00:08")))
        << playing.shown.times.join(' ').toStdString();
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(before, after) << "the picture stayed";
    EXPECT_FALSE(w->previewPaused);
}

TEST(PreviewBar, AReleaseAfterThePreviewEndedStillEndsTheDrag)
{
    // The DVD edition, with previewing set by hand in place of a real preview.
    MainWindow w(QStringLiteral("clipforge-dvd"));
    w->previewing = true;
    w->Skin1MouseDown(QStringLiteral("play_bar"));
    ASSERT_TRUE(w->barDragging);
    w->previewing = false; // the preview ended while the mouse was held
    w->Skin1MouseUp(QStringLiteral("play_bar"));
    // The release ends the drag even though no preview is running anymore.
    EXPECT_FALSE(w->barDragging);
}
