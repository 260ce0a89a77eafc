// The hint line under the list during and after a batch, the notification
// of a batch's end, and the statuses every row reads when a batch starts.
#include "app/runner_fixture.h"

#include "app/skin.h"
#include "common/media.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString idleFileHint =
    QStringLiteral("Add files, choose a profile and the output folder, then press Convert.");

// Every text the hint line shows while `run` runs, sampled every few ms;
// the window as it first showed a time left is kept as a picture.
QStringList hintsDuring(Tfm_main &w, const std::function<void()> &run)
{
    QStringList seen;
    QTimer sampler;
    bool pictured = false;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QString text = w.hintText();
        if (seen.isEmpty() || seen.last() != text)
            seen << text;
        if (!pictured && text.endsWith(QStringLiteral(" left"))) {
            pictured = w.grab().save(QStringLiteral(TEST_BINARY_DIR "hint-converting.png"));
        }
    });
    sampler.start(2);
    run();
    return seen;
}

} // namespace

TEST(HintLine, FollowsABatchOfThreeClipsAndKeepsItsOutcomeUntilTheNextCommand)
{
    QTemporaryDir dir;
    QStringList clips;
    for (const char *name : {"one.mp4", "two.mp4", "three.mp4"}) {
        clips << dir.filePath(QString::fromLatin1(name));
        ClipRecipe recipe;
        recipe.seconds = 3.0;
        recipe.codecArgs = {"-c:v", "mpeg4", "-c:a", "libmp3lame"};
        ASSERT_TRUE(makeClip(clips.last(), recipe));
    }
    MainWindow w(QStringLiteral("clipforge"));
    EXPECT_EQ(w->hintText(), idleFileHint);
    w->currentProfile = 2;
    w->loadProfile(2);
    w->cb_size->setCurrentIndex(w->cb_size->findText(QStringLiteral("320x240")));
    w->ed_output->setText(dir.filePath(QStringLiteral("out")));
    w.recorder.filesToChoose = clips;
    w->Skin1Click(QStringLiteral("openfiles"));
    ASSERT_EQ(w->taskRows.count(), 3);
    w.recorder.clear();

    const QStringList seen = hintsDuring(w.w(), [&] {
        w->Skin1Click(QStringLiteral("converter"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->converting; }, 120000));
    });
    const QString text = w->hintText();

    // While it ran: "Converting k of 3", then with the time left once the
    // encoder has reported, for each row in turn.
    const QRegularExpression running(
        QStringLiteral("^Converting ([123]) of 3( \u00b7 \\d\\d:\\d\\d:\\d\\d left)?$"));
    QList<int> ordinals;
    bool timed = false;
    for (const QString &shown : seen) {
        if (shown == idleFileHint || shown == text)
            continue;
        const QRegularExpressionMatch match = running.match(shown);
        ASSERT_TRUE(match.hasMatch()) << shown.toStdString();
        ordinals << match.captured(1).toInt();
        timed = timed || !match.captured(2).isEmpty();
    }
    EXPECT_TRUE(std::is_sorted(ordinals.begin(), ordinals.end()));
    for (int k : {1, 2, 3})
        EXPECT_TRUE(ordinals.contains(k)) << k;
    EXPECT_TRUE(timed);

    // At its end: what came of it, also as a notification.
    EXPECT_EQ(listStatuses(w.w()), (QStringList{"Finish", "Finish", "Finish"}));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^3 converted, 00:00:\\d\\d$")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_EQ(w.recorder.notifications,
              QStringList(QStringLiteral("Converting finished\n") + text));
    w->grab().save(QStringLiteral(TEST_BINARY_DIR "hint-outcome.png"));
    EXPECT_TRUE(w.recorder.calls.isEmpty());

    // It stays through what is no command, and goes with the next command.
    w->lv->clearSelection();
    w->Skin1Click(QStringLiteral("nothing"));
    EXPECT_EQ(w->hintText(), text);
    w.recorder.confirmAnswer = false;
    w->Skin1Click(QStringLiteral("clear"));
    EXPECT_EQ(w->hintText(), idleFileHint);
}

TEST(HintLine, AfterAStopAndInTheDvdRipper)
{
    RunnerWindow r;
    r.addRows({QStringLiteral("ok1"), QStringLiteral("hang2"), QStringLiteral("ok3")});
    ASSERT_TRUE(
        writeFakeEncoder(r.encoder(), {{"time=45.12 bitrate= 1\r", 100}}, 0,
                         QStringLiteral("case \"$3\" in *hang*) sleep 30 & sleep 30;; esac")));
    r.convert();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return r.w().currentJob == 1 && r.w().runner.process.pid > 0; }, 20000));
    EXPECT_TRUE(r.w().hintText().startsWith(QStringLiteral("Converting 2 of 3")))
        << r.w().hintText().toStdString();
    r.w().stopBatch();
    ASSERT_TRUE(r.waitForJobEnd());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 converted, stopped, 00:00:\\d\\d$"))
                    .match(r.w().hintText())
                    .hasMatch())
        << r.w().hintText().toStdString();
    // A stop is no end to announce.
    EXPECT_TRUE(r.recorder().notifications.isEmpty());

    RunnerWindow dvd(QStringLiteral("clipforge-dvd"));
    EXPECT_EQ(dvd.w().hintText(),
              QStringLiteral("Add a DVD, tick the titles, choose a profile, then press Convert."));
}

TEST(BatchStatuses, EveryRowReadsReadyWhenANewBatchStarts)
{
    RunnerWindow r;
    r.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ASSERT_TRUE(writeFakeEncoder(r.encoder(), {{"time=45.12 bitrate= 1\r", 100}}, 0));
    r.convert();
    ASSERT_TRUE(r.waitForBatchEnd());
    ASSERT_EQ(listStatuses(r.w()), (QStringList{"Finish", "Finish", "Finish"}));

    // What the rows read when the second batch's first progress shows.
    QStringList atFirstProgress;
    QObject::connect(r.w().lv, &QTreeWidget::itemChanged, [&](QTreeWidgetItem *item, int column) {
        if (column == StatusColumn && atFirstProgress.isEmpty() &&
            r.w().lv->indexOfTopLevelItem(item) == 0 &&
            item->text(StatusColumn).endsWith(QLatin1Char('%')))
            atFirstProgress = listStatuses(r.w());
    });
    r.statuses.clear();
    r.convert();
    ASSERT_TRUE(r.waitForBatchEnd());
    ASSERT_FALSE(atFirstProgress.isEmpty());
    EXPECT_EQ(atFirstProgress.mid(1), (QStringList{"Ready", "Ready"}));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(r.statusSequence(row).first(), QStringLiteral("Ready")) << row;
    EXPECT_EQ(listStatuses(r.w()), (QStringList{"Finish", "Finish", "Finish"}));
}
