// The preview library playing DVD references ("vts://…") of the DVD-Video
// fixture: positions, seeking, the chosen audio and subtitle, stopping.
#include "common/dvd_fixture.h"
#include "dvd/ifo/disc.h"
#include "preview/previewlib.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// record is handed over as a plain function address, so what it writes lives at namespace scope,
// and SetUp clears it for each test.
std::vector<double> positions;
std::vector<bool> onUiThread;
std::function<void(double)> onPosition;

void record(double position)
{
    positions.push_back(position);
    // Notes whether the callback ran on the application thread. The first test expects it did each
    // time.
    onUiThread.push_back(QThread::currentThread() == qApp->thread());
    // onPosition lets a test act at a chosen position, such as stopping, seeking or grabbing the
    // pane.
    if (onPosition)
        onPosition(position);
}

class DvdPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string errors;
        root = QString::fromStdString(sharedDvdFixture(&errors));
        ASSERT_FALSE(root.isEmpty()) << errors;
        // The tests assert that title set 1's first chain holds three cells and that title set 2's
        // holds one.
        const auto disc = dvd::Disc::open(root.toStdString());
        ASSERT_TRUE(disc);
        const auto set = disc->titleSet(1);
        ASSERT_TRUE(set);
        cells = set->chains[0].cells;
        const auto wide = disc->titleSet(2);
        ASSERT_TRUE(wide);
        wideCells = wide->chains[0].cells;
        positions.clear();
        onUiThread.clear();
        onPosition = nullptr;
        // scope parents the timers of after(), and TearDown destroys it so no pending action
        // outlives the test.
        scope = std::make_unique<QObject>();
        pane = std::make_unique<QWidget>();
        pane->resize(200, 150);
        pane->show();
        // The preview draws into the shown 200x150 pane and reports positions through record.
        InitPreviewWindow(pane.get(), 200, 150);
        SetEventFuntion(&record);
    }
    void TearDown() override
    {
        onPosition = nullptr;
        scope.reset();
        // Each test must leave no playback running.
        EXPECT_FALSE(PreviewPlaying());
    }

    QString reference(int set, uint32_t first, uint32_t last, const char *audio = "0",
                      const char *subtitle = "0") const
    {
        return QStringLiteral("vts://%1*%2*%3*%4*%5*/%6")
            .arg(set, 2, 10, QLatin1Char('0'))
            .arg(first)
            .arg(last)
            .arg(QLatin1String(audio), QLatin1String(subtitle), root);
    }

    // Plays under a deadline; returns the wall time in seconds.
    double play(const QString &media, int deadlineMs = 20000)
    {
        // Play returns when the run ends. The deadline timer fires during it, and its Stop ends a
        // run that hangs; expired records that this happened.
        bool expired = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            expired = true;
            Stop();
        });
        deadline.start(deadlineMs);
        QElapsedTimer clock;
        clock.start();
        Play(media.toLocal8Bit().constData());
        EXPECT_FALSE(expired) << "the test's deadline had to stop the playback";
        return clock.elapsed() / 1000.0;
    }

    void after(int ms, std::function<void()> action)
    {
        QTimer::singleShot(ms, scope.get(), std::move(action));
    }

    QString root;
    std::vector<dvd::Cell> cells;
    std::vector<dvd::Cell> wideCells;
    std::unique_ptr<QObject> scope;
    std::unique_ptr<QWidget> pane;
};

// How uniform the subtitle's inner box is in a grab of the pane (200x150
// for the 720x576 picture): the standard deviation of its grey levels.
double boxSpread(const QImage &image)
{
    double sum = 0, squares = 0;
    int n = 0;
    // The box spans rows 114 to 120 and columns 62 to 138, that is 7 by 77 or 539 pixels.
    for (int y = 114; y <= 120; ++y)
        for (int x = 62; x <= 138; ++x) {
            const double grey = qGray(image.pixel(x, y));
            sum += grey;
            squares += grey * grey;
            ++n;
        }
    const double mean = sum / n;
    // The variance is the mean of the squares minus the squared mean; max keeps rounding from
    // giving sqrt a negative value.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

TEST_F(DvdPreview, PlaysAChapterToItsEndWithRisingPositions)
{
    ASSERT_EQ(cells.size(), 3u);
    // Plays only the middle cell, cells[1].
    const double seconds = play(reference(1, cells[1].firstSector, cells[1].lastSector));
    EXPECT_GT(seconds, 2.5);
    ASSERT_GT(positions.size(), 20u);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_TRUE(onUiThread[i]);
        if (i > 0) {
            EXPECT_GE(positions[i], positions[i - 1]);
        }
    }
    // The run starts with its own picture: no audio from before the chapter
    // shifts the positions.
    EXPECT_LT(positions.front(), 0.2);
    // The last position lies within 0.3 s of the cell's length.
    EXPECT_NEAR(positions.back(), cells[1].time.totalSeconds(), 0.3);
}

TEST_F(DvdPreview, PlaysTheChosenAudioAndShowsTheChosenSubtitle)
{
    ASSERT_EQ(cells.size(), 3u);
    int audio = -1, subtitle = -1;
    QImage withSubtitle;
    onPosition = [&](double p) {
        if (p > 2.0 && withSubtitle.isNull()) {
            // At the first position past 2 s the test reads the active tracks, grabs the pane and
            // stops.
            audio = PreviewTrack("audio");
            subtitle = PreviewTrack("sub");
            withSubtitle = pane->grab().toImage();
            Stop();
        }
    };
    play(reference(1, cells[0].firstSector, cells[2].lastSector, "0xc1", "0x20"));
    // The reported track ids are compared with fixed values for the "0xc1" and "0x20" asked for.
    EXPECT_EQ(audio, 0x1c1);
    EXPECT_EQ(subtitle, 0x20);
    ASSERT_FALSE(withSubtitle.isNull());
    // The grab is also written as a PNG into the test binary folder.
    withSubtitle.save(QStringLiteral(TEST_BINARY_DIR "preview-pane-dvd-subtitle.png"));

    // The same moment without the subtitle: the first audio, no subtitle, and
    // the moving, noisy picture where the subtitle's box was.
    positions.clear();
    QImage without;
    onPosition = [&](double p) {
        if (p > 2.0 && without.isNull()) {
            audio = PreviewTrack("audio");
            subtitle = PreviewTrack("sub");
            without = pane->grab().toImage();
            Stop();
        }
    };
    play(reference(1, cells[0].firstSector, cells[2].lastSector));
    EXPECT_EQ(audio, 0x80);
    EXPECT_EQ(subtitle, 0);
    ASSERT_FALSE(without.isNull());
    // A shown subtitle box is near uniform, with a spread under 12; the moving picture in that
    // place spreads over 20.
    EXPECT_LT(boxSpread(withSubtitle), 12.0);
    EXPECT_GT(boxSpread(without), 20.0);
}

TEST_F(DvdPreview, SeeksWithinTheRun)
{
    ASSERT_EQ(cells.size(), 3u);
    bool sought = false;
    double next = -1;
    onPosition = [&](double p) {
        if (!sought && p > 0.3) {
            sought = true;
            // After 0.3 s it seeks to 7 s, and a position past 6.5 s then ends the run.
            Seek(7);
        } else if (sought && p > 6.5 && next < 0) {
            next = p;
            Stop();
        }
    };
    const double seconds = play(reference(1, cells[0].firstSector, cells[2].lastSector));
    ASSERT_TRUE(sought);
    EXPECT_GE(next, 6.5);
    // Less than 5 s of wall time shows that the middle was skipped rather than played through.
    EXPECT_LT(seconds, 5.0) << "the seek skipped the middle of the title";
}

TEST_F(DvdPreview, ATitleSetWithoutAudioPlaysItsPicture)
{
    ASSERT_EQ(wideCells.size(), 1u);
    int audio = -1;
    onPosition = [&](double p) {
        if (p > 0.5) {
            audio = PreviewTrack("audio");
            Stop();
        }
    };
    // Title set 2's single cell, with subtitle "0x21" asked for, reports audio 0 and still
    // delivers positions.
    play(reference(2, wideCells[0].firstSector, wideCells[0].lastSector, "0", "0x21"));
    EXPECT_EQ(audio, 0);
    EXPECT_FALSE(positions.empty());
}

TEST_F(DvdPreview, StopEndsPlayAndBadReferencesEndItAtOnce)
{
    ASSERT_EQ(cells.size(), 3u);
    // Stops 800 ms in, so the run lasts under 2.5 s yet has reported positions.
    after(800, [] { Stop(); });
    const double seconds = play(reference(1, cells[0].firstSector, cells[2].lastSector));
    EXPECT_LT(seconds, 2.5);
    EXPECT_FALSE(positions.empty());

    const QString bad[] = {
        reference(1, cells[0].firstSector, 99999999),
        reference(3, 0, 10),
        reference(1, 0, 10, "0x81"),
        QStringLiteral("vts://01*0*10*0*0*/"),
        QStringLiteral("vts://nonsense"),
    };
    for (const QString &media : bad) {
        positions.clear();
        EXPECT_LT(play(media, 5000), 2.0) << media.toStdString();
        EXPECT_TRUE(positions.empty()) << media.toStdString();
    }
}

} // namespace
