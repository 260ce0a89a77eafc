// The output file of a job: the file FFmpeg writes, the name it takes at the
// end (never replacing a file), and nothing left when it is dropped.
#include "common/files.h"
#include "encoder/output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace encoder;

namespace {

// ASSERT_TRUE here returns from this helper only; the failure is still recorded for the calling
// test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Writes `bytes` into the file FFmpeg would write.
void writeTarget(const OutputFile &output, const QByteArray &bytes)
{
    // The bytes go where FFmpeg would write, not under the output's name, which keep gives later.
    QFile file(QString::fromStdString(output.ffmpegTarget()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << output.ffmpegTarget();
    file.write(bytes);
}

// The name inside the temporary folder as a std::string, the form OutputFile takes.
std::string path(const QTemporaryDir &dir, const char *name)
{
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}

} // namespace

TEST(OutputNames, NumberedNamesFollowTheFreeNameRule)
{
    const struct {
        const char *name;
        int n;
        const char *numbered;
    } cases[] = {
        {"a.mp4", 1, "a_1.mp4"},
        {"/out/clip.one.avi", 2, "/out/clip.one_2.avi"},
        {"/out.d/noext", 1, "/out.d/noext_1"},
        {"/out/.hidden", 3, "/out/_3.hidden"},
        {"rel/a b.MP4", 10, "rel/a b_10.MP4"},
    };
    // "_n" goes before the last extension of the file name, and a dot in a folder name does not
    // count ("/out.d/noext" gives "noext_1"). A name starting with a dot is all extension, so
    // ".hidden" with 3 gives "_3.hidden".
    for (const auto &c : cases)
        EXPECT_EQ(numberedName(c.name, c.n), c.numbered) << c.name;
}

TEST(OutputNames, HiddenPartNameKeepsFolderAndExtension)
{
    // The part name lies in the output's folder, is hidden by a leading dot, holds six X's, and
    // keeps the output's extension at the end.
    EXPECT_EQ(partNameTemplate("/out/a.mp4"), "/out/.a.XXXXXX.part.mp4");
    EXPECT_EQ(partNameTemplate("a b.3gp"), ".a b.XXXXXX.part.3gp");
    EXPECT_EQ(partNameTemplate("/o/noext"), "/o/.noext.XXXXXX.part");
    // A name at the longest a file system takes still gives a usable name.
    const std::string longName = "/o/" + std::string(250, 'n') + ".mkv";
    const std::string part = partNameTemplate(longName);
    // 250 n's and ".mkv" make a 254-byte name. Unshortened, the part name would be 1 + 250 + 7 + 5
    // + 4 = 267 bytes, so the base is cut while the ".XXXXXX.part.mkv" tail stays.
    EXPECT_LE(part.size() - 3, 255u);
    EXPECT_TRUE(part.ends_with(".XXXXXX.part.mkv"));
}

TEST(OutputNames, TheInputAsFfmpegOpensIt)
{
    // Only a "file:" prefix is taken off. "name:" and a leading "-" stay, since anything else is
    // the name as FFmpeg opens it.
    EXPECT_EQ(localInputPath("/v/a.avi"), "/v/a.avi");
    EXPECT_EQ(localInputPath("file:/v/a.avi"), "/v/a.avi");
    EXPECT_EQ(localInputPath("name:x.avi"), "name:x.avi");
    EXPECT_EQ(localInputPath("-a.avi"), "-a.avi");
}

// Both ways of writing (the unnamed file, and the hidden file of file
// systems without unnamed files) keep a complete file under the output's
// name and leave nothing else.
class OutputFileWays : public ::testing::TestWithParam<bool>
{
};

TEST_P(OutputFileWays, AKeptFileTakesTheNameAndNothingElseStays)
{
    QTemporaryDir dir;
    OutputFile output;
    std::string error;
    // GetParam() true asks for the unnamed file and false for the hidden part file. partName is
    // empty only in the unnamed way.
    ASSERT_TRUE(output.prepare(path(dir, "a.mp4"), "/v/in.avi", error, GetParam())) << error;
    EXPECT_FALSE(output.inPlace());
    EXPECT_EQ(output.partName().empty(), GetParam());
    // hasContent turns true only once bytes reach the target.
    EXPECT_FALSE(output.hasContent());
    writeTarget(output, "media");
    EXPECT_TRUE(output.hasContent());
    // Nothing under the output's name while it is written.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.mp4"))));

    // keep gives the name the file finally took, or nothing with error filled in.
    const auto kept = output.keep(error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(*kept, path(dir, "a.mp4"));
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("a.mp4"))), QByteArray("media"));
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("a.mp4")});
    // Made as FFmpeg makes its files: read and write for the owner at least.
    EXPECT_TRUE(QFile::permissions(dir.filePath(QStringLiteral("a.mp4"))) &
                QFileDevice::WriteOwner);
}

TEST_P(OutputFileWays, ATakenNameIsNeverReplaced)
{
    QTemporaryDir dir;
    // a_1.mp4 exists before prepare, a.mp4 appears after it, and a_2.mp4 is a dangling link. A
    // link counts as taken even though it points nowhere, so keep goes on to a_3.mp4 and none of
    // the three is touched.
    writeFile(dir.filePath(QStringLiteral("a_1.mp4")), "there before");
    OutputFile output;
    std::string error;
    ASSERT_TRUE(output.prepare(path(dir, "a.mp4"), "/v/in.avi", error, GetParam())) << error;
    writeTarget(output, "new");
    // A file appears under the output's name while the job runs.
    writeFile(dir.filePath(QStringLiteral("a.mp4")), "appeared meanwhile");
    // And a dangling link under the next one.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                            dir.filePath(QStringLiteral("a_2.mp4"))));

    const auto kept = output.keep(error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(*kept, path(dir, "a_3.mp4"));
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("a.mp4"))), QByteArray("appeared meanwhile"));
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("a_1.mp4"))), QByteArray("there before"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a_2.mp4"))).isSymLink());
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("a_3.mp4"))), QByteArray("new"));
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"a.mp4", "a_1.mp4", "a_2.mp4", "a_3.mp4"}));
}

TEST_P(OutputFileWays, ADroppedFileLeavesNothing)
{
    QTemporaryDir dir;
    OutputFile output;
    std::string error;
    ASSERT_TRUE(output.prepare(path(dir, "a.mp4"), "/v/in.avi", error, GetParam())) << error;
    writeTarget(output, "half a file");
    // A second discard finds nothing left and does not fail.
    output.discard();
    output.discard();
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());

    // An object that goes without a keep drops its file too.
    {
        // Leaving the scope without keep removes the written target.
        OutputFile other;
        ASSERT_TRUE(other.prepare(path(dir, "b.mp4"), "/v/in.avi", error, GetParam())) << error;
        writeTarget(other, "x");
    }
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, OutputFileWays, ::testing::Values(true, false),
                         [](const auto &info) {
                             return std::string(info.param ? "Unnamed" : "Hidden");
                         });

TEST(OutputFile, TheInputUnderAnotherSpellingIsRefused)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("a.mp4"));
    writeFile(input, "the input");
    ASSERT_TRUE(QFile::link(input, dir.filePath(QStringLiteral("soft.mp4"))));
    ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("hard.mp4"))).constData()),
              0);
    const QString sub = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(sub));
    // Five spellings of one file: the absolute path, one through "/./", one through "sub/..", a
    // symbolic link and a hard link. The hard link differs in every path component, so the refusal
    // rests on the file itself rather than the text. The input is given with "file:" and is still
    // recognised.
    const std::string spellings[] = {
        input.toStdString(),
        (dir.path() + QStringLiteral("/./a.mp4")).toStdString(),
        (sub + QStringLiteral("/../a.mp4")).toStdString(),
        path(dir, "soft.mp4"),
        path(dir, "hard.mp4"),
    };
    for (const std::string &output : spellings) {
        OutputFile file;
        std::string error;
        EXPECT_FALSE(file.prepare(output, "file:" + input.toStdString(), error)) << output;
        EXPECT_NE(error.find("this is the input file"), std::string::npos) << error;
    }
    EXPECT_EQ(contents(input), QByteArray("the input"));
}

TEST(OutputFile, WhatCannotBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    std::string error;
    {
        OutputFile output;
        // The message is the asked path, a colon and the system's error text.
        EXPECT_FALSE(output.prepare(path(dir, "missing/a.mp4"), "/v/in.avi", error));
        EXPECT_EQ(error, path(dir, "missing/a.mp4") + ": No such file or directory");
    }
    {
        // A folder carrying the output's name is refused rather than written into.
        ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("folder.mp4"))));
        OutputFile output;
        EXPECT_FALSE(output.prepare(path(dir, "folder.mp4"), "/v/in.avi", error));
        EXPECT_EQ(error, path(dir, "folder.mp4") + ": Is a directory");
    }
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    UnwritableFolder unwritable(locked);
    if (!unwritable.made())
        GTEST_SKIP() << "no folder can be made unwritable here";
    // Both ways refuse with the same message, built from the reason the folder is unwritable.
    for (const bool unnamed : {true, false}) {
        OutputFile output;
        EXPECT_FALSE(output.prepare((locked + QStringLiteral("/a.mp4")).toStdString(), "/v/in.avi",
                                    error, unnamed));
        EXPECT_EQ(error, (locked + QStringLiteral("/a.mp4: ") + unwritable.reason()).toStdString());
    }
}

TEST(OutputFile, DevicesAndStandardOutputAreWrittenInPlace)
{
    // Standard output and a device are written directly. keep hands back the name exactly as
    // given, and no descriptor is reported as inherited.
    for (const char *name : {"-", "/dev/null"}) {
        OutputFile output;
        std::string error;
        ASSERT_TRUE(output.prepare(name, "/v/in.avi", error)) << error;
        EXPECT_TRUE(output.inPlace());
        EXPECT_EQ(output.inheritedDescriptor(), -1);
        const auto kept = output.keep(error);
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, name);
    }
}

// "file:NAME" names the file called "file:NAME", as any other name does.
TEST(OutputFile, AFileColonNameIsTakenLiterally)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // "file:a.mp4" is relative, so the current folder is changed for it. It is set back before any
    // assertion below, so a failure there does not leave the process in a folder that
    // QTemporaryDir then removes.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    OutputFile output;
    std::string error;
    const bool prepared = output.prepare("file:a.mp4", "/v/in.avi", error);
    if (prepared)
        writeTarget(output, "x");
    // If prepare fails, keep is not called and kept stays empty, so the assertion below shows
    // prepare's error.
    const auto kept = prepared ? output.keep(error) : std::nullopt;
    QDir::setCurrent(previous);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(*kept, "file:a.mp4");
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("file:a.mp4")});
}
