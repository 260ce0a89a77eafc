// clipforge-cli --dvd against the DVD ripper's window on the same DVD: the
// same rows (the list's cells and each row's tracks) and, for the same
// choices, the same encoder command line. Both run from one scratch program
// folder whose encoder is a fake that records how it was started.
#include "app/dvd_support.h"
#include "app/scratch_program.h"
#include "common/files.h"
#include "config/settings.h"
#include "profiles/picker.h"

#include <QLineEdit>
#include <QProcess>

namespace {

// One run's choices: the profile, whether the list shows chapters, the row to convert counted from
// 1, and audio and subtitle indexes. At -1 an index is left alone, so neither the window's box is
// picked nor the matching CLI flag passed.
struct Case {
    int profile;
    bool chapters;
    int row; // from 1
    int audio = -1;
    int subtitle = -1;
};

// The shared start of both CLI runs, listing and converting, so they see the same DVD, profile and
// chapter mode as the window.
QStringList cliArguments(const Case &c, const QString &root)
{
    QStringList args = {"--dvd", root, "--profile", QString::number(c.profile)};
    if (c.chapters)
        args << "--chapters";
    return args;
}

// The window's list after Add DVD, as --list prints it.
QString windowList(MainWindow &w)
{
    QString text;
    // Each row is clicked first so the audio and subtitle boxes hold that row's tracks. Cells are
    // joined by tabs and tracks by " | ", and the subtitle box's first item is dropped.
    for (int row = 0; row < w->lv->topLevelItemCount(); ++row) {
        clickRow(w, row);
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << w->lv->topLevelItem(row)->text(column);
        cells << comboItems(w->cb_audio).join(QStringLiteral(" | "))
              << comboItems(w->cb_subtitle).mid(1).join(QStringLiteral(" | "));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

TEST(DvdCommandLineEquality, TheCommandLineListsAndRunsWhatTheWindowDoes)
{
    ScratchProgram program;
    ASSERT_TRUE(program.copied && program.written);
    const QString root = dvdFixture();
    const QString out = program.dir.filePath(QStringLiteral("out"));
    // For example, {27, false, 1, 1, 1} is profile 27 without chapters, row 1, audio 1 and
    // subtitle 1. {113, false, 2} leaves both tracks at -1.
    const Case cases[] = {
        {27, false, 1, 1, 1}, {2, true, 3, -1, 1}, {113, false, 2},
        {68, true, 6, -1, 2}, {27, true, 1, 0, 0},
    };
    for (const Case &c : cases) {
        const std::string label = QStringLiteral("profile %1 row %2%3")
                                      .arg(c.profile)
                                      .arg(c.row)
                                      .arg(c.chapters ? " (chapters)" : "")
                                      .toStdString();
        // The window, at its first start with the profile saved.
        ScopedConfigHome home;
        // The profile is saved before the window is built, so the window loads it at its start.
        // The assert below checks that.
        saveStartSettings(home, QStringLiteral("clipforge-dvd"), c.profile, out);
        MainWindow w(QStringLiteral("clipforge-dvd"), program.folder());
        ASSERT_EQ(w->loadedProfile, c.profile) << label;
        // Chapter mode goes on before Add DVD so the list is built with chapter rows, as
        // --chapters asks of the CLI.
        if (c.chapters)
            w->Skin1Click(QStringLiteral("chapter"));
        addDvd(w, root);
        const QString listed = windowList(w);

        QProcess list;
        list.start(program.cli(), cliArguments(c, root) << "--list");
        ASSERT_TRUE(list.waitForFinished(20000));
        EXPECT_EQ(list.exitCode(), 0) << label;
        EXPECT_EQ(QString::fromUtf8(list.readAllStandardOutput()), listed) << label;

        // Only the 0-based row c.row - 1 stays checked, so the window converts just the row that
        // --rows c.row names.
        w->checkAllRows(false);
        w->taskRows.setChecked(c.row - 1, true);
        // The row is clicked so the audio and subtitle picks apply to it.
        clickRow(w, c.row - 1);
        if (c.audio >= 0)
            pick(w->cb_audio, c.audio);
        if (c.subtitle >= 0)
            pick(w->cb_subtitle, c.subtitle);
        w->Skin1Click(QStringLiteral("converter"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->converting; }, 20000)) << label;
        EXPECT_EQ(w->taskRows.at(c.row - 1).status(), QStringLiteral("Finish")) << label;
        // Read now, before the CLI run starts the same fake encoder again.
        const QStringList fromWindow = fakeArguments(program.encoder());

        QStringList convert = cliArguments(c, root)
                              << "--rows" << QString::number(c.row) << "--output" << out;
        if (c.audio >= 0)
            convert << "--audio" << QString::number(c.audio);
        if (c.subtitle >= 0)
            convert << "--subtitle" << QString::number(c.subtitle);
        QProcess cli;
        cli.start(program.cli(), convert);
        ASSERT_TRUE(cli.waitForFinished(20000));
        EXPECT_EQ(cli.exitCode(), 0) << label << cli.readAllStandardError().toStdString();
        const QStringList fromCli = fakeArguments(program.encoder());
        ASSERT_GE(fromWindow.size(), 4) << label;
        EXPECT_TRUE(fromWindow.value(2).startsWith(QStringLiteral("vts://"))) << label;
        EXPECT_EQ(fromCli, fromWindow) << label;
    }
}
