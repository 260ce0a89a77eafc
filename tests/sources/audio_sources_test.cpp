// The "Audio Files" filter offers the audio formats the probe reads: a clip
// of each, made by ffmpeg, becomes a source record through the real encoder
// program, as a chosen file does. Debian's ffmpeg has no AMR-NB encoder; the
// encoder program writes the ".amr" clip from a ".wav" one.
#include "common/media.h"
#include "sources/tasklist.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AudioSources, EveryFormatOfTheAudioFilterIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    intputrec job;
    job.encoderPath = programFile(QStringLiteral("register.dat"));
    job.workDir = QStringLiteral(PROGRAM_DIR);

    const QString filter = addFilesFilters().constLast();
    ASSERT_TRUE(filter.startsWith(QStringLiteral("Audio Files (")));
    const struct {
        const char *extension;
        QStringList codec;
        int sampleRate;
        int channels;
    } formats[] = {
        {"mp3", {"-c:a", "libmp3lame"}, 44100, 2}, {"wav", {"-c:a", "pcm_s16le"}, 44100, 2},
        {"ogg", {"-c:a", "libvorbis"}, 44100, 2},  {"flac", {"-c:a", "flac"}, 44100, 2},
        {"m4a", {"-c:a", "aac"}, 44100, 2},        {"aac", {"-c:a", "aac"}, 44100, 2},
        {"wma", {"-c:a", "wmav2"}, 44100, 2},      {"amr", {}, 8000, 1},
    };
    for (const auto &f : formats) {
        const QString extension = QString::fromLatin1(f.extension);
        EXPECT_TRUE(filter.contains(QStringLiteral("*.") + extension)) << f.extension;
        ClipRecipe recipe;
        recipe.seconds = 2.0;
        recipe.size.clear();
        recipe.sampleRate = f.sampleRate;
        recipe.channels = f.channels;
        recipe.codecArgs = f.codec;
        const QString path = dir.filePath(QStringLiteral("tone.") + extension);
        if (extension == QLatin1String("amr")) {
            const QString wav = dir.filePath(QStringLiteral("tone8k.wav"));
            ASSERT_TRUE(makeClip(wav, recipe));
            QProcess encoder;
            encoder.start(job.encoderPath,
                          {"-y", "-i", wav, "-ac", "1", "-ar", "8000", "-ab", "12200", path});
            ASSERT_TRUE(encoder.waitForFinished(60000));
            ASSERT_EQ(encoder.exitCode(), 0) << encoder.readAll().toStdString();
        } else {
            ASSERT_TRUE(makeClip(path, recipe)) << f.extension;
        }
        const std::optional<Toriginalinfo> record = probeSourceFile(path, job);
        ASSERT_TRUE(record.has_value()) << f.extension;
        EXPECT_EQ(record->sourcePath, path);
        EXPECT_EQ(record->durationText, QStringLiteral("00:00:02")) << f.extension;
    }
}
