/*
 * Tests that the main window's settings survive a restart: each test makes its own configuration
 * home and program folder, builds a window, changes its state and closes it so the settings are
 * written, then builds a second window over the same home and checks what it read back. The
 * settings file is an ini file named after the executable name given to MainWindow. A second file
 * with a "pro " prefix holds the quality choices of the profile in use. The first window always
 * lives in an inner scope, so it is gone before the second one reads the files.
 */
#include "app/main_fixture.h"
#include "app/profile_support.h"
#include "common/files.h"
#include "config/ini.h"
#include "config/settings.h"
#include "profiles/catalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <array>
#include <gtest/gtest.h>

TEST(SavedSettings, ComeBackAfterARestart)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    {
        // The inner scope ends this window before the second one is built over the same folders.
        MainWindow w(QStringLiteral("clipforge"), folder.path());
        w->outputFolder = QStringLiteral("/srv/clips out/");
        w->currentCategory = 7;
        // The profile is picked the way a user clicks it, so the size choice set next belongs to
        // profile 55 and comes back with it at the restart.
        clickProfile(w.w(), 55);
        w->cb_size->setCurrentIndex(3);
        w->videoFirstPage = false;
        w->audioFirstPage = false;
        w->finishAction = 1;
        // Closing is what writes the settings; it must be allowed, because nothing is converting
        // or previewing.
        EXPECT_TRUE(w->close());
    }
    const QString settingsPath = home.folder() + QStringLiteral("clipforge.ini");
    // The bytes are compared exactly, so this also fixes the section order, the key order, the
    // path with its space written as it is, and the two page flags written as 0.
    EXPECT_EQ(contents(settingsPath),
              QByteArray("[output]\npath=/srv/clips out/\n"
                         "[profiles]\nselcetsubindex=55\nselcetindex=7\nFinishSelcet=1\n"
                         "[plane]\nvideo=0\naudio=0\n"));

    // A new window over the same home and folder reads back what the first one wrote.
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    EXPECT_EQ(w->settingsPath, settingsPath);
    EXPECT_EQ(w->outputFolder, QStringLiteral("/srv/clips out/"));
    EXPECT_EQ(w->ed_output->text(), QStringLiteral("/srv/clips out/"));
    EXPECT_EQ(w->currentCategory, 7);
    EXPECT_EQ(w->currentProfile, 55);
    EXPECT_EQ(w->loadedProfile, 55);
    EXPECT_EQ(w->profileDisplayName, displayNameOf(55));
    // The options of profile 55 reach the job record, so the restart loaded the profile and did
    // not only restore its number.
    EXPECT_EQ(w->jobRecord.profileOpts, QStringLiteral("-opts 55"));
    EXPECT_FALSE(w->videoFirstPage);
    EXPECT_FALSE(w->audioFirstPage);
    EXPECT_EQ(w->finishAction, 1);
    // The choices made for the profile in use at the close come back too.
    EXPECT_EQ(w->cb_size->currentIndex(), 3);
    // Nothing was recorded by the fixture during the restart.
    EXPECT_TRUE(w.recorder.calls.isEmpty());
}

// The quality choices of the profile in use at the close are remembered,
// box by box, as a change of profile would remember them; a profile without
// a memory of its own (131) changes nothing.
TEST(SavedSettings, TheLastProfilesChoicesComeBack)
{
    // Each case picks a profile, sets some of its four quality boxes, closes, restarts, and then
    // expects the indexes in after.
    const struct {
        int profile;
        std::array<int, 4> chosen; // size, video, audio, channel; -2 leaves a box as it is
        // For profile 55 the boxes left at -2 show what the profile shows once it is picked: size
        // comes back as 2 and channel as 1, while video 4 and audio 1 are the chosen values.
        std::array<int, 4> after;
    } cases[] = {
        {2, {1, 0, 3, 0}, {1, 0, 3, 0}},
        {55, {-2, 4, 1, -2}, {2, 4, 1, 1}},
        {17, {-2, -2, 0, 0}, {0, 5, 0, 0}},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh home and folder, so no case reads files an earlier case wrote.
        ScopedConfigHome home;
        TestProgramFolder folder;
        {
            MainWindow w(QStringLiteral("clipforge"), folder.path());
            clickProfile(w.w(), c.profile);
            // The order matches the order of the chosen and after arrays.
            QComboBox *boxes[4] = {w->cb_size, w->cb_videobitrate, w->cb_audiobitrate,
                                   w->cb_channel};
            for (int i = 0; i < 4; ++i)
                if (c.chosen[i] != -2)
                    boxes[i]->setCurrentIndex(c.chosen[i]);
            EXPECT_TRUE(w->close());
        }
        MainWindow w(QStringLiteral("clipforge"), folder.path());
        EXPECT_EQ(w->loadedProfile, c.profile);
        const std::array<int, 4> shown = {
            w->cb_size->currentIndex(), w->cb_videobitrate->currentIndex(),
            w->cb_audiobitrate->currentIndex(), w->cb_channel->currentIndex()};
        EXPECT_EQ(shown, c.after) << "profile " << c.profile;
    }
}

// "Shut down" after the batch lasts for the run it was chosen in; "open the
// folder" and "do nothing" come back.
TEST(SavedSettings, AShutdownIsNotCarriedIntoTheNextRun)
{
    const struct {
        // A chosen 2 comes back as 0, while 1 and 0 come back as they were.
        int chosen, nextRun;
    } cases[] = {{2, 0}, {1, 1}, {0, 0}};
    for (const auto &c : cases) {
        ScopedConfigHome home;
        TestProgramFolder folder;
        {
            MainWindow w(QStringLiteral("clipforge"), folder.path());
            w->finishAction = c.chosen;
            EXPECT_TRUE(w->close());
        }
        {
            // The second run must read the carried value and then write it back on close, so the
            // third run sees the same value.
            MainWindow w(QStringLiteral("clipforge"), folder.path());
            EXPECT_EQ(w->finishAction, c.nextRun) << c.chosen;
            EXPECT_TRUE(w->close());
        }
        // Nor the run after it.
        MainWindow w(QStringLiteral("clipforge"), folder.path());
        EXPECT_EQ(w->finishAction, c.nextRun) << c.chosen;
        EXPECT_TRUE(w.recorder.calls.isEmpty());
    }
}

// With an empty configuration home, each edition name starts on its own default profile and on
// category 1.
TEST(SavedSettings, AFirstStartUsesTheEditionsDefaults)
{
    // Editions without a default of their own, such as clipforge-dvd, get profile 1.
    struct Case {
        const char *edition;
        int profile;
    } cases[] = {{"clipforge-psp", 53},
                 {"clipforge", 1},
                 {"clipforge-mp3", 17},
                 {"clipforge-dvd", 1},
                 {"clipforge-ipod", 27}};
    for (const Case &c : cases) {
        ScopedConfigHome home;
        TestProgramFolder folder;
        MainWindow w(QString::fromLatin1(c.edition), folder.path());
        EXPECT_EQ(w->currentProfile, c.profile) << c.edition;
        EXPECT_EQ(w->loadedProfile, c.profile) << c.edition;
        EXPECT_EQ(w->currentCategory, 1) << c.edition;
        EXPECT_EQ(w->finishAction, 0) << c.edition;
        EXPECT_TRUE(w->videoFirstPage && w->audioFirstPage) << c.edition;
        EXPECT_EQ(w->outputFolder, defaultOutputFolder()) << c.edition;
        EXPECT_EQ(w->ed_output->text(), defaultOutputFolder()) << c.edition;
        EXPECT_TRUE(w->outputFolder.endsWith(QLatin1Char('/')));
        // A run that changes nothing writes back what it read.
        EXPECT_TRUE(w->close());
        // The file takes the edition name exactly, with ".ini" added.
        const IniFile saved(home.folder() + QString::fromLatin1(c.edition) +
                            QStringLiteral(".ini"));
        // The default of -9 makes a missing key fail instead of matching.
        EXPECT_EQ(saved.readInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), -9),
                  1);
        EXPECT_EQ(
            saved.readInteger(QStringLiteral("profiles"), QStringLiteral("selcetsubindex"), -9),
            c.profile);
    }
}

// A hand-written file for "tool 2.1" is found as "tool 2.ini": only the text after the last dot is
// dropped, and the space is kept.
TEST(SavedSettings, FilesAreNamedAfterTheExecutable)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    QDir().mkpath(home.folder());
    IniFile hand(home.folder() + QStringLiteral("tool 2.ini"));
    hand.writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetsubindex"), 8);
    hand.writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 0x1);
    // Written as the text "0x1", yet read back as 1 below, so the reader takes hexadecimal text.
    hand.writeString(QStringLiteral("profiles"), QStringLiteral("FinishSelcet"),
                     QStringLiteral("0x1"));

    MainWindow w(QStringLiteral("tool 2.1"), folder.path());
    EXPECT_EQ(w->loadedProfile, 8);
    EXPECT_EQ(w->finishAction, 1);
    // Clicking a profile creates the quality memory file, named with the "pro " prefix.
    clickProfile(w.w(), 9);
    EXPECT_TRUE(QFile::exists(home.folder() + QStringLiteral("pro tool 2.ini")));
    EXPECT_EQ(w->qualityMemoryPath, home.folder() + QStringLiteral("pro tool 2.ini"));
}

TEST(SavedSettings, AnUnwritableSettingsFileIsReportedAndTheWindowCloses)
{
    ScopedConfigHome home;
    TestProgramFolder folder;
    // The configuration home is a plain file: no folder can be made in it.
    const QString plain = home.path() + QStringLiteral("/plain");
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_CONFIG_HOME", plain.toLocal8Bit());
    MainWindow w(QStringLiteral("clipforge"), folder.path());
    // Reading still works: the defaults apply, with profile 1.
    EXPECT_EQ(w->loadedProfile, 1);
    // The close still succeeds even though both writes fail; the errors are only reported, in this
    // order.
    EXPECT_TRUE(w->close());
    // Both files fail: the quality memory (the choices of the profile in
    // use) and the settings.
    EXPECT_EQ(w.recorder.texts(QStringLiteral("error")),
              (QStringList{QStringLiteral("Unable to write to ") + plain +
                               QStringLiteral("/clipforge/pro clipforge.ini"),
                           QStringLiteral("Unable to write to ") + plain +
                               QStringLiteral("/clipforge/clipforge.ini")}));
}
