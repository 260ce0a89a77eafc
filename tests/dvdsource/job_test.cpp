// The DVD job: the input reference of a row and the job record of a row.
#include "dvd/dvdjob.h"
#include "engine/quality.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the conversion record of a DVD row; audio and subtitle codes default to 0, the code a row
// carries when no stream is chosen.
TConvertInfo info(const QString &path, int start, int end, const QString &audio = "0",
                  const QString &subtitle = "0")
{
    TConvertInfo i;
    i.ifoPath = path;
    i.startPos = start;
    i.endPos = end;
    i.audioCode = audio;
    i.subtitleCode = subtitle;
    return i;
}

// A row as the DVD source makes it: caption in the name column, a 720x576 frame size and a
// duration text that the job turns into seconds.
TaskRow dvdRow(const QString &caption, const TConvertInfo &convert, const QString &time)
{
    TaskRow row;
    row.cells[NameColumn] = caption;
    row.convertInfo = convert;
    row.source.frameSize = QStringLiteral("720x576");
    row.source.durationText = time;
    return row;
}

// Loads profile n from the program folder with an empty settings file, in DVD mode.
ProfileQuality profile(int n)
{
    return loadProfileQuality(n, QStringLiteral(PROGRAM_DIR), IniFile(), RunMode::Dvd);
}

} // namespace

TEST(DvdJob, TheReferenceOfARow)
{
    const struct {
        const char *path;
        int start, end;
        const char *audio, *subtitle;
        const char *reference;
    } cases[] = {
        {"/media/disc/VIDEO_TS/VTS_03_0.IFO", 1200, 56000, "0", "0",
         "vts://03*1200*56000*0*0*//media/disc"},
        {"/home/ann/My Films/Trip/VIDEO_TS/VTS_02_0.IFO", 0, 4410, "0xc1", "0x20",
         "vts://02*0*4410*0xc1*0x20*//home/ann/My Films/Trip"},
        {"/home/ann/trip/video_ts/vts_01_0.ifo", 7, 9000, "0x80", "0",
         "vts://01*7*9000*0x80*0*//home/ann/trip"},
        // No folder named VIDEO_TS: the file's own folder is the root.
        {"/home/ann/copy/VTS_01_0.IFO", 0, 5000, "0", "0", "vts://01*0*5000*0*0*//home/ann/copy"},
        {"/home/ann/video_ts_backup/VTS_04_0.IFO", 0, 5000, "0", "0",
         "vts://04*0*5000*0*0*//home/ann/video_ts_backup"},
        // VIDEO_TS at the top of the file system.
        {"/VIDEO_TS/VTS_01_0.IFO", 0, 5000, "0", "0", "vts://01*0*5000*0*0*//VIDEO_TS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vtsReference(info(QString::fromUtf8(c.path), c.start, c.end,
                                    QString::fromLatin1(c.audio), QString::fromLatin1(c.subtitle))),
                  QString::fromUtf8(c.reference))
            << c.path;
}

TEST(DvdJob, OutputNamesComeFromTheCaptionAndOverwriteNothing)
{
    QTemporaryDir dir;
    const QualityChoices choices = profile(27).choices();
    intputrec fixed;
    fixed.encoderPath = QStringLiteral("/prog/register.dat");
    fixed.workDir = QStringLiteral("/prog/");
    fixed.profileOpts = QStringLiteral(" -vcodec mpeg4");
    const TaskRow title = dvdRow(QStringLiteral("Title_01"),
                                 info(QStringLiteral("/d/VIDEO_TS/VTS_01_0.IFO"), 0, 4000),
                                 QStringLiteral("00:00:10"));
    const TaskRow chapter = dvdRow(QStringLiteral("  Chapter_02"),
                                   info(QStringLiteral("/d/VIDEO_TS/VTS_01_0.IFO"), 0, 4000),
                                   QStringLiteral("00:00:03"));
    // Given without a trailing slash so that the job has to create the folder and add the slash to
    // outputFolder.
    const QString folder = dir.path() + QStringLiteral("/out"); // made, with a trailing "/"
    FileJob job = fillDvdJob(choices, title, folder, fixed);
    ASSERT_TRUE(job.ready);
    EXPECT_EQ(job.outputFolder, folder + QLatin1Char('/'));
    EXPECT_TRUE(QDir(folder).exists());
    // The output name is the caption with the profile's extension, .mp4 for profile 27.
    EXPECT_EQ(job.record.outputFile, folder + QStringLiteral("/Title_01.mp4"));
    // The input is the row's vts reference, and the duration 00:00:10 becomes 10 seconds.
    EXPECT_EQ(job.record.inputFile, QStringLiteral("vts://01*0*4000*0*0*//d"));
    EXPECT_EQ(job.record.durationSecs, 10);
    EXPECT_EQ(job.record.encoderPath, fixed.encoderPath);
    EXPECT_EQ(job.record.profileOpts, fixed.profileOpts);
    EXPECT_EQ(job.record.sizeOpt, QStringLiteral(" -s 320x240"));

    // With Title_01.mp4 and Title_01_1.mp4 both taken, the next free name is Title_01_2.mp4.
    for (const char *taken : {"Title_01.mp4", "Title_01_1.mp4"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(taken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(fillDvdJob(choices, title, folder, fixed).record.outputFile,
              folder + QStringLiteral("/Title_01_2.mp4"));
    // A chapter caption loses its leading spaces, and a folder given with its slash gets no second
    // one.
    EXPECT_EQ(fillDvdJob(choices, chapter, folder + QLatin1Char('/'), fixed).record.outputFile,
              folder + QStringLiteral("/Chapter_02.mp4"));
    // A folder of blanks only gives a job that is not ready.
    EXPECT_FALSE(fillDvdJob(choices, title, QStringLiteral("  "), fixed).ready);
}

TEST(DvdJob, OptionSlotsFollowTheProfile)
{
    QTemporaryDir dir;
    const TaskRow row = dvdRow(QStringLiteral("Title_01"),
                               info(QStringLiteral("/d/VIDEO_TS/VTS_01_0.IFO"), 0, 4000),
                               QStringLiteral("00:01:30"));
    const struct {
        int profile;
        const char *channelOpt;
        const char *profileOpts; // nullptr: the profile's own options stay
    } cases[] = {
        {27, " -ac 2", nullptr},
        {68, " -ac 1 ", nullptr}, // .3gp
        {71, " -ac 1 ", nullptr}, // .amr
        {112, " -ac 2", " -target pal-vcd "},
        {113, " -ac 2", " -target pal-svcd "},
        {114, " -ac 2", " -target pal-dvd "},
    };
    // For profiles 112 to 114 the job replaces the profile options with a fixed target; for the
    // others the options from fixed pass through unchanged. The channel option differs by profile,
    // and the trailing space of the mono ones is part of the expected text.
    for (const auto &c : cases) {
        const ProfileQuality quality = profile(c.profile);
        intputrec fixed;
        fixed.profileOpts = quality.profileOpts;
        const FileJob job = fillDvdJob(quality.choices(), row, dir.path(), fixed);
        EXPECT_EQ(job.record.channelOpt, QString::fromLatin1(c.channelOpt)) << c.profile;
        EXPECT_EQ(job.record.profileOpts,
                  c.profileOpts ? QString::fromLatin1(c.profileOpts) : quality.profileOpts)
            << c.profile;
        // The 00:01:30 of the row gives 90 seconds for every profile.
        EXPECT_EQ(job.record.durationSecs, 90);
        // The same slots a file job of the same source record gets.
        intputrec expected = fixed;
        // The rate, sample rate and aspect slots must match what fillOptionSlots gives for the
        // row's source record, so a DVD job and a file job of the same source agree.
        fillOptionSlots(expected, quality.choices(), row.source);
        EXPECT_EQ(job.record.videoRateOpt, expected.videoRateOpt) << c.profile;
        EXPECT_EQ(job.record.audioRateOpt, expected.audioRateOpt) << c.profile;
        EXPECT_EQ(job.record.sampleRateOpt, expected.sampleRateOpt) << c.profile;
        EXPECT_EQ(job.record.aspectOpt, expected.aspectOpt) << c.profile;
    }
}
