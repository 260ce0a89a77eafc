// Results a user can trust, in the main window with the real encoder
// program: Stop leaves a playable file; a failed row says why (tooltip,
// dialog, log) and leaves nothing under its name; an output folder that
// cannot be written is refused before the batch; files left out of an add
// are named; and the output folder follows the home folder.
#include "app/main_fixture.h"
#include "app/runner_fixture.h"
#include "common/fake_encoder.h"
#include "common/files.h"
#include "common/media.h"
#include "sources/gettime.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Points HOME at a scratch folder for one test.
class ScopedHome
{
public:
    ScopedHome() : previous_(qgetenv("HOME")) { qputenv("HOME", home_.path().toLocal8Bit()); }
    ~ScopedHome() { qputenv("HOME", previous_); }
    QString path() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QByteArray previous_;
};

class Results : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sources.isValid() && out.isValid());
        if (placeholderEncoder(programFile(QString())))
            GTEST_SKIP() << "the program folder holds the placeholder encoder";
        outFolder = out.path() + QStringLiteral("/converted");
    }

    QString clip(const QString &name, double seconds, const QString &size = "320x240")
    {
        const QString path = sources.filePath(name);
        ClipRecipe recipe;
        recipe.seconds = seconds;
        recipe.size = size;
        recipe.picture = QStringLiteral("color=c=0x808080");
        recipe.codecArgs = {"-c:v", "mpeg4", "-q:v", "10", "-c:a", "aac"};
        EXPECT_TRUE(makeClip(path, recipe)) << path.toStdString();
        return path;
    }

    // Loads profile `n` and adds `files` through the add-files command.
    void prepare(MainWindow &w, int n, const QStringList &files)
    {
        w->currentProfile = n;
        w->loadProfile(n);
        w->ed_output->setText(outFolder);
        w.recorder.filesToChoose = files;
        w->Skin1Click(QStringLiteral("openfiles"));
        w.recorder.clear();
    }

    QTemporaryDir sources;
    QTemporaryDir out;
    QString outFolder;
};

} // namespace

// Stop at about a fifth of a 60-second job at 1080p: the row says "Stop" at
// once and the window goes on; the encoder finishes its file, which plays up
// to where it stopped; no encoder and no partial file are left.
TEST_F(Results, StopLeavesAPlayableFile)
{
    adoptOrphans();
    MainWindow w(QStringLiteral("clipforge"));
    // A small source made fast; the job itself is 1080p ("HD MPEG-4 Video").
    const QString source = clip(QStringLiteral("long.avi"), 60.0, QStringLiteral("640x360"));
    prepare(w, 92, {source});
    const int size1080 = w->cb_size->findText(QStringLiteral("1920x1080"));
    ASSERT_GE(size1080, 0);
    w->cb_size->setCurrentIndex(size1080);
    ASSERT_EQ(w->taskRows.at(0).source.durationText, QStringLiteral("00:01:00"));
    w->finishAction = 1;

    w->Skin1Click(QStringLiteral("converter"));
    ASSERT_TRUE(w->converting);
    const pid_t group = w->runner.process.pid;
    ASSERT_GT(group, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString status = w->lv->topLevelItem(0)->text(4);
            return status.endsWith(u'%') && status.chopped(1).toDouble() >= 20.0;
        },
        120000));

    QElapsedTimer clock;
    clock.start();
    w->Skin1Click(QStringLiteral("stopconverter"));
    // Stop returns at once: the encoder finishes its file afterwards.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(w->converting);
    EXPECT_EQ(listStatuses(w.w()), QStringList{QStringLiteral("Stop")});
    // While the stopped encoder saves its file, no new batch starts.
    EXPECT_TRUE(w->encoderStopping());
    w->Skin1Click(QStringLiteral("converter"));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList{QString::fromLatin1(stillStoppingMessage)});
    EXPECT_FALSE(w->converting);
    // The window keeps serving its events meanwhile.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->runner.process.pid <= 0; }, 20000));
    EXPECT_GT(ticks, 0);

    EXPECT_TRUE(processGroupGone(group));
    EXPECT_TRUE(processesMentioning(outFolder).isEmpty());
    EXPECT_EQ(listStatuses(w.w()), QStringList{QStringLiteral("Stop")});
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("openFolder")).isEmpty());
    // The part that was converted, under the output's name, and nothing else.
    const QString stopped = outFolder + QStringLiteral("/long.mp4");
    EXPECT_EQ(folderEntries(outFolder), QStringList{QStringLiteral("long.mp4")});
    EXPECT_EQ(w->taskRows.at(0).job.outputFile, stopped);
    EXPECT_EQ(w->lv->topLevelItem(0)->toolTip(0), QStringLiteral("Saved as ") + stopped);
    const QJsonObject probe = ffprobe(stopped);
    const double seconds = probe.value("format").toObject().value("duration").toString().toDouble();
    EXPECT_GT(seconds, 9.0);
    EXPECT_LT(seconds, 16.0);
    EXPECT_EQ(firstStream(probe, QStringLiteral("video")).value("height").toInt(), 1080);
    QString errors;
    EXPECT_TRUE(decodesCleanly(stopped, &errors)) << errors.toStdString();
    // Its log says so.
    const QString log = w->taskRows.at(0).job.logPath;
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(contents(log)).contains(QStringLiteral("Result:   Stop (")));
    EXPECT_TRUE(w->taskRows.at(0).failure().isEmpty());
}

// A job into a folder that became unwritable after the batch started, and a
// job whose input vanished: "Failed", the tooltip names the cause, the
// double-click dialog shows it with the log, the log exists, and nothing is
// left under the final name.
TEST_F(Results, AFailedRowSaysWhy)
{
    struct Case {
        const char *what;
        bool unwritable;    // the output folder becomes unwritable
        bool vanishedInput; // the second row's input is deleted
    } cases[] = {{"unwritable folder", true, false}, {"vanished input", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow w(QStringLiteral("clipforge"));
        const QString a = clip(QStringLiteral("a.avi"), 1.0);
        const QString b = clip(QStringLiteral("b.avi"), 1.0);
        prepare(w, 4, {a, b});
        ASSERT_EQ(w->lv->topLevelItemCount(), 2);
        if (c.vanishedInput) {
            ASSERT_TRUE(QFile::remove(b));
        }
        QDir().mkpath(outFolder);
        w->Skin1Click(QStringLiteral("converter"));
        ASSERT_TRUE(w->converting);
        std::unique_ptr<UnwritableFolder> unwritable;
        if (c.unwritable) {
            unwritable = std::make_unique<UnwritableFolder>(outFolder);
            if (!unwritable->made()) {
                w->stopBatch();
                GTEST_SKIP() << "no folder can be made unwritable here";
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->converting; }, 60000));
        const QString cause =
            c.unwritable ? unwritable->reason() : QStringLiteral("No such file or directory");
        const QList<int> failed = c.unwritable ? QList<int>{0, 1} : QList<int>{1};
        const QStringList expected =
            c.unwritable ? QStringList{"Failed", "Failed"} : QStringList{"Finish", "Failed"};
        EXPECT_EQ(listStatuses(w.w()), expected);
        for (int row = 0; row < 2; ++row) {
            QTreeWidgetItem *item = w->lv->topLevelItem(row);
            const TaskRow &data = w->taskRows.at(row);
            ASSERT_FALSE(data.job.logPath.isEmpty()) << row;
            EXPECT_TRUE(QFileInfo(data.job.logPath).isFile()) << row;
            w.recorder.clear();
            emit w->lv->itemDoubleClicked(item, 0);
            if (!failed.contains(row)) {
                // A converted row says where its file went; no dialog.
                EXPECT_EQ(item->toolTip(4),
                          QStringLiteral("Saved as ") + outFolder + QStringLiteral("/a.mp4"));
                EXPECT_TRUE(w.recorder.calls.isEmpty());
                continue;
            }
            EXPECT_TRUE(item->toolTip(0).contains(cause)) << item->toolTip(0).toStdString();
            EXPECT_EQ(item->toolTip(4), item->toolTip(0));
            EXPECT_EQ(item->toolTip(0), data.failure());
            EXPECT_TRUE(QString::fromUtf8(contents(data.job.logPath)).contains(cause));
            EXPECT_EQ(w.recorder.texts(QStringLiteral("information")),
                      QStringList{QStringLiteral("\"%1\" could not be converted:\n\n%2\n\nThe "
                                                 "whole log: %3")
                                      .arg(item->text(0), data.failure(), data.job.logPath)});
        }
        unwritable.reset();
        // Nothing under the failed jobs' names, and no partial file.
        const QStringList left = folderEntries(outFolder);
        EXPECT_EQ(left, c.unwritable ? QStringList() : QStringList{QStringLiteral("a.mp4")});
        // The batch's logs lie together, one per job.
        EXPECT_EQ(QFileInfo(w->taskRows.at(0).job.logPath).path(),
                  QFileInfo(w->taskRows.at(1).job.logPath).path());
        QDir(outFolder).removeRecursively();
    }
}

// A folder that cannot be written is refused before the batch with one
// warning, and an empty folder text with its own; no job starts.
TEST_F(Results, AnUnwritableOutputFolderIsRefusedBeforeTheBatch)
{
    MainWindow w(QStringLiteral("clipforge"));
    prepare(w, 4, {clip(QStringLiteral("a.avi"), 1.0)});
    ASSERT_TRUE(QDir().mkpath(outFolder));
    {
        UnwritableFolder unwritable(outFolder);
        if (!unwritable.made())
            GTEST_SKIP() << "no folder can be made unwritable here";
        w->Skin1Click(QStringLiteral("converter"));
        EXPECT_FALSE(w->converting);
        EXPECT_EQ(w->runner.process.pid, -1);
        const QStringList warnings = w.recorder.texts(QStringLiteral("warning"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Cannot write into the output folder ") +
                                           outFolder + QStringLiteral("/ (")))
            << warnings[0].toStdString();
        EXPECT_TRUE(
            warnings[0].endsWith(QStringLiteral("). Please choose another output folder.")));
        EXPECT_TRUE(warnings[0].contains(unwritable.reason(), Qt::CaseInsensitive))
            << warnings[0].toStdString();
        EXPECT_EQ(listStatuses(w.w()), QStringList{QStringLiteral("Status")});
    }
    w.recorder.clear();
    w->ed_output->setText(QStringLiteral("  "));
    w->Skin1Click(QStringLiteral("converter"));
    EXPECT_FALSE(w->converting);
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("Please choose an output folder first!")});
    EXPECT_EQ(w.recorder.calls.size(), 1);
    EXPECT_EQ(listStatuses(w.w()), QStringList{QStringLiteral("Status")});
}

// Nine files of which three cannot be described: six rows, and one message
// naming the three with why.
TEST_F(Results, FilesLeftOutOfAnAddAreNamedInOneMessage)
{
    MainWindow w(QStringLiteral("clipforge"));
    QStringList files;
    for (int i = 1; i <= 6; ++i) {
        files << clip(QStringLiteral("clip%1.avi").arg(i), 0.5);
        if (i == 2)
            files << sources.filePath(QStringLiteral("gone.avi"));
        if (i == 4) {
            const QString empty = sources.filePath(QStringLiteral("empty.mp4"));
            QFile file(empty);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            files << empty;
        }
    }
    const QString text = sources.filePath(QStringLiteral("notes.avi"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    files << text;
    ASSERT_EQ(files.size(), 9);

    w.recorder.filesToChoose = files;
    w->Skin1Click(QStringLiteral("openfiles"));
    ASSERT_EQ(w->lv->topLevelItemCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->lv->topLevelItem(i)->text(0), QStringLiteral("clip%1").arg(i + 1));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("These 3 files were not added:\n"
                                         "gone.avi: no such file\n"
                                         "empty.mp4: empty file\n"
                                         "notes.avi: not a media file")});
    EXPECT_EQ(w.recorder.calls.size(), 2); // the file dialog and the message
    EXPECT_FALSE(w->adding);
}

// "~/" is the home folder, and a relative output folder is taken from the
// home folder, not from wherever the program started.
TEST(ResultsFolders, OutputFoldersFollowTheHomeFolder)
{
    ScopedConfigHome settings; // a first start: profile 1, "(*.asf)"
    ScopedHome home;
    const struct {
        const char *typed;
        const char *under; // below the home folder
    } cases[] = {{"~/clips", "/clips/"}, {"~", "/"}, {"rel/out", "/rel/out/"}};
    for (const auto &c : cases) {
        RunnerWindow r;
        r.addRows({QStringLiteral("a.avi")});
        ASSERT_TRUE(writeFakeEncoder(r.encoder(), {}, 0));
        r.w().ed_output->setText(QString::fromLatin1(c.typed));
        r.w().startBatch();
        ASSERT_TRUE(r.waitForBatchEnd()) << c.typed;
        const QString folder = home.path() + QString::fromLatin1(c.under);
        EXPECT_EQ(fakeArguments(r.encoder()).last(), folder + QStringLiteral("a.asf")) << c.typed;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << c.typed;
        EXPECT_EQ(r.w().outputFolder, folder) << c.typed;
    }
}

namespace {

// A probe that takes its time, and says a file's own values: the file name
// holds "slow" for a probe of one second.
const QString slowProbe = QStringLiteral(
    "case \"$2\" in\n"
    "  *one*) sleep 1; printf '  Duration: 00:00:10.00, start: 0.000000, bitrate: 202 kb/s\\r\\n"
    "    Stream #0.0: Video: mpeg4, yuv420p, 160x120, 150 kb/s, 25 tbr\\r\\n"
    "    Stream #0.1: Audio: mp3, 44100 Hz, stereo, s16, 52 kb/s\\r\\n';;\n"
    "  *two*) sleep 1; printf '  Duration: 00:00:20.00, start: 0.000000, bitrate: 1000 kb/s\\r\\n"
    "    Stream #0.0: Video: mpeg4, yuv420p, 640x480, 872 kb/s, 25 tbr\\r\\n"
    "    Stream #0.1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s\\r\\n';;\n"
    "esac");

// Regular files at `paths`, each holding a byte.
void touch(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
}

} // namespace

// A second add (or a Convert) while an add waits for its probe is refused
// with a word on what is going on; the window stays responsive; each row
// gets its own file's values. (A close ends the add: see below.)
TEST(ResultsAdding, ANestedAddIsRefusedAndTheWindowStaysResponsive)
{
    RunnerWindow r;
    ASSERT_TRUE(writeFakeEncoder(r.encoder(), {}, 0, slowProbe));
    Tfm_main &w = r.w();
    const QString one = r.dir.filePath(QStringLiteral("one.avi"));
    const QString two = r.dir.filePath(QStringLiteral("two.avi"));
    const QString three = r.dir.filePath(QStringLiteral("three.avi"));
    touch({one, two, three});
    w.ed_output->setText(r.folder());

    QStringList refusals;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTimer::singleShot(400, &w, [&] {
        // In the middle of the first probe.
        EXPECT_TRUE(w.adding);
        r.recorder().filesToChoose = {three};
        w.Skin1Click(QStringLiteral("openfiles"));
        w.Skin1Click(QStringLiteral("openfolder"));
        w.Skin1Click(QStringLiteral("converter"));
        w.addSourceFiles({three});
        refusals = r.recorder().texts(QStringLiteral("warning")) +
                   r.recorder().texts(QStringLiteral("information"));
    });
    r.recorder().filesToChoose = {one, two};
    w.Skin1Click(QStringLiteral("openfiles"));

    EXPECT_GT(ticks, 10);
    const QString wait = QStringLiteral("Please wait until the files have been added!");
    EXPECT_EQ(refusals, (QStringList{wait, wait, wait, wait}));
    EXPECT_FALSE(w.converting);
    EXPECT_FALSE(w.adding);
    ASSERT_EQ(w.taskRows.count(), 2);
    const struct {
        const char *caption, *size, *time, *video, *audio;
    } rows[] = {{"one", "160x120", "00:00:10", "150", "52"},
                {"two", "640x480", "00:00:20", "872", "128"}};
    for (int i = 0; i < 2; ++i) {
        const TaskRow &row = w.taskRows.at(i);
        EXPECT_EQ(row.cells[NameColumn], QString::fromLatin1(rows[i].caption));
        EXPECT_EQ(row.cells[FrameSizeColumn], QString::fromLatin1(rows[i].size));
        EXPECT_EQ(row.cells[TimeColumn], QString::fromLatin1(rows[i].time));
        EXPECT_EQ(row.source.videoRate, QString::fromLatin1(rows[i].video));
        EXPECT_EQ(row.source.audioRate, QString::fromLatin1(rows[i].audio));
    }
    // Once the add is over, everything works again.
    r.recorder().clear();
    r.recorder().filesToChoose = {one};
    w.Skin1Click(QStringLiteral("openfiles"));
    EXPECT_EQ(w.taskRows.count(), 3);
    EXPECT_TRUE(r.recorder().texts(QStringLiteral("warning")).isEmpty());
}

// Closing the window while an add waits for a probe that never answers ends
// the add: the probe's whole process group is killed, the files not yet
// probed are not probed, no message is shown, and the window closes and
// saves its settings as usual.
TEST(ResultsAdding, ACloseDuringAnAddEndsTheProbeAndCloses)
{
    ScopedConfigHome home;
    adoptOrphans();
    RunnerWindow r;
    Tfm_main &w = r.w();
    ASSERT_TRUE(writeFakeEncoder(r.encoder(), {}, 0, QStringLiteral("sleep 60 & sleep 60")));
    QFile::remove(r.encoder() + QStringLiteral(".pid"));
    const QString one = r.dir.filePath(QStringLiteral("one.avi"));
    const QString two = r.dir.filePath(QStringLiteral("two.avi"));
    touch({one, two});
    w.outputFolder = QStringLiteral("/srv/closed during an add/");

    bool closed = false;
    QTimer::singleShot(400, &w, [&] {
        EXPECT_TRUE(w.adding);
        closed = w.close();
    });
    r.recorder().filesToChoose = {one, two};
    QElapsedTimer clock;
    clock.start();
    w.Skin1Click(QStringLiteral("openfiles"));
    EXPECT_LT(clock.elapsed(), 5000);

    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.adding);
    const pid_t pid = fakeStarted(r.encoder());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(processGroupGone(pid));
    EXPECT_FALSE(probing.load());
    EXPECT_EQ(fakeArguments(r.encoder()), (QStringList{QStringLiteral("-i"), one}));
    EXPECT_EQ(w.taskRows.count(), 0);
    EXPECT_EQ(r.recorder().calls.size(), 1); // the file dialog alone
    EXPECT_TRUE(contents(home.folder() + QStringLiteral("clipforge.ini"))
                    .contains("path=/srv/closed during an add/"));
}

// Add Folder on a folder holding a named pipe and a file the encoder never
// answers on: the pipe is not probed, the probe that
// does not answer ends at its time limit, Add returns and the window stays
// usable; the message names each file left out with why.
TEST(ResultsAdding, AFolderWithANamedPipeAndAnEncoderThatNeverAnswers)
{
    adoptOrphans();
    RunnerWindow r;
    Tfm_main &w = r.w();
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString quiet = folder.filePath(QStringLiteral("quiet.avi"));
    touch({quiet});
    ASSERT_TRUE(writeFakeEncoder(r.encoder(), {}, 0, QStringLiteral("sleep 60 & sleep 60")));
    QFile::remove(r.encoder() + QStringLiteral(".pid"));
    const int limit = probeTimeLimit;
    probeTimeLimit = 600;
    QElapsedTimer clock;
    clock.start();
    w.addFolderFiles(folder.path()); // what Add Folder does with the chosen folder
    probeTimeLimit = limit;
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(w.adding);
    EXPECT_EQ(w.taskRows.count(), 0);
    const QStringList warnings = r.recorder().texts(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("These 2 files were not added:\n")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("pipe.avi: a named pipe")));
    EXPECT_TRUE(
        warnings[0].contains(QStringLiteral("quiet.avi: no answer from the encoder program")));
    // Only the regular file reached the encoder, whose group is gone.
    EXPECT_EQ(fakeArguments(r.encoder()), (QStringList{QStringLiteral("-i"), quiet}));
    const pid_t pid = fakeStarted(r.encoder());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(processGroupGone(pid));

    // The window is usable: the next add works.
    ASSERT_TRUE(writeFakeEncoder(
        r.encoder(),
        {{"  Duration: 00:00:10.00, start: 0.000000, bitrate: 202 kb/s\r\n"
          "    Stream #0.0: Video: mpeg4, yuv420p, 160x120, 150 kb/s, 25 tbr\r\n"}},
        0));
    r.recorder().clear();
    r.recorder().filesToChoose = {quiet};
    w.Skin1Click(QStringLiteral("openfiles"));
    EXPECT_EQ(w.taskRows.count(), 1);
    EXPECT_TRUE(r.recorder().texts(QStringLiteral("warning")).isEmpty());
}
