// What a job's encoder said, kept within bounds; why a job failed; the name
// its output took; the logs of a batch and how many batches are kept.
#include "common/files.h"
#include "engine/joblog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points XDG_STATE_HOME at a fresh folder for one test.
class ScopedStateHome
{
public:
    // The old value is read before the variable is pointed at the temporary folder. Because
    // qgetenv gives an empty value for an unset variable, the destructor leaves it set but empty,
    // which logsFolder treats like unset.
    ScopedStateHome() : previous_(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", home_.path().toLocal8Bit());
    }
    ~ScopedStateHome() { qputenv("XDG_STATE_HOME", previous_); }
    // The folder that logsFolder is expected to return below this state home.
    QString logs() const { return home_.path() + QStringLiteral("/clipforge/logs/"); }

private:
    // home_ is declared first, so it exists by the time the constructor body uses its path, and it
    // is removed only after the destructor body has put the old value back.
    QTemporaryDir home_;
    QByteArray previous_;
};

// Encoder output as the reader receives it: CR LF ends an ordinary line, while a lone CR ends a
// progress record. Only the second of the two frame records is expected back.
const QString missingInput =
    QStringLiteral("Input #0, avi, from 'x':\r\n  Duration: 00:00:02.00\r\n"
                   "frame=   10 fps=0.0 q=2.0 size=      10kB time=1.00 bitrate= 81.9kbits/s\r"
                   "frame=   20 fps=0.0 q=2.0 size=      20kB time=2.00 bitrate= 81.9kbits/s\r"
                   "/out/a.mp4: Permission denied\r\n");

} // namespace

TEST(JobOutput, KeepsTheLinesAndTheLastProgressRecord)
{
    JobOutput output;
    // Chunks cut anywhere, CR LF pairs cut between their halves too.
    const QString text =
        missingInput + QStringLiteral("register.dat: output written to /out/a_1.mp4\r\n");
    // Feeding seven characters at a time cuts lines and CR LF pairs across calls. The expected
    // lines show the halves joined again and no empty line between a CR and its LF.
    for (qsizetype i = 0; i < text.size(); i += 7)
        output.append(text.mid(i, 7));
    // After finish(), lines() lists the ordinary lines first and the last progress record at the
    // end, after lines that came later in the text.
    output.finish();
    EXPECT_EQ(output.lines(),
              (QStringList{
                  "Input #0, avi, from 'x':", "  Duration: 00:00:02.00",
                  "/out/a.mp4: Permission denied", "register.dat: output written to /out/a_1.mp4",
                  "frame=   20 fps=0.0 q=2.0 size=      20kB time=2.00 bitrate= 81.9kbits/s"}));
    // outputName comes from the "output written to" line, so a_1.mp4 wins over the a.mp4 named in
    // the error.
    EXPECT_EQ(output.outputName(), QStringLiteral("/out/a_1.mp4"));
    EXPECT_EQ(
        output.lastProgress(),
        QStringLiteral("frame=   20 fps=0.0 q=2.0 size=      20kB time=2.00 bitrate= 81.9kbits/s"));
}

// The reader passes the encoder's bytes a byte per character: a UTF-8 name
// reads as its letters, a name that is not UTF-8 keeps its bytes.
TEST(JobOutput, NamesReadAsTheirLettersAndOtherBytesStay)
{
    const struct {
        QByteArray name;
        QString expected;
    } cases[] = {
        {QStringLiteral("/out/Holiday_été 'x'.mp4").toUtf8(),
         QStringLiteral("/out/Holiday_été 'x'.mp4")},
        {QByteArray("/out/caf\xe9.mp4"), QString::fromLatin1("/out/caf\xe9.mp4")},
        {QByteArray("/out/plain.mp4"), QStringLiteral("/out/plain.mp4")},
    };
    for (const auto &c : cases) {
        JobOutput output;
        // The bytes go in through fromLatin1, one character per byte. A UTF-8 name comes back as
        // its letters, while a lone byte that is not valid UTF-8 stays as the matching Latin-1
        // character.
        output.append(
            QString::fromLatin1(QByteArray("register.dat: output written to ") + c.name + "\r\n"));
        output.finish();
        EXPECT_EQ(output.outputName(), c.expected) << c.name.toStdString();
        EXPECT_EQ(output.lines().value(0),
                  QStringLiteral("register.dat: output written to ") + c.expected);
    }
}

TEST(JobOutput, TheReasonIsTheLastLinesThatAreNotProgress)
{
    const struct {
        QString text;
        int count;
        QString reason;
    } cases[] = {
        {missingInput, 1, QStringLiteral("/out/a.mp4: Permission denied")},
        {missingInput, 2, QStringLiteral("  Duration: 00:00:02.00\n/out/a.mp4: Permission denied")},
        {QStringLiteral("time=1.00 bitrate=1\r"), 3, QString()},
        {QString(), 3, QString()},
        // A last line without its end counts.
        {QStringLiteral("a\r\nb: No such file or directory"), 1,
         QStringLiteral("b: No such file or directory")},
        {QStringLiteral("\r\n  \r\n\n"), 3, QString()},
    };
    // failureReason(n) joins the last n lines that are not progress records with "\n", keeping
    // their leading blanks, so count 2 gives the Duration line and the error. Text made only of
    // progress records, only blank lines, or nothing at all gives an empty reason.
    for (const auto &c : cases) {
        JobOutput output;
        output.append(c.text);
        EXPECT_EQ(output.failureReason(c.count), c.reason) << c.text.toStdString();
    }
}

// Thousands of lines (a long job's warnings) keep their memory bounded: the
// first and the last lines, and how many went between; long lines are cut.
TEST(JobOutput, StaysWithinItsBounds)
{
    JobOutput output;
    for (int i = 0; i < 100000; ++i)
        output.append(QStringLiteral("line %1\r\ntime=%1.00 bitrate=1\r").arg(i));
    output.append(QString(50000, u'x') + QStringLiteral("\n"));
    output.append(QString(50000, u'y'));
    output.finish();
    const QStringList lines = output.lines();
    ASSERT_EQ(lines.size(), JobOutput::headLines + 1 + JobOutput::tailLines + 1);
    EXPECT_EQ(lines.first(), QStringLiteral("line 0"));
    EXPECT_EQ(lines[JobOutput::headLines - 1], QStringLiteral("line 199"));
    EXPECT_EQ(lines[JobOutput::headLines],
              QStringLiteral("[%1 lines left out]")
                  .arg(100002 - JobOutput::headLines - JobOutput::tailLines));
    // The 50000-character lines come back cut to lineLength. The y line has no line end and still
    // counts once finish() runs.
    EXPECT_EQ(lines[lines.size() - 3], QString(JobOutput::lineLength, u'x'));
    EXPECT_EQ(lines[lines.size() - 2], QString(JobOutput::lineLength, u'y'));
    EXPECT_EQ(lines.last(), QStringLiteral("time=99999.00 bitrate=1"));
    for (const QString &line : lines)
        EXPECT_LE(line.size(), JobOutput::lineLength);
}

TEST(JobOutput, AFailureSaysWhyEvenWhenTheEncoderSaidNothing)
{
    JobOutput said;
    said.append(QStringLiteral("x.avi: No such file or directory\r\n"));
    JobOutput silent;
    // The ChildEnd values read as these cases use them: a normal exit with status 1, an end by
    // signal 9, and a default that never started.
    ChildEnd exited{true, true, 1, 0};
    ChildEnd killed{true, false, -1, 9};
    ChildEnd notStarted;
    // Text the encoder wrote is preferred; a silent job falls back on its exit status or signal.
    EXPECT_EQ(failureText(exited, 0, said), QStringLiteral("x.avi: No such file or directory"));
    EXPECT_EQ(failureText(exited, 0, silent),
              QStringLiteral("The encoder program failed (exit status 1)."));
    EXPECT_EQ(failureText(killed, 0, silent),
              QStringLiteral("The encoder program was ended by signal 9."));
    // When the child never started, the error number's text is used even though output exists.
    EXPECT_EQ(
        failureText(notStarted, ENOENT, said),
        QStringLiteral("The encoder program could not be started: No such file or directory"));
    EXPECT_EQ(failureText(notStarted, EACCES, silent),
              QStringLiteral("The encoder program could not be started: Permission denied"));
}

TEST(BatchLogs, LiveInTheStateHome)
{
    {
        ScopedStateHome state;
        // With XDG_STATE_HOME set, the logs folder is clipforge/logs/ below it.
        EXPECT_EQ(logsFolder(), state.logs());
    }
    const QByteArray previous = qgetenv("XDG_STATE_HOME");
    // Empty and relative values are both ignored in favour of ~/.local/state, as the XDG
    // base-directory rules ask for relative paths.
    for (const char *unset : {"", "relative/state"}) {
        qputenv("XDG_STATE_HOME", unset);
        EXPECT_EQ(logsFolder(), QDir::homePath() + QStringLiteral("/.local/state/clipforge/logs/"))
            << unset;
    }
    qputenv("XDG_STATE_HOME", previous);
}

TEST(BatchLogs, OneFolderPerBatchAndOneLogPerJob)
{
    ScopedStateHome state;
    const QDateTime start(QDate(2024, 5, 1), QTime(20, 15, 3));
    // The folder name comes from the start time, to the second, and the process id. Nothing is
    // made until the first job is written, so folder() starts out empty.
    BatchLog log(start);
    EXPECT_TRUE(log.folder().isEmpty());
    intputrec job;
    job.encoderPath = QStringLiteral("/prog/register.dat");
    job.inputFile = QStringLiteral("/v/a b.avi");
    job.outputFile = QStringLiteral("/out/a b.mp4");
    job.sizeOpt = QStringLiteral(" -s 320x240");
    JobOutput output;
    output.append(missingInput);
    const QString first = log.writeJob(0, QStringLiteral("a b"), job, QStringLiteral("Failed"),
                                       ChildEnd{true, true, 1, 0}, output);
    const QString folder =
        state.logs() +
        QStringLiteral("2024-05-01_20-15-03_%1/").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(log.folder(), folder);
    // The file name is the one-based job number in two digits and the caption: index 0 gives "01 a
    // b.log", and index 11 gives "12".
    EXPECT_EQ(first, folder + QStringLiteral("01 a b.log"));
    const QString text = QString::fromUtf8(contents(first));
    EXPECT_TRUE(text.contains(QStringLiteral("Input:    /v/a b.avi\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Output:   /out/a b.mp4\n")));
    // The Command line is the same text commandLine builds for the record.
    EXPECT_TRUE(text.contains(QStringLiteral("Command:  ") + commandLine(job) + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("Result:   Failed (exit status 1)\n")));
    // The log ends with the kept encoder lines, the last progress record included, each ended by
    // "\n".
    EXPECT_TRUE(text.endsWith(QStringLiteral("/out/a.mp4: Permission denied\n"
                                             "frame=   20 fps=0.0 q=2.0 size=      20kB time=2.00 "
                                             "bitrate= 81.9kbits/s\n")))
        << text.toStdString();

    // The name the output took; a caption that cannot be a file name.
    JobOutput kept;
    kept.append(QStringLiteral("register.dat: output written to /out/b_1.mp4\r\n"));
    const QString second = log.writeJob(11, QStringLiteral("x/y"), job, QStringLiteral("Finish"),
                                        ChildEnd{true, true, 0, 0}, kept);
    // The "/" in the caption becomes "_" so the caption stays one file name, and the Output line
    // shows b_1.mp4, the name the encoder reported, rather than the record's a b.mp4.
    EXPECT_EQ(second, folder + QStringLiteral("12 x_y.log"));
    EXPECT_TRUE(
        QString::fromUtf8(contents(second)).contains(QStringLiteral("Output:   /out/b_1.mp4\n")));

    // A second batch started in the same second gets a folder of its own.
    BatchLog again(start);
    EXPECT_FALSE(again
                     .writeJob(0, QStringLiteral("a"), job, QStringLiteral("Stop"),
                               ChildEnd{true, false, -1, 2}, kept)
                     .isEmpty());
    // The same start time would give the same folder name, so the second log takes that name with
    // "-2" added instead of writing into the first batch's folder.
    EXPECT_EQ(again.folder(), folder.chopped(1) + QStringLiteral("-2/"));
}

TEST(BatchLogs, OnlyTheLastTwentyBatchesAreKept)
{
    ScopedStateHome state;
    QDir().mkpath(state.logs());
    // Other things in the folder are never touched.
    QDir().mkpath(state.logs() + QStringLiteral("notes"));
    // 25 batches are written, one day apart, each with a single finished job.
    for (int i = 0; i < 25; ++i) {
        BatchLog log(QDateTime(QDate(2024, 1, 1 + i), QTime(10, 0, 0)));
        ASSERT_FALSE(log.writeJob(0, QStringLiteral("a"), intputrec(), QStringLiteral("Finish"),
                                  ChildEnd{true, true, 0, 0}, JobOutput())
                         .isEmpty());
    }
    QStringList batches = folderEntries(state.logs());
    // keptBatchLogs batch folders are left, and the notes folder, which is neither counted nor
    // removed, makes the one extra entry.
    EXPECT_EQ(batches.size(), keptBatchLogs + 1);
    EXPECT_TRUE(batches.contains(QStringLiteral("notes")));
    batches.removeAll(QStringLiteral("notes"));
    // The five oldest went.
    EXPECT_TRUE(batches.first().startsWith(QStringLiteral("2024-01-06_10-00-00_")));
    // The test reads folderEntries in name order, which is start order here, so 2024-01-06 coming
    // first shows that the five earliest batches were removed.
    EXPECT_TRUE(batches.last().startsWith(QStringLiteral("2024-01-25_10-00-00_")));
}

TEST(BatchLogs, ALogThatCannotBeWrittenIsNoError)
{
    ScopedStateHome state;
    // A plain file where the state folder should be.
    QDir().mkpath(state.logs().section(QLatin1Char('/'), 0, -4));
    QFile plain(state.logs().section(QLatin1Char('/'), 0, -3));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // writeJob then returns an empty path and folder() stays empty; the batch is not treated as
    // failed.
    BatchLog log;
    EXPECT_TRUE(log.writeJob(0, QStringLiteral("a"), intputrec(), QStringLiteral("Finish"),
                             ChildEnd{true, true, 0, 0}, JobOutput())
                    .isEmpty());
    EXPECT_TRUE(log.folder().isEmpty());
}
