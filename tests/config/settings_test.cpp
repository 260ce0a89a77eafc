/*
 * Checks how the settings and quality-memory file names follow the executable name, where the
 * settings folder and the default output folder lie, and how readSettings and writeSettings carry
 * a SavedSettings through an IniFile. readSettings fills in defaults for keys that are missing or
 * not numbers, and its second argument is the default for selcetsubindex. writeSettings lays out
 * sections and keys in a fixed order and replaces values in place. It throws IniWriteError when
 * the path cannot be written. A read followed by a write must leave an existing file byte for byte
 * as it was.
 */
#include "config/settings.h"

#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SettingsFiles, NamesFollowTheExecutable)
{
    // The cases show the rule: a trailing ".exe" in any letter case goes first, then the last dot
    // part if one is left. So "My.DVD.Ripper.EXE" becomes "My.DVD.Ripper" and then "My.DVD.ini",
    // while "clipforge" has no dot and only gains ".ini".
    struct Case {
        const char *exeName, *settings;
    } cases[] = {
        {"tool 2.1", "tool 2.ini"},
        {"tool 2.1.exe", "tool 2.ini"},
        {"clipforge", "clipforge.ini"},
        {"clipforge-dvd", "clipforge-dvd.ini"},
        {"vexmo-dvd-ripper", "vexmo-dvd-ripper.ini"},
        {"My.DVD.Ripper.EXE", "My.DVD.ini"},
        {"a.b.c", "a.b.ini"},
        {"Converter.exe", "Converter.ini"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.exeName);
        EXPECT_EQ(settingsFileName(name), QString::fromLatin1(c.settings)) << c.exeName;
        // The quality-memory name is the settings name with "pro " in front, for example "pro
        // clipforge.ini".
        EXPECT_EQ(qualityMemoryFileName(name),
                  QStringLiteral("pro ") + QString::fromLatin1(c.settings))
            << c.exeName;
    }
}

TEST(SettingsFiles, LieInTheProgramsConfigurationFolder)
{
    ScopedConfigHome home;
    const QString folder = settingsFolder();
    // The folder ends in a slash and settingsFolder creates it, since the test only checks that it
    // exists afterwards.
    EXPECT_EQ(folder, home.path() + QStringLiteral("/clipforge/"));
    EXPECT_TRUE(QDir(folder).exists());

    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    EXPECT_FALSE(videos.isEmpty());
    // The expected value is the movies location with exactly one trailing slash, whether or not Qt
    // already gives one.
    EXPECT_EQ(defaultOutputFolder(),
              videos.endsWith(QLatin1Char('/')) ? videos : videos + QLatin1Char('/'));
}

TEST(SettingsContent, MissingValuesGiveTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipforge.ini"));
    // Defaults: selcetindex 1, selcetsubindex taken from the second argument (here 53),
    // finishSelcet 0, and both first-page flags on.
    SavedSettings expected;
    expected.outputPath = defaultOutputFolder();
    expected.selcetindex = 1;
    expected.selcetsubindex = 53;
    expected.finishSelcet = 0;
    expected.videoFirstPage = true;
    expected.audioFirstPage = true;
    // No file at all.
    EXPECT_EQ(readSettings(IniFile(path), 53), expected);

    // A file with some keys, and values that are not numbers.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "seven" is not a number, so selcetindex keeps its default of 1. "0x1F" is read as
    // hexadecimal 31, so a 0x prefix is accepted. audio=0 under [plane] turns audioFirstPage off.
    file.write("[profiles]\nselcetindex=seven\nselcetsubindex=0x1F\n[plane]\naudio=0\n");
    file.close();
    expected.selcetsubindex = 31;
    expected.audioFirstPage = false;
    EXPECT_EQ(readSettings(IniFile(path), 53), expected);
}

TEST(SettingsContent, WrittenInOrderAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipforge.ini"));
    IniFile file(path);
    SavedSettings s;
    s.outputPath = QStringLiteral("/media/out put/");
    s.selcetindex = 7;
    s.selcetsubindex = 55;
    s.finishSelcet = 2;
    s.videoFirstPage = false;
    s.audioFirstPage = true;
    writeSettings(file, s);
    // The path is written unquoted even with a space in it, flags are written as 0 or 1, and
    // selcetsubindex comes before selcetindex.
    EXPECT_EQ(contents(path),
              QByteArray("[output]\npath=/media/out put/\n"
                         "[profiles]\nselcetsubindex=55\nselcetindex=7\nFinishSelcet=2\n"
                         "[plane]\nvideo=0\naudio=1\n"));
    // Every key is present, so the default of 1 passed here plays no part.
    EXPECT_EQ(readSettings(file, 1), s);

    // Writing again replaces the values in place.
    s.selcetindex = -1;
    s.outputPath = QStringLiteral("/x/");
    writeSettings(file, s);
    EXPECT_EQ(readSettings(file, 1), s);
    // A second write must update the existing key rather than append another, and a negative index
    // round-trips.
    EXPECT_EQ(contents(path).count("selcetindex"), 1);
}

// A shutdown lasts for the run it was chosen in; the other actions, and
// values from an edited file, come back as they were saved.
TEST(SettingsContent, OnlyShutdownIsNotTakenIntoANewStart)
{
    // Only a saved 2 turns into 0 at start. Every other listed value passes through unchanged,
    // including 3 and -1.
    const struct {
        int32_t saved, atStart;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 3}, {-1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(finishActionAtStart(c.saved), c.atStart) << c.saved;
}

TEST(SettingsContent, AnUnwritablePlaceRaisesUnableToWrite)
{
    // A plain file named "plain" sits where the parent folder of the ini file would have to be, so
    // the ini file cannot be created. The error text names the full path.
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = dir.filePath(QStringLiteral("plain/clipforge.ini"));
    IniFile file(path);
    try {
        writeSettings(file, SavedSettings());
        ADD_FAILURE() << "no error";
    } catch (const IniWriteError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Unable to write to ") + path);
    }
}

TEST(SettingsContent, AStartAndACloseKeepTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipforge.ini"));
    // Both cases must survive a read and a write unchanged. The first carries a comment line,
    // unknown keys and sections, a line without "=", Latin-1 bytes and CR LF endings. The second
    // carries a very long path.
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a Latin-1 folder, unknown lines, CR LF",
         "; kept \xe9\r\n[output]\r\npath=/home/u/Vid\xe9os/\r\n[profiles]\r\nselcetindex=2\r\n"
         "selcetsubindex=55\r\nFinishSelcet=1\r\nother=\xff\r\n[plane]\r\nvideo=0\r\naudio=1\r\n"
         "[mine]\r\nwhat ever\r\n"},
        {"a folder of 3,000 characters",
         "[output]\npath=/" + QByteArray(3000, 'x') +
             "/\n[profiles]\nselcetindex=1\nselcetsubindex=53\nFinishSelcet=0\n"
             "[plane]\nvideo=1\naudio=1\n"},
    };
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        IniFile ini(path);
        const SavedSettings read = readSettings(ini, 53);
        writeSettings(ini, read);
        EXPECT_EQ(contents(path), c.bytes) << c.what;
        EXPECT_EQ(readSettings(ini, 53), read) << c.what;
    }
    // The file now holds the second case, and its path is "/" plus 3000 x's plus "/", which is
    // 3002 characters.
    EXPECT_EQ(readSettings(IniFile(path), 53).outputPath.size(), 3002);
}

TEST(SettingsContent, AReadOnlyFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipforge.ini"));
    const QByteArray bytes = "[profiles]\nselcetindex=2\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Mode 444, as `chmod a-w` leaves it; the superuser is refused too.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    IniFile ini(path);
    SavedSettings s;
    s.outputPath = QStringLiteral("/x/");
    EXPECT_THROW(writeSettings(ini, s), IniWriteError);
    EXPECT_EQ(contents(path), bytes);
    // A failed write leaves the bytes as they were and also does not add any write permission to
    // the file.
    EXPECT_FALSE(QFile::permissions(path) &
                 (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}
