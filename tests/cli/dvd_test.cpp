// clipforge-cli on DVDs: the DVD options, the list of a DVD's rows, its
// messages and exit statuses, and rows converted with their tracks (the
// outputs checked with ffprobe).
#include "cli/options.h"
#include "common/dvd_fixture.h"
#include "common/fake_encoder.h"
#include "common/files.h"
#include "common/media.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Splits on single blanks and drops empty parts, so no argument built here can hold a blank; a
// case that needs one passes a QStringList directly.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Returns the root folder of the shared DVD fixture of the given kind. If it cannot be built, it
// records a non-fatal failure carrying the fixture's error text and returns an empty string, so
// the calling test still runs on an empty root.
QString fixture(DvdFixtureKind kind = DvdFixtureKind::TwoListedSets)
{
    std::string errors;
    const QString root = QString::fromStdString(sharedDvdFixture(kind, &errors));
    EXPECT_FALSE(root.isEmpty()) << errors;
    return root;
}

// exitCode stays -1 when the run timed out or did not end with a normal exit, so it never matches
// the statuses 0, 1 and 2 that the tests expect.
struct CliRunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts clipforge-cli from the program folder and waits up to 300000 ms (five minutes). On
// timeout it kills the process, waits for it, and returns the default result: exit -1 with empty
// out and err.
CliRunResult cli(const QStringList &arguments)
{
    QProcess process;
    process.start(programFile(QStringLiteral("clipforge-cli")), arguments);
    CliRunResult run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash or a signal gives -1 rather than Qt's exit code, which would otherwise be
    // meaningless.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Formats the exit status and both streams for the message printed with a failed expectation.
QString describe(const CliRunResult &r)
{
    return QStringLiteral("exit %1\n--- out\n%2--- err\n%3").arg(r.exitCode).arg(r.out, r.err);
}

double duration(const QJsonObject &probe)
{
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

} // namespace

TEST(CliDvdArguments, WellFormedAndRefused)
{
    // --list together with --dvd selects DvdList. No --profile is given here, yet the profile
    // still comes out as 1.
    CliParse p = parseCliArguments(words("--dvd /d --chapters --list"));
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.options.mode, CliOptions::Mode::DvdList);
    EXPECT_EQ(p.options.dvd, QStringLiteral("/d"));
    EXPECT_TRUE(p.options.chapters);
    EXPECT_EQ(p.options.profile, 1); // the DVD ripper's first-start profile

    // Mixes the "--opt=value" and "--opt value" forms in one command line.
    p = parseCliArguments(words(
        "--dvd=/d --rows 3,1,3 --audio 1 --subtitle=0 --profile 27 --size 320x240 --output o"));
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.options.mode, CliOptions::Mode::DvdConvert);
    // Duplicate row numbers are dropped and first-seen order is kept: 3,1,3 becomes {3, 1}, not a
    // sorted list.
    EXPECT_EQ(p.options.rows, (QList<int>{3, 1}));
    EXPECT_EQ(p.options.audio, 1);
    EXPECT_EQ(p.options.subtitle, 0);
    EXPECT_FALSE(p.options.chapters);
    // Without --rows, the rows list is empty.
    EXPECT_EQ(parseCliArguments(words("--dvd /d --profile 27 --output o")).options.rows,
              QList<int>{});

    // Each refused case pairs a command line with the exact one-line error. Rows count from 1, so
    // '0' is refused. Audio items count from 0, so -1 is refused with different wording. A
    // non-number gets the generic whole-number message.
    const struct {
        const char *arguments;
        const char *error;
    } refused[] = {
        {"--dvd /d --profile 27 --output o a.avi", "--dvd takes no FILE"},
        {"--list --profile 27", "--chapters, --list, --rows, --audio and --subtitle need --dvd"},
        {"--rows 1 --profile 27 --output o a.avi",
         "--chapters, --list, --rows, --audio and --subtitle need --dvd"},
        {"--dvd /d --list --output o", "--list takes no --output, --rows, --audio or --subtitle"},
        {"--dvd /d --list --rows 1", "--list takes no --output, --rows, --audio or --subtitle"},
        {"--dvd /d --output o", "missing --profile N"},
        {"--dvd /d --profile 27", "missing --output DIR"},
        {"--dvd /d --rows 0 --profile 27 --output o", "--rows takes row numbers from 1, not '0'"},
        {"--dvd /d --rows 1,x --profile 27 --output o", "--rows takes row numbers from 1, not 'x'"},
        {"--dvd /d --audio -1 --profile 27 --output o",
         "--audio takes an item number from 0, not -1"},
        {"--dvd /d --subtitle x --profile 27 --output o",
         "--subtitle needs a whole number, not 'x'"},
        {"--dvd /d --list=yes", "--list takes no value"},
        {"--dvd", "--dvd needs a value"},
    };
    // The whole error text is compared, not a prefix.
    for (const auto &c : refused)
        EXPECT_EQ(parseCliArguments(words(c.arguments)).error, QString::fromLatin1(c.error))
            << c.arguments;
}

TEST(CliDvd, ListsTheRowsAsTheWindowDoes)
{
    const QString root = fixture();
    // --profile is accepted alongside --list; --list refuses only --output, --rows, --audio and
    // --subtitle.
    CliRunResult run = cli({"--dvd", root, "--list", "--profile", "27"});
    ASSERT_EQ(run.exitCode, 0) << describe(run).toStdString();
    // The TwoListedSets fixture lists exactly two rows when chapters are not asked for.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    // Each row has six tab-separated columns: caption, frame size, duration, size ending in MB,
    // audio tracks joined by " | ", and subtitles.
    const QStringList first = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first.mid(0, 3), (QStringList{"Title_01", "720x576", "00:00:10"}));
    EXPECT_TRUE(first[3].endsWith(QStringLiteral("MB")));
    EXPECT_EQ(first[4],
              QStringLiteral("English AC3 2ch 48kHz (0x80) | German MPEG-1 2ch 48kHz (0xc1)"));
    EXPECT_EQ(first[5], QStringLiteral("English (0x20)"));
    // The second row's audio column is empty and its subtitle column lists two tracks.
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).mid(4),
              (QStringList{"", "French (0x20) | Spanish (0x21)"}));

    // The chapters, with their leading blanks; an IFO file as Add IFO loads it.
    run = cli({"--dvd", root + "/VIDEO_TS/VTS_01_0.IFO", "--chapters", "--list"});
    ASSERT_EQ(run.exitCode, 0) << describe(run).toStdString();
    QStringList captions;
    // section(…, 0, 0) keeps only the caption, the text before the first tab.
    for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        captions << line.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(captions, (QStringList{"Title_01", "  Chapter_01", "  Chapter_02", "  Chapter_03"}));
}

TEST(CliDvd, WhatTheWindowWouldSayInABoxEndsWithExitOne)
{
    // The temporary folder holds an IFO file with junk content and an empty Film/VIDEO_TS. The
    // folder itself is later passed as --dvd and then used as the output folder.
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("VTS_01_0.IFO")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no IFO");
    bad.close();
    QDir().mkpath(dir.filePath(QStringLiteral("Film/VIDEO_TS")));
    // The first two messages carry no program prefix, while the third is prefixed with
    // "clipforge-cli: " and the path.
    const struct {
        QStringList arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {{"--dvd", dir.filePath(QStringLiteral("Film")), "--list"}, 1, "Can't find DVD disc.\n"},
        {{"--dvd", dir.filePath(QStringLiteral("VTS_01_0.IFO")), "--list"},
         1,
         "The selected IFO File is invalid, please choose another one.\n"},
        {{"--dvd", dir.path(), "--list"},
         1,
         "clipforge-cli: " + dir.path() + ": the DVD lists no title or chapter to convert\n"},
    };
    // Every case must exit 1, print exactly the expected stderr, and print nothing on stdout.
    for (const auto &c : cases) {
        const CliRunResult run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << describe(run).toStdString();
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Rows and tracks the list does not have: usage errors.
    const QString root = fixture();
    // The list has only two rows, so row 3 does not exist. Row 2's audio column is empty, so audio
    // item 0 is absent. Row 1 lists a single subtitle, so item 2 is absent.
    for (const QStringList &extra :
         {QStringList{"--rows", "3"}, QStringList{"--rows", "2", "--audio", "0"},
          QStringList{"--rows", "1", "--subtitle", "2"}}) {
        const CliRunResult run =
            cli(QStringList{"--dvd", root, "--profile", "27", "--output", dir.path()} + extra);
        // These refusals are usage errors (exit 2), and the message points the user to --list.
        EXPECT_EQ(run.exitCode, 2) << describe(run).toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("(see --list)"))) << run.err.toStdString();
    }
}

TEST(CliDvd, ConvertsTheChosenRowsWithTheirTracks)
{
    // A real conversion is needed for ffprobe to check the outputs, so the test is skipped when
    // the placeholder encoder is installed.
    if (placeholderEncoder(programFile(QString())))
        GTEST_SKIP() << "the program folder holds the placeholder encoder";
    const QString root = fixture();
    QTemporaryDir out;
    // An empty Chapter_02.mp4 already exists, so chapter 2's job must pick the next free name,
    // Chapter_02_1.mp4.
    QFile present(out.filePath(QStringLiteral("Chapter_02.mp4")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    // With --chapters, row numbers count titles and chapters together: row 1 is Title_01, rows 2
    // to 4 are its chapters, so row 3 is Chapter_02. Row 6 produces Chapter_01.mp4.
    const CliRunResult run = cli({"--dvd", root, "--chapters", "--rows", "3,6", "--subtitle", "1",
                                  "--profile", "27", "--output", out.path()});
    ASSERT_EQ(run.exitCode, 0) << describe(run).toStdString();
    // The bracket shows the row's number over the list's row count, 3 of 6, and not the position
    // among the two chosen rows.
    EXPECT_TRUE(run.out.contains(QStringLiteral("[3/6] Chapter_02  Finish  ") +
                                 out.filePath(QStringLiteral("Chapter_02_1.mp4"))))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2 of 2 rows converted"))) << run.out.toStdString();
    // Chapter 2 must last about 3.6 s (±0.3) and carry an audio stream.
    const QJsonObject chapter = ffprobe(out.filePath(QStringLiteral("Chapter_02_1.mp4")));
    ASSERT_FALSE(chapter.isEmpty());
    EXPECT_NEAR(duration(chapter), 3.6, 0.3);
    EXPECT_FALSE(firstStream(chapter, QStringLiteral("audio")).isEmpty());
    const QJsonObject wide = ffprobe(out.filePath(QStringLiteral("Chapter_01.mp4")));
    ASSERT_FALSE(wide.isEmpty());
    // The row-6 chapter's output must last about 4.2 s.
    EXPECT_NEAR(duration(wide), 4.2, 0.3);
    // The folder holds exactly three files: the empty pre-existing one and the two outputs, so no
    // part file is left over.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);
}
