/*
 * Tests the help and about addresses chosen from the program name, the about box's labels and
 * buttons, the finish-action dialog and the folder chooser. The dialogs run modally. Each test
 * queues its clicks with a zero-delay QTimer::singleShot, so they run once the dialog's own event
 * loop has started, and chooseFinishAction or chooseFolder can then return.
 */
#include "common/recording_desktop.h"
#include "dialogs/about.h"
#include "dialogs/dir.h"
#include "dialogs/help.h"
#include "dialogs/settings.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

// The contact path depends on letter case. "vexmoVideo.exe" gets Contact.html, while "VEXMO Video"
// gets contact.php on the same site, and clipforge names get their own site.
TEST(Help, ContactPageHeedsCaseOnlyForThePath)
{
    struct Case {
        const char *name;
        const char *address;
    } cases[] = {
        {"vexmoVideo.exe", "https://www.vexmo.example/Contact.html"},
        {"VEXMO Video", "https://www.vexmo.example/contact.php"},
        {"clipforge", "https://www.clipforge.example/contact.php"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contactPageAddress(QString::fromLatin1(c.name)), QString::fromLatin1(c.address))
            << c.name;
    // The brand site address is the bare site, with no page path.
    EXPECT_EQ(brandSiteAddress(BrandVariant::A), QStringLiteral("https://www.vexmo.example"));
}

// The about box's button opens the contact page of the variant the name
// starts: in capitals too, variant A's own page.
TEST(Help, AboutContactPageIsTheVariantsOwn)
{
    // Unlike contactPageAddress, every spelling of the vexmo names here, capitals included, gets
    // Contact.html.
    struct Case {
        const char *name;
        const char *address;
    } cases[] = {
        {"vexmoVideo.exe", "https://www.vexmo.example/Contact.html"},
        {"VEXMO Video", "https://www.vexmo.example/Contact.html"},
        {"Vexmo-DVD-Ripper", "https://www.vexmo.example/Contact.html"},
        {"clipforge", "https://www.clipforge.example/contact.php"},
        {"clipforge-dvd", "https://www.clipforge.example/contact.php"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(aboutContactPageAddress(QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.address))
            << c.name;
}

TEST(About, LabelShowsTheNameWithoutExeAndTheBrandLine)
{
    // The recorder in scoped collects desktop calls, so texts("openUrl") lists the addresses
    // opened, in order.
    ScopedRecorder scoped;
    Tfm_about about;
    about.prepare(QStringLiteral("vexmoVideo.exe"));
    // prepare drops ".exe" from the name shown in Label1.
    EXPECT_EQ(about.Label1->text(), QStringLiteral("vexmoVideo"));
    EXPECT_EQ(about.Label4->text(), brandAboutLine(BrandVariant::A));
    EXPECT_TRUE(about.Label1->font().bold());

    // A name in capitals: the about box's contact button opens variant A's
    // contact page, while the help menu's "Support" heeds the letter case.
    about.prepare(QStringLiteral("VEXMO Video"));
    about.btn_contact->click();
    emit about.lbl_web->clicked();
    // The contact button is recorded first with Contact.html, then the web label with the bare
    // site address.
    EXPECT_EQ(scoped.recorder.texts("openUrl"),
              QStringList({QStringLiteral("https://www.vexmo.example/Contact.html"),
                           QStringLiteral("https://www.vexmo.example")}));
    EXPECT_EQ(contactPageAddress(QStringLiteral("VEXMO Video")),
              QStringLiteral("https://www.vexmo.example/contact.php"));
}

// chooseFinishAction opens with the given action's item checked. Button2 returns the passed action
// unchanged even after item 0 was checked, and Button1 returns the index of the checked item.
TEST(FinishSettings, ShowsTheActionAndCancelKeepsIt)
{
    Tfm_set dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.items[2]->isChecked());
        dialog.items[0]->setChecked(true);
        dialog.Button2->click();
    });
    EXPECT_EQ(dialog.chooseFinishAction(2), 2);

    QTimer::singleShot(0, &dialog, [&] {
        dialog.items[1]->setChecked(true);
        dialog.Button1->click();
    });
    EXPECT_EQ(dialog.chooseFinishAction(2), 1);
    EXPECT_EQ(dialog.items[0]->text(), QStringLiteral("Do nothing after converting finished"));
}

// With no current index, Ok must not close the dialog. Cancel then yields an empty string, and the
// window title is taken from the argument.
TEST(FolderChooser, OkWithoutARealFolderKeepsTheDialogOpen)
{
    Tfm_dir dialog;
    QTemporaryDir tmp;
    const QString gone = tmp.path() + QStringLiteral("/gone");
    QDir().mkpath(gone);
    bool stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.ShellTreeView1->clearSelection();
        dialog.ShellTreeView1->setCurrentIndex(QModelIndex());
        dialog.btn_ok->click(); // nothing selected
        stayedOpen = dialog.isVisible();
        dialog.btn_cancel->click();
    });
    EXPECT_EQ(dialog.chooseFolder(QStringLiteral("File Directory")), QString());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Directory"));
}

// Ok returns the selected path and also stores it in chosenFolder.
TEST(FolderChooser, OkHandsBackTheFolderAndTheCloseBoxHandsBackNothing)
{
    Tfm_dir dialog;
    QTemporaryDir tmp;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.selectPath(tmp.path());
        dialog.btn_ok->click();
    });
    EXPECT_EQ(dialog.chooseFolder(QStringLiteral("Output Directory")), tmp.path());
    EXPECT_EQ(dialog.chosenFolder, tmp.path());

    // After an earlier "Ok", leaving by the close box hands back nothing.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.selectPath(tmp.path());
        dialog.close();
    });
    EXPECT_EQ(dialog.chooseFolder(QStringLiteral("Output Directory")), QString());
    EXPECT_EQ(dialog.chosenFolder, QString());
}

TEST(FolderChooser, StartsWithTheHomeFolderSelected)
{
    Tfm_dir dialog;
    // A freshly built chooser already has the home folder selected.
    EXPECT_EQ(dialog.selectedPath(), QDir::homePath());
}
