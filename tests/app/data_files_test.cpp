// The program's data files missing or broken: the skin file and the encoder
// program are named at the start, "profiles.pop" at the profile load, each
// once with what to do; and the commands that would misbehave are refused.
// Every test breaks a program folder of its own.
#include "app/main_fixture.h"
#include "app/profile_support.h"
#include "app/runner_fixture.h"
#include "common/fake_encoder.h"
#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString reinstall = QStringLiteral("Please reinstall the program.");

// A program folder of the test's own: the build's data files linked in,
// except the ones the test writes itself, and a fake encoder.
class BreakableProgram
{
public:
    BreakableProgram()
    {
        const QDir program(QStringLiteral(PROGRAM_DIR));
        for (const QString &entry :
             program.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
            if (!entry.startsWith(QStringLiteral("register.dat")))
                QFile::link(program.filePath(entry), dir.filePath(entry));
        writeFakeEncoder(encoder(), {}, 0);
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString file(const char *name) const { return folder() + QString::fromLatin1(name); }
    QString encoder() const { return file("register.dat"); }
    // Puts `bytes` in place of the file `name` (a link to the build's).
    void write(const char *name, const QByteArray &bytes) const
    {
        QFile::remove(file(name));
        QFile out(file(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }

    QTemporaryDir dir;
};

// The ways the encoder program can be missing or unusable.
enum class EncoderBreak { Missing, NotExecutable, AFolder };

void breakEncoder(const QString &path, EncoderBreak how)
{
    QFile::remove(path);
    switch (how) {
    case EncoderBreak::Missing:
        break;
    case EncoderBreak::NotExecutable:
        writeFakeEncoder(path, {}, 0);
        ::chmod(QFile::encodeName(path).constData(), 0644);
        break;
    case EncoderBreak::AFolder:
        QDir().mkdir(path);
        break;
    }
}

const struct {
    EncoderBreak how;
    const char *says;
} encoderBreaks[] = {
    {EncoderBreak::Missing, "is missing"},
    {EncoderBreak::NotExecutable, "cannot be run"},
    {EncoderBreak::AFolder, "is not a program file"},
};

} // namespace

// A skin file that is missing, empty or not a skin: the window says so once
// at its start, naming the file and what to do.
TEST(DataFiles, ABrokenSkinFileIsNamedAtTheStart)
{
    ScopedConfigHome home;
    const struct {
        const char *name;
        bool present;
        QByteArray bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"not a skin", true, "this is no skin file\n"},
    };
    for (const auto &c : cases) {
        BreakableProgram program;
        QFile::remove(program.file("skn.skn"));
        if (c.present)
            program.write("skn.skn", c.bytes);
        MainWindow w(QStringLiteral("clipforge"), program.folder());
        const QStringList errors = w.recorder.texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors[0].contains(program.file("skn.skn"))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].endsWith(reinstall)) << errors[0].toStdString();
        EXPECT_EQ(w->skinProblem, errors[0]) << c.name;
    }
    // The build's own skin file gives no message.
    BreakableProgram program;
    MainWindow w(QStringLiteral("clipforge"), program.folder());
    EXPECT_TRUE(w.recorder.texts(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(w->skinProblem.isEmpty());
}

// Without a usable encoder program the window says so once at its start;
// adding files (every road) and Convert are then refused with the same
// words, no file dialog opens and no file is said to be left out.
TEST(DataFiles, AMissingEncoderIsNamedAtTheStartAndRefusesAddAndConvert)
{
    ScopedConfigHome home;
    for (const auto &c : encoderBreaks) {
        BreakableProgram program;
        breakEncoder(program.encoder(), c.how);
        MainWindow w(QStringLiteral("clipforge"), program.folder());
        const QStringList errors = w.recorder.texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1) << c.says;
        const QString problem = errors[0];
        EXPECT_TRUE(problem.contains(program.encoder())) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.says))) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(reinstall)) << problem.toStdString();

        // Files named at the start: the start's message was enough.
        const QString clip = program.file("clip.avi");
        program.write("clip.avi", "x");
        w->addStartArguments({clip});
        EXPECT_EQ(w.recorder.calls.size(), 1) << "the start's message alone";
        EXPECT_EQ(w->taskRows.count(), 0);

        w.recorder.clear();
        w.recorder.filesToChoose = {clip};
        w->Skin1Click(QStringLiteral("openfiles"));
        w->Skin1Click(QStringLiteral("openfolder"));
        w->addSourceFiles({clip});
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")),
                  (QStringList{problem, problem, problem}));
        EXPECT_EQ(w.recorder.calls.size(), 3) << "no dialog but the three refusals";
        EXPECT_EQ(w->taskRows.count(), 0);

        // A row that was there before: Convert starts no job.
        TaskRow row;
        row.cells = {clip, QStringLiteral("320x240"), QStringLiteral("00:01:30"),
                     QStringLiteral("10.63MB"), QString()};
        row.source = {clip, QStringLiteral("320x240"), QStringLiteral("00:01:30"),
                      QStringLiteral("1077"), QStringLiteral("128")};
        w->taskRows.add(row);
        w->ed_output->setText(program.folder());
        w.recorder.clear();
        w->Skin1Click(QStringLiteral("converter"));
        EXPECT_FALSE(w->converting);
        EXPECT_EQ(w.recorder.texts(QStringLiteral("warning")), QStringList{problem});
        EXPECT_EQ(w->lv->topLevelItem(0)->text(4), QString());
    }
}

// An encoder program that goes away while the window runs: the next add and
// Convert are refused, and the one put back is used again.
TEST(DataFiles, AnEncoderThatGoesAwayLaterIsNamedAtTheCommand)
{
    ScopedConfigHome home;
    RunnerWindow r;
    Tfm_main &w = r.w();
    EXPECT_TRUE(r.recorder().texts(QStringLiteral("error")).isEmpty());
    r.addRows({QStringLiteral("a.avi")});
    QFile::remove(r.encoder());
    r.recorder().clear();
    r.convert();
    EXPECT_FALSE(w.converting);
    const QStringList warnings = r.recorder().texts(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(r.encoder()));
    EXPECT_FALSE(QFile::exists(r.encoder() + QStringLiteral(".args")));

    ASSERT_TRUE(writeFakeEncoder(r.encoder(), {{"time=1.00 bitrate= 1\r"}}, 0));
    r.recorder().clear();
    r.convert();
    ASSERT_TRUE(r.waitForBatchEnd());
    EXPECT_TRUE(r.recorder().texts(QStringLiteral("warning")).isEmpty());
    EXPECT_TRUE(QFile::exists(r.encoder() + QStringLiteral(".args")));
}

// A profile file that is missing, empty or cut short: the profile load says
// so in one error that names the file and what to do; the boxes and options
// stay the last profile's, and Convert starts no job (it would run the last
// profile's options into the new profile's file type) until a load works.
TEST(DataFiles, ABrokenProfileFileStopsTheLoadAndConvert)
{
    ScopedConfigHome home;
    const QByteArray whole = testProfilesText();
    const struct {
        const char *name;
        bool present;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"missing", false, {}, "Cannot open file"},
        {"empty", true, {}, "is empty"},
        // Profile 2's comment and size line only.
        {"cut", true, testProfilesText(1) + "# profile 2\n176x144 320x240\n",
         "ends before the lines of profile 2"},
        // Profile 2's options line without its line break: cut in it.
        {"cut in the last line", true, testProfilesText(2).chopped(3),
         "ends before the lines of profile 2"},
    };
    for (const auto &c : cases) {
        RunnerWindow r;
        Tfm_main &w = r.w();
        const QString profiles = r.folder() + QStringLiteral("profiles.pop");
        QFile::remove(profiles);
        {
            QFile file(profiles);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(whole);
        }
        clickProfile(w, 1);
        ASSERT_TRUE(r.recorder().texts(QStringLiteral("error")).isEmpty()) << c.name;
        const QString opts = w.jobRecord.profileOpts;
        QFile::remove(profiles);
        if (c.present) {
            QFile file(profiles);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        clickProfile(w, 2);
        const QStringList errors = r.recorder().texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors[0].contains(profiles)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.says))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].endsWith(reinstall)) << errors[0].toStdString();
        EXPECT_EQ(w.jobRecord.profileOpts, opts) << c.name;
        EXPECT_EQ(w.loadedProfile, 1) << c.name;

        r.addRows({QStringLiteral("a.avi")});
        r.recorder().clear();
        r.convert();
        EXPECT_FALSE(w.converting) << c.name;
        EXPECT_EQ(r.recorder().texts(QStringLiteral("warning")), QStringList{errors[0]});
        EXPECT_FALSE(QFile::exists(r.encoder() + QStringLiteral(".args"))) << c.name;

        // The file mended, the load works and Convert runs.
        QFile::remove(profiles);
        {
            QFile file(profiles);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(whole);
        }
        clickProfile(w, 2);
        EXPECT_EQ(w.loadedProfile, 2) << c.name;
        ASSERT_TRUE(writeFakeEncoder(r.encoder(), {{"time=1.00 bitrate= 1\r"}}, 0));
        r.recorder().clear();
        r.convert();
        ASSERT_TRUE(r.waitForBatchEnd()) << c.name;
        EXPECT_TRUE(QFile::exists(r.encoder() + QStringLiteral(".args"))) << c.name;
    }
}
