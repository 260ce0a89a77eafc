/*
 * These tests check how one source row and the chosen quality become a job record: the caption and
 * output-folder rules, typed folders resolved against the home folder, how an unusable folder is
 * reported, which option texts are filled, and how output names avoid files that already exist.
 * fillFileJob and outputFolderProblem create the output folder as they go, so those tests work
 * inside a QTemporaryDir. The helpers below build the profile-2 choices and the source row that
 * most cases start from.
 */
#include "common/files.h"
#include "engine/filejob.h"
#include "profiles/catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates an empty file at the path, or ends the current test when it cannot; the tests use it to
// take a name, or to put a file where a folder has to be made.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Each of size, video, audio and channel gets an index and a text; the 320x240 and Stereo texts
// come back as " -s 320x240" and " -ac 2" in the filled record.
QualityChoices divxChoices()
{
    QualityChoices c;
    c.profile = 2;
    c.displayName = displayNameOf(2);
    c.profileClass = classifyProfile(2, c.displayName);
    c.size.index = 0;
    c.size.text = QStringLiteral("320x240");
    c.video.index = 2;
    c.video.text = QStringLiteral("Normal");
    c.audio.index = 1;
    c.audio.text = QStringLiteral("High quality");
    c.channel.index = 1;
    c.channel.text = QStringLiteral("Stereo");
    return c;
}

// The 00:01:30 duration text in this row becomes durationSecs 90 once the record is filled.
Toriginalinfo row(const QString &path)
{
    return Toriginalinfo{path, QStringLiteral("640x480"), QStringLiteral("00:01:30"),
                         QStringLiteral("1077"), QStringLiteral("128")};
}

} // namespace

TEST(FileJob, CaptionsAndFolders)
{
    // A caption is the file name without its last extension, so "clip.one.avi" keeps "clip.one". A
    // dot in a folder name does not count, and a name that starts with a dot is all extension, so
    // ".hidden" gives an empty caption.
    struct Case {
        const char *path;
        const char *caption;
    } captions[] = {{"/v/clip.one.avi", "clip.one"}, {"/v/clip", "clip"},
                    {"/v.d/clip", "clip"},          {"/v/a b.mkv", "a b"},
                    {"/v/.hidden", ""},             {"/v/-a.avi", "-a"}};
    for (const Case &c : captions)
        EXPECT_EQ(sourceCaption(QString::fromUtf8(c.path)), QString::fromUtf8(c.caption)) << c.path;

    // A folder path ends with exactly one slash, whether or not the text had one.
    EXPECT_EQ(outputFolderPath(QStringLiteral("/out")), QStringLiteral("/out/"));
    EXPECT_EQ(outputFolderPath(QStringLiteral("/out/")), QStringLiteral("/out/"));
    // Empty and all-blank texts both give an empty path, not the current folder.
    EXPECT_EQ(outputFolderPath(QString()), QString());
    EXPECT_EQ(outputFolderPath(QStringLiteral("   ")), QString());
}

// "~" is the home folder, and a relative folder is taken from the home
// folder, wherever the program was started.
TEST(FileJob, OutputFoldersFromTheHomeFolder)
{
    const QString home = QDir::homePath();
    // "~" means home only on its own or when followed by "/": "~user" is an ordinary relative
    // name, and a "~" inside an absolute path stays as it is. "./x" loses its dot segment.
    const struct {
        const char *text;
        QString path;
    } cases[] = {
        {"~", home + QStringLiteral("/")},
        {"~/", home + QStringLiteral("/")},
        {"~/Videos/out", home + QStringLiteral("/Videos/out/")},
        {"rel", home + QStringLiteral("/rel/")},
        {"a/b/", home + QStringLiteral("/a/b/")},
        {"./x", home + QStringLiteral("/x/")},
        {"~user/x", home + QStringLiteral("/~user/x/")},
        {"/abs/~/x", QStringLiteral("/abs/~/x/")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outputFolderPath(QString::fromUtf8(c.text)), c.path) << c.text;
    // Not the program's current folder.
    const QString previous = QDir::currentPath();
    // With the current folder moved to the root, "rel" must still resolve under home; the previous
    // folder is put back afterwards so later tests see the usual one.
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    EXPECT_EQ(outputFolderPath(QStringLiteral("rel")), home + QStringLiteral("/rel/"));
    QDir::setCurrent(previous);
}

TEST(FileJob, AnUnwritableOutputFolderIsSaidInOneMessage)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A folder that can be written, made when missing, leaves nothing in it.
    const QString fresh = tmp.path() + QStringLiteral("/new/out/");
    // An empty result means the folder can be used, and the missing levels new/out are made along
    // the way. The entry list, which includes hidden entries, must come back empty, so the check
    // may leave nothing behind in the folder.
    EXPECT_EQ(outputFolderProblem(fresh), QString());
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_TRUE(
        QDir(fresh).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A folder that cannot be made: a file stands in its way.
    touch(tmp.path() + QStringLiteral("/plain"));
    // A plain file named "plain" blocks making plain/sub/, so the message repeats the folder as
    // passed and gives "it cannot be created" as the reason.
    EXPECT_EQ(outputFolderProblem(tmp.path() + QStringLiteral("/plain/sub/")),
              QStringLiteral("Cannot write into the output folder ") + tmp.path() +
                  QStringLiteral("/plain/sub/ (it cannot be created). Please choose another "
                                 "output folder."));
    const QString locked = tmp.path() + QStringLiteral("/locked/");
    ASSERT_TRUE(QDir().mkpath(locked));
    UnwritableFolder unwritable(locked);
    // When made() reports false, the rest of the test is skipped. Otherwise the message has to
    // begin with the folder and an opening parenthesis, and contain reason(), compared without
    // regard to case.
    if (!unwritable.made())
        GTEST_SKIP() << "no folder can be made unwritable here";
    const QString problem = outputFolderProblem(locked);
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Cannot write into the output folder ") + locked +
                                   QStringLiteral(" (")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(unwritable.reason(), Qt::CaseInsensitive))
        << problem.toStdString();
}

// The worked example of a job record, with every slot, in a folder that
// does not exist yet.
TEST(FileJob, FillsTheRecordAndCreatesTheFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The folder name has a blank and does not exist yet; the job has to create it and return it
    // with a slash added.
    const QString folderText = tmp.path() + QStringLiteral("/new out");
    // The encoder path, work folder and profile options in this record come through unchanged,
    // while the stale inputFile must be replaced by the row's path.
    intputrec fixed;
    fixed.encoderPath = QStringLiteral("/prog/register.dat");
    fixed.workDir = QStringLiteral("/prog/");
    fixed.inputFile = QStringLiteral("stale");
    fixed.profileOpts = QStringLiteral("-c:v mpeg4 -vtag DIVX");

    const FileJob job =
        fillFileJob(divxChoices(), row(QStringLiteral("/videos/clip.one.avi")), folderText, fixed);
    // The output name is the caption plus the extension profile 2 gives, .avi. Each option text
    // begins with a blank, and the sample-rate text also ends with one.
    ASSERT_TRUE(job.ready);
    EXPECT_EQ(job.outputFolder, folderText + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(folderText).isDir());
    const intputrec &r = job.record;
    EXPECT_EQ(r.encoderPath, QStringLiteral("/prog/register.dat"));
    EXPECT_EQ(r.workDir, QStringLiteral("/prog/"));
    EXPECT_EQ(r.inputFile, QStringLiteral("/videos/clip.one.avi"));
    EXPECT_EQ(r.outputFile, folderText + QStringLiteral("/clip.one.avi"));
    EXPECT_EQ(r.sizeOpt, QStringLiteral(" -s 320x240"));
    EXPECT_EQ(r.aspectOpt, QStringLiteral(" -aspect 1.3333"));
    EXPECT_EQ(r.videoRateOpt, QStringLiteral(" -r 25 -b 799000"));
    EXPECT_EQ(r.audioRateOpt, QStringLiteral(" -ab 192000"));
    EXPECT_EQ(r.sampleRateOpt, QStringLiteral(" -ar 44100 "));
    EXPECT_EQ(r.channelOpt, QStringLiteral(" -ac 2"));
    EXPECT_EQ(r.durationSecs, 90);
    EXPECT_EQ(r.profileOpts, QStringLiteral("-c:v mpeg4 -vtag DIVX"));
}

// Existing files are never overwritten: a.mp4, then a_1.mp4, a_2.mp4.
TEST(FileJob, OutputNamesNeverOverwrite)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Profile 4 writes .mp4 files.
    QualityChoices c = divxChoices();
    c.profile = 4;
    c.displayName = displayNameOf(4);
    c.profileClass = classifyProfile(4, c.displayName);
    const Toriginalinfo source = row(QStringLiteral("/videos/a.avi"));
    const QString folder = tmp.path() + QLatin1Char('/');

    const char *expected[] = {"a.mp4", "a_1.mp4", "a_2.mp4", "a_3.mp4"};
    // Each round creates the name it was handed, so the next call has to pick the next free
    // suffix: a.mp4, then a_1, a_2 and a_3. The folder is passed without a slash and comes back
    // with one.
    for (const char *name : expected) {
        const FileJob job = fillFileJob(c, source, tmp.path(), intputrec());
        ASSERT_TRUE(job.ready);
        EXPECT_EQ(job.record.outputFile, folder + QLatin1String(name));
        touch(job.record.outputFile);
    }

    // A name without an extension gets one; a gap in the numbers is reused.
    QFile::remove(folder + QStringLiteral("a_1.mp4"));
    // With a_1.mp4 removed, that name is taken again even though a_2 and a_3 exist, so the free
    // suffix is searched from the lowest number up.
    EXPECT_EQ(fillFileJob(c, source, tmp.path(), intputrec()).record.outputFile,
              folder + QStringLiteral("a_1.mp4"));
    // A source without an extension gets the profile's extension and no suffix.
    EXPECT_EQ(fillFileJob(c, row(QStringLiteral("/videos/noext")), tmp.path(), intputrec())
                  .record.outputFile,
              folder + QStringLiteral("noext.mp4"));

    // The source itself in the output folder with the profile's extension
    // is not overwritten either.
    touch(folder + QStringLiteral("same.mp4"));
    // Here the candidate name is the source file itself, and since it exists the job moves on to
    // same_1.mp4.
    EXPECT_EQ(fillFileJob(c, row(folder + QStringLiteral("same.mp4")), tmp.path(), intputrec())
                  .record.outputFile,
              folder + QStringLiteral("same_1.mp4"));

    // A dangling link is a name in use, too.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("nowhere"), folder + QStringLiteral("b.mp4")));
    // b.mp4 is a link to a file that does not exist, yet the name still counts as taken, so
    // b_1.mp4 is chosen.
    EXPECT_EQ(
        fillFileJob(c, row(QStringLiteral("/x/b.avi")), tmp.path(), intputrec()).record.outputFile,
        folder + QStringLiteral("b_1.mp4"));
}

TEST(FileJob, RefusesAnEmptyOutputFolder)
{
    // Empty and all-blank folder texts both leave ready false and outputFile empty, so no output
    // name is worked out without a folder.
    for (const char *text : {"", "  "}) {
        const FileJob job = fillFileJob(divxChoices(), row(QStringLiteral("/v/a.avi")),
                                        QString::fromLatin1(text), intputrec());
        EXPECT_FALSE(job.ready) << '"' << text << '"';
        EXPECT_TRUE(job.record.outputFile.isEmpty());
    }
    // The two user messages are compared as exact C strings, so their wording is held fixed here.
    EXPECT_STREQ(noOutputFolderMessage, "Please choose an output folder first!");
    EXPECT_STREQ(stillStoppingMessage,
                 "Please wait a moment: the stopped file is still being saved.");
}

// The disc profiles replace the profile's options by the target option and
// leave out the options the target decides.
TEST(FileJob, DiscProfilesUseTheTarget)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    struct Case {
        int profile;
        const char *standard;
        const char *target;
        const char *file;
    } cases[] = {{112, "PAL", " -target pal-vcd ", "a.mpg"},
                 {113, "NTSC", " -target ntsc-svcd ", "a.mpg"},
                 {114, "NTSC", " -target ntsc-dvd ", "a.vob"}};
    // For profiles 112 to 114, the loaded "-target pal-vcd" is thrown away and a target is built
    // from the standard in size.text and the profile. PAL with 112 gives pal-vcd, NTSC with 113
    // gives ntsc-svcd, and NTSC with 114 gives ntsc-dvd, each with a blank on both sides.
    for (const Case &c : cases) {
        QualityChoices choices = divxChoices();
        choices.profile = c.profile;
        choices.displayName = displayNameOf(c.profile);
        choices.profileClass = classifyProfile(c.profile, choices.displayName);
        choices.size.text = QString::fromLatin1(c.standard);
        // Video, audio and channel are disabled, yet channelOpt still comes out as " -ac 2", while
        // the size, aspect, video-rate, audio-rate and sample-rate texts stay empty.
        choices.video.enabled = choices.audio.enabled = choices.channel.enabled = false;
        intputrec loaded;
        loaded.profileOpts = QStringLiteral("-target pal-vcd");
        const FileJob job =
            fillFileJob(choices, row(QStringLiteral("/v/a.avi")), tmp.path(), loaded);
        const intputrec &r = job.record;
        EXPECT_EQ(r.profileOpts, QString::fromLatin1(c.target)) << c.profile;
        // Profiles 112 and 113 write .mpg, and 114 writes .vob.
        EXPECT_EQ(r.outputFile, tmp.path() + QLatin1Char('/') + QLatin1String(c.file));
        EXPECT_TRUE(r.sizeOpt.isEmpty() && r.aspectOpt.isEmpty() && r.videoRateOpt.isEmpty() &&
                    r.audioRateOpt.isEmpty() && r.sampleRateOpt.isEmpty())
            << c.profile;
        EXPECT_EQ(r.channelOpt, QStringLiteral(" -ac 2"));
    }
}
