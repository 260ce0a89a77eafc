// For a given file, profile and choices, the encoder command line that
// clipforge-cli runs is the one the window runs. Both run from one scratch
// program folder whose encoder is a fake that describes every file alike
// and records how each job was started.
#include "app/main_fixture.h"
#include "app/scratch_program.h"
#include "common/fake_encoder.h"
#include "common/files.h"
#include "config/settings.h"
#include "profiles/picker.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fake's answer to a probe ("-i FILE" alone), in one write as the
// encoder program prints it, lines ended by CR LF.
const QString probeAnswer =
    QStringLiteral("if [ \"$#\" -eq 2 ]; then\n"
                   "  printf '  Duration: 00:00:02.00, start: 0.000000, bitrate: 1205 kb/s\\r\\n"
                   "    Stream #0:0: Video: mpeg4, yuv420p, 640x480, 1077 kb/s, 25 fps\\r\\n"
                   "    Stream #0:1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s\\r\\n'\n"
                   "  exit 1\n"
                   "fi");

struct Case {
    int profile;
    QStringList cliOptions;
    // The same choices in the window: the size item's text (empty: keep),
    // the video, audio and channel indexes (-1: keep).
    QString size;
    int video = -1, audio = -1, channel = -1;
    int pointAt = 0; // a profile button pointed at (not clicked) before Convert
};

// The arguments the window's job for `source` was started with, the window
// having loaded `c.profile` at its first start.
QStringList windowArguments(const ScratchProgram &program, const Case &c, const QString &source,
                            const QString &out)
{
    ScopedConfigHome home;
    saveStartSettings(home, QStringLiteral("clipforge"), c.profile, out);

    MainWindow window(QStringLiteral("clipforge"), program.folder());
    Tfm_main &w = window.w();
    EXPECT_EQ(w.loadedProfile, c.profile);
    if (!c.size.isEmpty())
        w.cb_size->setCurrentIndex(w.cb_size->findText(c.size));
    if (c.video >= 0)
        w.cb_videobitrate->setCurrentIndex(c.video);
    if (c.audio >= 0)
        w.cb_audiobitrate->setCurrentIndex(c.audio);
    if (c.channel >= 0)
        w.cb_channel->setCurrentIndex(c.channel);
    window.recorder.filesToChoose = {source};
    w.Skin1Click(QStringLiteral("openfiles"));
    EXPECT_EQ(w.taskRows.count(), 1);
    if (c.pointAt != 0) {
        w.openPicker(c.pointAt);
        w.profilePointed(c.pointAt);
        w.hidePicker();
        EXPECT_EQ(w.currentProfile, c.pointAt);
    }
    w.Skin1Click(QStringLiteral("converter"));
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.converting; }, 20000));
    EXPECT_EQ(w.taskRows.at(0).status(), QStringLiteral("Finish"));
    return fakeArguments(program.encoder());
}

QStringList cliArguments(const ScratchProgram &program, const Case &c, const QString &source,
                         const QString &out)
{
    QProcess cli;
    cli.start(program.cli(), QStringList{"--profile", QString::number(c.profile)} + c.cliOptions +
                                 QStringList{"--output", out, source});
    EXPECT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return fakeArguments(program.encoder());
}

TEST(CommandLineEquality, TheCommandLineRunsWhatTheWindowRuns)
{
    ScratchProgram program({{"time=1.00 bitrate= 1\r"}}, 0, probeAnswer);
    ASSERT_TRUE(program.copied && program.written);
    const QString source = program.dir.filePath(QStringLiteral("a clip.avi"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QString original = QStringLiteral("The original width and height");
    const Case cases[] = {
        {27, {}, {}},
        {27,
         {"--size", "320x180", "--video-quality", "0", "--audio-quality", "4", "--channels", "1"},
         QStringLiteral("320x180"),
         0,
         4,
         0},
        {2, {"--size", original, "--video-quality", "5", "--audio-quality", "5"}, original, 5, 5},
        {2,
         {"--size", "1280x720", "--video-quality", "3", "--channels", "1"},
         QStringLiteral("1280x720"),
         3,
         -1,
         0},
        {17, {"--audio-quality", "0", "--channels", "1"}, {}, -1, 0, 0},
        {113, {"--size", "NTSC"}, QStringLiteral("NTSC"), -1, -1, -1},
        {8, {"--audio-quality", "2"}, {}, -1, 2, -1},
        {71, {}, {}},
        {60, {"--video-quality", "4"}, {}, 4},
        {123, {"--video-quality", "0"}, {}, 0},
        // Pointing at another profile does not change the job: the loaded
        // profile's choices are what it reads.
        {2, {"--size", "320x240"}, QStringLiteral("320x240"), -1, -1, -1, 113},
    };
    for (const Case &c : cases) {
        const QString label =
            QStringLiteral("profile %1 %2").arg(c.profile).arg(c.cliOptions.join(QLatin1Char(' ')));
        const QString out = program.dir.filePath(QStringLiteral("out"));
        const QStringList fromWindow = windowArguments(program, c, source, out);
        const QStringList fromCli = cliArguments(program, c, source, out);
        ASSERT_GE(fromWindow.size(), 4) << label.toStdString();
        EXPECT_EQ(fromCli, fromWindow) << label.toStdString();
        EXPECT_EQ(fromWindow.value(2), source) << label.toStdString();
    }
}

} // namespace
