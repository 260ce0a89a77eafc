// The encoder program under valgrind's memcheck: no read of uninitialised
// memory, no invalid access, on the paths every audio file takes (the
// description of its channel layout, the test of the audio encoder's
// settings).
#include "common/media.h"
#include "encoder_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Memcheck, ProbeAndJobOfAudioWithAKnownLayout)
{
#ifdef CLIPFORGE_SANITIZE
    GTEST_SKIP() << "valgrind cannot run a program built with the sanitizers";
#endif
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        GTEST_SKIP() << "valgrind is not installed";
    QTemporaryDir dir;
    const QString stereo = dir.filePath(QStringLiteral("stereo.m4a"));
    // Both inputs are made by FFmpeg from its lavfi sine source at run time: a two-channel AAC
    // file and a six-channel AC-3 file. The probes therefore pass through the stereo layout and
    // the 5.1 layout.
    ASSERT_TRUE(
        runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-ac", "2", "-c:a", "aac", stereo}));
    const QString surround = dir.filePath(QStringLiteral("surround.ac3"));
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-ac", "6", surround}));

    const struct {
        const char *what;
        QStringList args;
    } cases[] = {
        {"probe of stereo AAC", {"-i", stereo}},
        {"probe of 5.1 AC-3", {"-i", surround}},
        {"job with an audio bit rate",
         {"-y", "-i", stereo, "-ab", "128000", "-ar", "44100",
          dir.filePath(QStringLiteral("out.mp3"))}},
    };
    for (const auto &c : cases) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With -q, valgrind prints only its reports, and --error-exitcode=99 turns any memcheck
        // error into a non-zero exit. Leaks are not looked for.
        process.start(
            valgrind,
            QStringList{"-q", "--error-exitcode=99", "--leak-check=no", encoderProgram()} + c.args);
        // Two minutes for each run, since the program runs slowly under valgrind.
        ASSERT_TRUE(process.waitForFinished(120000)) << c.what;
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitCode(), 0) << c.what << "\n" << output.toStdString();
        // Valgrind starts each report line with "==" and the pid. A report in the merged output
        // therefore fails the case even when the exit code is 0.
        EXPECT_FALSE(output.contains("==")) << c.what << "\n" << output.toStdString();
    }
}
