// The program as a desktop starts it: `clipforge a.mp4 b.mkv` on an X
// display (Xvfb), its screen grabbed until the task list shows the two files.
#include "common/media.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The rows the task list shows: the grid lines (one under each row) that
// cross the "Time" column of the list, which lies at 12, 89 (530 × 395) in
// the file converter's layout of brand B, with the window in the screen's
// corner.
int rowsShown(const QImage &screen)
{
    const QColor grid(0xd0, 0xd4, 0xdb);
    const int x = 12 + 150 + 100 + 40;
    int rows = 0;
    for (int y = 89; y < 89 + 395 && y < screen.height(); ++y)
        if (screen.pixelColor(x, y) == grid)
            ++rows;
    return rows;
}

} // namespace

TEST(StartUnderXvfb, TwoFilesNamedAtStartBecomeTwoRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ClipRecipe recipe;
    recipe.seconds = 1.0;
    ASSERT_TRUE(makeClip(dir.filePath(QStringLiteral("a.mp4")), recipe));
    ASSERT_TRUE(makeClip(dir.filePath(QStringLiteral("b.mkv")), recipe));
    const QString shots = dir.filePath(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(shots));

    // The program with the two names, relative to the folder it starts in,
    // and the grabber beside it; the program ends with the grabber.
    const QString script = QStringLiteral("program=\"$1\"; grab=\"$2\"; shots=\"$3\"; shift 3\n"
                                          "\"$program\" \"$@\" & pid=$!\n"
                                          "\"$grab\" \"$shots\"\n"
                                          "kill $pid; wait $pid\n"
                                          "exit 0\n");
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"), {"-a", "-s", "-screen 0 781x558x24", "/bin/sh", "-c",
                                           script, "sh", programFile(QStringLiteral("clipforge")),
                                           QStringLiteral(SCREEN_GRAB), shots, "a.mp4", "b.mkv"});
    ASSERT_TRUE(run.waitForStarted(10000)) << "xvfb-run (package xvfb) is missing";

    int rows = -1;
    QImage screen;
    (void)QTest::qWaitFor(
        [&] {
            const QImage shot(shots + QStringLiteral("/shot.png"));
            if (!shot.isNull()) {
                screen = shot;
                rows = rowsShown(shot);
            }
            return rows == 2 || run.state() == QProcess::NotRunning;
        },
        40000);
    QFile done(shots + QStringLiteral("/done"));
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.close();
    EXPECT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(rows, 2) << run.readAll().toStdString();
    if (!screen.isNull())
        screen.save(QStringLiteral(TEST_BINARY_DIR "start-arguments-xvfb.png"));
}
