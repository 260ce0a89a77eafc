// The folder chooser's list of mounted discs and drives.
#include "dialogs/dir.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(FolderChooserMedia, MountedMediaAreOneClickAway)
{
    QTemporaryDir disc, stick;
    Tfm_dir dialog;
    // An empty list hides lb_media altogether.
    dialog.showMedia({});
    EXPECT_TRUE(dialog.lb_media->isHidden());

    dialog.showMedia(
        {{disc.path(), "udf", "/dev/sr0", 11, 0}, {stick.path(), "vfat", "/dev/sdb1", 8, 17}});
    EXPECT_FALSE(dialog.lb_media->isHidden());
    ASSERT_EQ(dialog.lb_media->count(), 2);
    // The first item's text contains the whole mount path, and the second item's text starts with
    // the last part of its path.
    EXPECT_TRUE(dialog.lb_media->item(0)->text().contains(disc.path()));
    EXPECT_TRUE(dialog.lb_media->item(1)->text().startsWith(QFileInfo(stick.path()).fileName()));

    QListWidgetItem *item = dialog.lb_media->item(0);
    // Clicking an entry selects that mount path in the chooser's tree.
    emit dialog.lb_media->itemClicked(item);
    EXPECT_EQ(dialog.selectedPath(), disc.path());
    emit dialog.lb_media->itemClicked(dialog.lb_media->item(1));
    EXPECT_EQ(dialog.selectedPath(), stick.path());

    // Emptying the list again hides lb_media.
    dialog.showMedia({});
    EXPECT_TRUE(dialog.lb_media->isHidden());
}
