#include "sources/tasklist.h"
#include "sources/taskrows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TaskList, FillsMissingRatesAfterAProbe)
{
    struct Case {
        ProbeValues in;
        const char *video;
        const char *audio;
        const char *frameSize;
    } cases[] = {
        {{"00:01:30", "1205", "1077", "128", "320x240"}, "1077", "128", "320x240"},
        {{"00:01:30", "1000", "", "128", "640x480"}, "872", "128", "640x480"},
        {{"00:01:30", "1000", "900", "", "640x480"}, "900", "100", "640x480"},
        {{"00:01:30", "1000", "1000", "", "640x480"}, "1000", "128", "640x480"},
        {{"00:01:30", "1000", "", "", ""}, "1000", "128", "320x240"},
        {{"00:01:30", "1000", "1200", "", "1x1"}, "1200", "-200", "1x1"},
        // A rate that cannot be subtracted: the record falls back.
        {{"00:01:30", "1000", "", "12a", "1x1"}, "768", "128", "1x1"},
    };
    for (Case &c : cases) {
        ProbeValues values = c.in;
        fillMissingRates(values);
        const Toriginalinfo record = sourceRecordFor(QStringLiteral("/v/clip.one.avi"), values);
        EXPECT_EQ(record.videoRate, QString::fromLatin1(c.video)) << c.in.videoRate.toStdString();
        EXPECT_EQ(record.audioRate, QString::fromLatin1(c.audio)) << c.in.audioRate.toStdString();
        EXPECT_EQ(record.frameSize, QString::fromLatin1(c.frameSize));
        EXPECT_EQ(record.durationText, QStringLiteral("00:01:30"));
        EXPECT_EQ(record.sourcePath, QStringLiteral("/v/clip.one.avi"));
    }
}

TEST(TaskList, FolderScanExtensions)
{
    struct Case {
        const char *name;
        bool taken;
    } cases[] = {{"A.AVI", true},   {"b.Mkv", false},   {"c.txt", false}, {"d.rmvb", true},
                 {"e.tar.mpg", true}, {"noext", false}, {".asx", true},   {"f.mov", false},
                 {"g.QT", true}};
    for (const Case &c : cases)
        EXPECT_EQ(isFolderScanEntry(QString::fromLatin1(c.name)), c.taken) << c.name;
}

TEST(TaskList, AddFilesFiltersKeepLabelsAndPatterns)
{
    const QStringList filters = addFilesFilters();
    ASSERT_EQ(filters.size(), 13);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("All Support Format (*.avi *.mpg *.mpeg")));
    EXPECT_EQ(filters[3], QStringLiteral("AVI Format(*.avi;) (*.avi)"));
    EXPECT_EQ(filters[6], QStringLiteral("MP4 Format(*.mp4;*.m4v;*.m4a) (*.mp4 *.m4v *m4a)"));
    EXPECT_EQ(filters[11], QStringLiteral("All File(*.*) (*)"));
    // One more at the end, for the audio formats the probe reads.
    EXPECT_EQ(filters[12],
              QStringLiteral("Audio Files (*.mp3 *.wav *.ogg *.flac *.m4a *.aac *.wma *.amr)"));
}

// Rows named "0" to "n-1" by their source paths.
TaskRows numberedRows(int n)
{
    TaskRows rows;
    for (int i = 0; i < n; ++i) {
        Toriginalinfo source;
        source.sourcePath = QString::number(i);
        TaskRow row = fileRow(source, QStringLiteral("0.00MB"));
        row.checked = i % 2 == 0;
        rows.add(row);
    }
    return rows;
}

TEST(TaskRows, RemovingRowsOneAndThreeOfFive)
{
    TaskRows rows = numberedRows(5);
    QList<int> removedAt;
    rows.setListener([&](TaskRows::Change change, int row, int) {
        if (change == TaskRows::Change::Removed)
            removedAt << row;
    });
    const RowRemoval removal = rows.removeSelected({false, true, false, true, false});
    EXPECT_EQ(removal.deletedAt, (QVector<int>{1, 2}));
    EXPECT_EQ(removedAt, (QList<int>{1, 2}));
    EXPECT_EQ(removal.selectAfter, 2);
    ASSERT_EQ(rows.count(), 3);
    // Each remaining row keeps its own cells, check box and record.
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::number(i * 2);
        EXPECT_EQ(rows.at(i).source.sourcePath, name);
        EXPECT_EQ(rows.at(i).cells[NameColumn], name);
        EXPECT_TRUE(rows.at(i).checked);
    }
}

TEST(TaskRows, RemovingTheLastRowOrEveryRow)
{
    TaskRows three = numberedRows(3);
    EXPECT_EQ(three.removeSelected({false, false, true}).selectAfter, 1);
    TaskRows two = numberedRows(2);
    const RowRemoval removal = two.removeSelected({true, true});
    EXPECT_EQ(removal.deletedAt, (QVector<int>{0, 0}));
    EXPECT_EQ(removal.selectAfter, -1);
    EXPECT_TRUE(two.isEmpty());
    // Nothing selected removes nothing and selects nothing new.
    TaskRows one = numberedRows(1);
    EXPECT_EQ(one.removeSelected({false}).selectAfter, -1);
    EXPECT_EQ(one.count(), 1);
}

TEST(TaskRows, AFileRowAndItsChangesReachTheListener)
{
    TaskRows rows;
    QStringList told;
    rows.setListener([&](TaskRows::Change change, int row, int column) {
        told << QStringLiteral("%1:%2:%3").arg(int(change)).arg(row).arg(column);
    });
    const Toriginalinfo source{QStringLiteral("/v/clip.one.avi"), QStringLiteral("320x240"),
                               QStringLiteral("00:01:30"), QStringLiteral("1077"),
                               QStringLiteral("128")};
    EXPECT_EQ(rows.add(fileRow(source, QStringLiteral("10.63MB"))), 0);
    EXPECT_EQ(rows.at(0).cells, (std::array<QString, taskColumnCount>{
                                    "clip.one", "320x240", "00:01:30", "10.63MB", "Status"}));
    EXPECT_EQ(rows.at(0).source.videoRate, QStringLiteral("1077"));
    rows.setCell(0, StatusColumn, QStringLiteral("12.34%"));
    rows.setCell(0, StatusColumn, QStringLiteral("12.34%")); // unchanged: no notice
    rows.setCell(3, StatusColumn, QStringLiteral("Finish")); // no such row
    rows.setChecked(0, false);
    rows.setChecked(0, false);
    EXPECT_EQ(rows.checkedRows(), QVector<bool>{false});
    rows.clear();
    using C = TaskRows::Change;
    EXPECT_EQ(told, (QStringList{QStringLiteral("%1:0:-1").arg(int(C::Added)),
                                 QStringLiteral("%1:0:%2").arg(int(C::Cell)).arg(StatusColumn),
                                 QStringLiteral("%1:0:-1").arg(int(C::Check)),
                                 QStringLiteral("%1:-1:-1").arg(int(C::Cleared))}));
    EXPECT_EQ(rows.count(), 0);
}

// Why the probe left a file out, as the message after an add says it.
TEST(TaskList, WhyAFileWasLeftOut)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.avi"));
    const QString text = dir.filePath(QStringLiteral("text.avi"));
    const QString folder = dir.filePath(QStringLiteral("folder.avi"));
    for (const auto &[path, bytes] :
         {std::pair{empty, QByteArray()}, std::pair{text, QByteArray("x")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(leftOutReason(dir.filePath(QStringLiteral("gone.avi"))),
              QStringLiteral("no such file"));
    EXPECT_EQ(leftOutReason(empty), QStringLiteral("empty file"));
    EXPECT_EQ(leftOutReason(text), QStringLiteral("not a media file"));
    EXPECT_EQ(leftOutReason(folder), QStringLiteral("a folder"));

    EXPECT_EQ(leftOutMessage({{text, QStringLiteral("not a media file")}}),
              QStringLiteral("This file was not added:\ntext.avi: not a media file"));
    QList<LeftOutFile> many;
    for (int i = 1; i <= 23; ++i)
        many << LeftOutFile{QStringLiteral("/v/f%1.avi").arg(i), QStringLiteral("no such file")};
    const QStringList lines = leftOutMessage(many).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), QStringLiteral("These 23 files were not added:"));
    EXPECT_EQ(lines[1], QStringLiteral("f1.avi: no such file"));
    EXPECT_EQ(lines[20], QStringLiteral("f20.avi: no such file"));
    EXPECT_EQ(lines.last(), QStringLiteral("and 3 more"));
}

// The outcome of a row's last job stays with the row and is told.
TEST(TaskRows, AJobResultStaysWithItsRow)
{
    TaskRows rows;
    QList<std::pair<TaskRows::Change, int>> told;
    rows.setListener([&](TaskRows::Change change, int row, int) {
        told << std::pair{change, row};
    });
    rows.add(fileRow({QStringLiteral("/v/a.avi"), {}, {}, {}, {}}, QString()));
    rows.add(fileRow({QStringLiteral("/v/b.avi"), {}, {}, {}, {}}, QString()));
    told.clear();
    const JobResult failed{QStringLiteral("b.avi: No such file or directory"),
                           QStringLiteral("/logs/02 b.log"), QString()};
    rows.setJobResult(1, failed);
    rows.setJobResult(1, failed); // the same again: nothing to tell
    rows.setJobResult(5, failed); // no such row
    EXPECT_EQ(told, (QList<std::pair<TaskRows::Change, int>>{{TaskRows::Change::Job, 1}}));
    EXPECT_EQ(rows.at(1).failure(), failed.failure);
    EXPECT_TRUE(rows.at(0).failure().isEmpty());
    // Removing the first row keeps the result with its row.
    rows.removeSelected({true, false});
    EXPECT_EQ(rows.at(0).job, failed);
    EXPECT_EQ(rows.at(0).toolTip(), failed.failure);
    rows.setJobResult(0, JobResult());
    EXPECT_TRUE(rows.at(0).failure().isEmpty());
    EXPECT_TRUE(rows.at(0).toolTip().isEmpty());
    rows.setJobResult(
        0, {QString(), QStringLiteral("/logs/01 b.log"), QStringLiteral("/out/b_1.mp4")});
    EXPECT_EQ(rows.at(0).toolTip(), QStringLiteral("Saved as /out/b_1.mp4"));
}
