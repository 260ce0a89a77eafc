// DVD jobs and the DVD preview in the window: titles converted with the
// chosen audio and subtitle by the real encoder program and checked with
// ffprobe; the batch's rules (checked rows, names, the finish action,
// failures, the progress creep) with a fake encoder; a DVD row played,
// with its tracks, and sought by the bar.
#include "app/dvd_support.h"
#include "app/scratch_program.h"
#include "app/skin.h"
#include "common/files.h"
#include "common/media.h"
#include "dialogs/dir.h"
#include "engine/filejob.h"
#include "preview/previewlib.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace {

// The pitch in Hz of the first audio stream of `file`, from the zero
// crossings of its mono samples after its first half second.
double tone(const QString &file)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("audio.raw"));
    if (!runFfmpeg({"-i", file, "-map", "0:a:0", "-ac", "1", "-ar", "8000", "-f", "s16le", raw}))
        return 0;
    const QByteArray bytes = contents(raw);
    const auto *samples = reinterpret_cast<const int16_t *>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    qsizetype crossings = 0;
    const qsizetype from = 4000;
    for (qsizetype i = from + 1; i < count; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return count > from ? crossings / 2.0 / ((count - from) / 8000.0) : 0;
}

// The grey levels inside the subtitle's white box in the frame at `seconds`
// of a 320x240 picture: their mean and standard deviation.
std::pair<double, double> subtitleBox(const QString &file, double seconds)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("frame.gray"));
    if (!runFfmpeg({"-ss", QString::number(seconds), "-i", file, "-frames:v", "1", "-s", "320x240",
                    "-pix_fmt", "gray", "-f", "rawvideo", raw}))
        return {0, 0};
    const QByteArray frame = contents(raw);
    if (frame.size() != 320 * 240)
        return {0, 0};
    // The box's white part: x 200..520, y 430..470 of 720x576.
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 182; y <= 193; ++y)
        for (int x = 95; x <= 225; ++x) {
            const double grey = uint8_t(frame[y * 320 + x]);
            sum += grey;
            squares += grey * grey;
            ++n;
        }
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

double duration(const QJsonObject &probe)
{
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

// Loads the iPod profile 27 ("iPod(320×240)MPEG-4 Codec(*.mp4)") and sets
// the output folder.
void prepare(MainWindow &w, const QString &outFolder)
{
    w->currentProfile = 27;
    w->loadProfile(27);
    w->ed_output->setText(outFolder);
}

bool convert(MainWindow &w, int ms = 180000)
{
    w->Skin1Click(QStringLiteral("converter"));
    return QTest::qWaitFor([&] { return !w->converting; }, ms);
}

// The fake encoder's shell text: each start's arguments as one line of
// "<encoder>.log", and an empty file at the output path.
const QString logAndTouch = QStringLiteral(
    "echo \"$@\" >> \"$0.log\"\nfor a in \"$@\"; do last=\"$a\"; done\n: > \"$last\"");

// The output file names of the fake's starts so far.
QStringList outputNames(const ScratchProgram &program)
{
    QStringList names;
    for (const QByteArray &line : contents(program.encoder() + QStringLiteral(".log")).split('\n'))
        if (!line.isEmpty())
            names << QFileInfo(QString::fromUtf8(line.split(' ').last())).fileName();
    return names;
}

QStringList inputs(const ScratchProgram &program)
{
    QStringList refs;
    for (const QByteArray &line : contents(program.encoder() + QStringLiteral(".log")).split('\n'))
        if (!line.isEmpty())
            refs << QString::fromUtf8(line.split(' ').value(2));
    return refs;
}

} // namespace

TEST(DvdConversion, TwoTitlesWithTheirTracksBecomeIpodFiles)
{
    if (placeholderEncoder(QStringLiteral(PROGRAM_DIR)))
        GTEST_SKIP() << "the program folder holds the placeholder encoder";
    QTemporaryDir out;
    MainWindow w(QStringLiteral("clipforge-dvd"));
    prepare(w, out.path());
    addDvd(w, dvdFixture());
    ASSERT_EQ(w->lv->topLevelItemCount(), 2);
    // Choices are the row's until the list is switched; chosen again after.
    pick(w->cb_audio, 1);
    pick(w->cb_subtitle, 1);
    w->Skin1Click(QStringLiteral("chapter"));
    w->Skin1Click(QStringLiteral("chapter"));
    EXPECT_EQ(w->taskRows.at(0).convertInfo.audioCode, QStringLiteral("0x80"));
    clickRow(w, 0);
    pick(w->cb_audio, 1);
    pick(w->cb_subtitle, 1);

    ASSERT_TRUE(convert(w));
    EXPECT_EQ(listColumn(w, 4), (QStringList{"Finish", "Finish"}));
    EXPECT_FALSE(w->ProgressBar1->isVisible());

    const QString title1 = out.filePath(QStringLiteral("Title_01.mp4"));
    const QJsonObject probe1 = ffprobe(title1);
    ASSERT_FALSE(probe1.isEmpty());
    EXPECT_NEAR(duration(probe1), 10.8, 0.3);
    EXPECT_EQ(firstStream(probe1, QStringLiteral("video")).value("width").toInt(), 320);
    // The second audio stream: the 660 Hz tone (the first is 440 Hz).
    EXPECT_NEAR(tone(title1), 660, 15);
    // The subtitle, a white box, shows from 1 s on.
    const auto [shownMean, shownSpread] = subtitleBox(title1, 5.0);
    EXPECT_GT(shownMean, 200);
    EXPECT_LT(shownSpread, 15);
    const auto [beforeMean, beforeSpread] = subtitleBox(title1, 0.3);
    EXPECT_GT(beforeSpread, 20) << beforeMean;

    const QJsonObject probe2 = ffprobe(out.filePath(QStringLiteral("Title_02.mp4")));
    ASSERT_FALSE(probe2.isEmpty());
    EXPECT_NEAR(duration(probe2), 4.2, 0.3);
    EXPECT_TRUE(firstStream(probe2, QStringLiteral("audio")).isEmpty());
}

TEST(DvdBatch, OnlyCheckedRowsConvertAndNoNameIsOverwritten)
{
    ScratchProgram program({{"time=1.00 bitrate= 1\r"}}, 0, logAndTouch);
    ASSERT_TRUE(program.written);
    QTemporaryDir out;
    MainWindow w(QStringLiteral("clipforge-dvd"), program.folder());
    prepare(w, out.path());
    w->finishAction = 1;
    w->Skin1Click(QStringLiteral("chapter"));
    const QString root = dvdFixture(DvdFixtureKind::Default);
    addDvd(w, root);
    ASSERT_EQ(listColumn(w, 0),
              (QStringList{"Title_01", "  Chapter_01", "  Chapter_02", "  Chapter_03"}));
    QFile present(out.filePath(QStringLiteral("Title_01.mp4")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();

    // Rows 1 and 3 of 4 checked.
    clickCheckBox(w, 1);
    clickCheckBox(w, 3);
    ASSERT_TRUE(convert(w, 20000));
    EXPECT_EQ(listColumn(w, 4), (QStringList{"Finish", "Ready", "Finish", "Ready"}));
    EXPECT_EQ(outputNames(program), (QStringList{"Title_01_1.mp4", "Chapter_02.mp4"}));
    const TConvertInfo &chapter2 = w->taskRows.at(2).convertInfo;
    EXPECT_EQ(inputs(program).value(1), QStringLiteral("vts://01*%1*%2*0x80*0*/%3")
                                            .arg(chapter2.startPos)
                                            .arg(chapter2.endPos)
                                            .arg(root));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("openFolder")), QStringList{out.path() + "/"});

    // Every row unchecked: nothing converts, the finish action still runs.
    w->pop_dvd->findChild<QAction *>(QStringLiteral("MenuItem11"))->trigger();
    ASSERT_TRUE(convert(w, 5000));
    EXPECT_EQ(outputNames(program).size(), 2);
    // A new batch starts with every row "Ready", and passed-over rows keep it.
    EXPECT_EQ(listColumn(w, 4), QStringList(4, QStringLiteral("Ready")));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("openFolder")).size(), 2);
    EXPECT_FALSE(w->ProgressBar1->isVisible());

    // A whole chapter list of two titles: every first chapter is Chapter_01.
    addDvd(w, dvdFixture());
    ASSERT_EQ(w->lv->topLevelItemCount(), 6);
    ASSERT_TRUE(convert(w, 20000));
    EXPECT_EQ(outputNames(program).mid(2),
              (QStringList{"Title_01_2.mp4", "Chapter_01.mp4", "Chapter_02_1.mp4", "Chapter_03.mp4",
                           "Title_05.mp4", "Chapter_01_1.mp4"}));
    EXPECT_EQ(listColumn(w, 4), QStringList(6, QStringLiteral("Finish")));

    // Without an output folder nothing starts.
    w->ed_output->clear();
    w.recorder.clear();
    w->Skin1Click(QStringLiteral("converter"));
    EXPECT_FALSE(w->converting);
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList{QString::fromLatin1(noOutputFolderMessage)});
}

TEST(DvdBatch, AJobWhoseEncoderFailsEndsFailed)
{
    ScratchProgram program({{"error\r\n"}}, 1);
    QTemporaryDir out;
    MainWindow w(QStringLiteral("clipforge-dvd"), program.folder());
    prepare(w, out.path());
    addDvd(w, dvdFixture());
    ASSERT_TRUE(convert(w, 20000));
    EXPECT_EQ(listColumn(w, 4), (QStringList{"Failed", "Failed"}));
}

TEST(DvdBatch, TheBarCreepsUntilTheEncoderReportsAPosition)
{
    ScratchProgram program({{"", 2600}, {"time=5.00 bitrate= 1\r", 300}});
    QTemporaryDir out;
    MainWindow w(QStringLiteral("clipforge-dvd"), program.folder());
    prepare(w, out.path());
    addDvd(w, dvdFixture(DvdFixtureKind::Default));
    ASSERT_EQ(w->lv->topLevelItemCount(), 1);
    w->Skin1Click(QStringLiteral("converter"));
    EXPECT_TRUE(w->Timer2->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->progressBase >= 2; }, 5000));
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_GE(w->ProgressBar1->value(), 2);
    EXPECT_EQ(w->taskRows.at(0).status(), percentText(w->progressBase));
    // The first position stops the creep: 5 of 10 s on the rest of the scale.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer2->isActive(); }, 5000));
    EXPECT_GT(w->ProgressBar1->value(), 4000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->converting; }, 5000));
    EXPECT_EQ(w->taskRows.at(0).status(), QStringLiteral("Finish"));
}

TEST(DvdPreviewInWindow, ARowPlaysWithItsTracksAndTheBarSeeks)
{
    MainWindow w(QStringLiteral("clipforge-dvd"));
    addDvd(w, dvdFixture());
    ASSERT_EQ(selectedRows(w), QVector<int>{0});
    pick(w->cb_audio, 1);
    pick(w->cb_subtitle, 1);

    int audio = -1, subtitle = -1;
    bool sought = false;
    bool expired = false;
    QStringList times;
    QObject scope;
    QTimer::singleShot(30000, &scope, [&] {
        expired = true;
        Stop();
    });
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &scope, [&] {
        if (!w->previewing)
            return;
        const QString shown = w->skin_play_time ? w->skin_play_time->text() : QString();
        if (times.isEmpty() || times.back() != shown)
            times << shown;
        if (!sought && w->previewElapsed >= 1) {
            sought = true;
            audio = PreviewTrack("audio");
            subtitle = PreviewTrack("sub");
            w->Skin1MouseDown(QStringLiteral("play_bar"));
            w->setPlayBarPosition(7500); // 7.5 s of 10
            w->Skin1MouseUp(QStringLiteral("play_bar"));
        }
        if (sought && w->previewElapsed >= 8)
            w->Skin1Click(QStringLiteral("stopplay"));
    });
    sampler.start(5);
    w->Skin1Click(QStringLiteral("play"));
    sampler.stop();
    EXPECT_FALSE(expired);
    EXPECT_FALSE(w->previewing);
    EXPECT_EQ(audio, 0x1c1);
    EXPECT_EQ(subtitle, 0x20);
    EXPECT_TRUE(times.contains(QStringLiteral("00:00:08"))) << times.join(' ').toStdString();
    EXPECT_FALSE(times.contains(QStringLiteral("00:00:05"))) << times.join(' ').toStdString();

    // During a batch the play command only warns.
    w->converting = true;
    w->Skin1Click(QStringLiteral("play"));
    EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
              QStringList{"Please first stop convert!"});
    w->converting = false;
}
