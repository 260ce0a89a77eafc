// Whether a folder lies on a disc in an optical drive, from mountinfo texts
// made for the cases; the media listed for the folder chooser; the wait for
// a drive while events are handled.
#include "dvd/drive.h"
#include "dvd/mounts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lines as the kernel writes them; 11:0 is the first sr device, 7:0 a
// loop device, 8:17 a disk partition, 8:32 a USB drive that reports SCSI
// type 5 (an optical drive on USB).
const QString mountInfo =
    QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                   "40 22 0:35 / /run rw,nosuid - tmpfs tmpfs rw\n"
                   "91 40 11:0 / /run/media/ann/MY\\040FILM ro,nosuid shared:50 - udf /dev/sr0 ro\n"
                   "92 22 7:0 / /media/ann/IMAGE ro - iso9660 /dev/loop0 ro\n"
                   "93 22 8:17 / /media/ann/STICK rw - vfat /dev/sdb1 rw\n"
                   "94 22 8:32 / /media/ann/USBDVD ro - iso9660 /dev/sdc ro\n"
                   "95 22 8:17 / /media/ann/UDFSTICK rw - udf /dev/sdb1 rw\n"
                   "96 22 11:1 / /mnt/disc ro - iso9660 /dev/sr1 ro\n"
                   "97 96 8:1 / /mnt/disc/over rw - ext4 /dev/sda1 rw\n"
                   "garbage line\n");

int deviceType(int major, int minor)
{
    return major == 8 && minor == 32 ? 5 : 0;
}

} // namespace

TEST(DiscDrive, MountInfoIsReadWithItsEscapes)
{
    const QList<MountEntry> mounts = parseMountInfo(mountInfo);
    ASSERT_EQ(mounts.size(), 9);
    EXPECT_EQ(mounts[2], (MountEntry{"/run/media/ann/MY FILM", "udf", "/dev/sr0", 11, 0}));
    EXPECT_EQ(mountOf(mounts, "/run/media/ann/MY FILM/VIDEO_TS")->source,
              QStringLiteral("/dev/sr0"));
    EXPECT_EQ(mountOf(mounts, "/run/media/ann/MY FILMS")->mountPoint, QStringLiteral("/run"));
    EXPECT_EQ(mountOf(mounts, "/home/ann")->mountPoint, QStringLiteral("/"));
    EXPECT_EQ(mountOf(mounts, "/mnt/disc/over/x")->fsType, QStringLiteral("ext4"));
    EXPECT_FALSE(mountOf({}, "/x"));
}

TEST(DiscDrive, OnlyDiscFileSystemsOnOpticalDrivesCount)
{
    const struct {
        const char *folder;
        bool disc;
    } cases[] = {
        {"/run/media/ann/MY FILM", true},          // udf on sr0
        {"/run/media/ann/MY FILM/VIDEO_TS", true}, // a folder on it
        {"/media/ann/IMAGE/VIDEO_TS", false},      // an image on a loop device
        {"/media/ann/STICK", false},               // vfat
        {"/media/ann/USBDVD", true},               // a drive of SCSI type 5
        {"/media/ann/UDFSTICK", false},            // udf on a disk
        {"/mnt/disc/VIDEO_TS", true},              // /dev/sr1 outside /media
        {"/mnt/disc/over", false},                 // another mount on top
        {"/home/ann/Videos", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(onDiscDrive(QString::fromLatin1(c.folder), deviceType, mountInfo), c.disc)
            << c.folder;
    // This machine's own folders are on no disc.
    QTemporaryDir dir;
    EXPECT_FALSE(onDiscDrive(dir.path()));
}

TEST(DiscDrive, MediaUnderMediaAndRunMediaDiscsFirst)
{
    QStringList points;
    for (const MountEntry &m : mountedMedia(deviceType, mountInfo))
        points << m.mountPoint;
    EXPECT_EQ(points, (QStringList{"/run/media/ann/MY FILM", "/media/ann/USBDVD",
                                   "/media/ann/IMAGE", "/media/ann/STICK", "/media/ann/UDFSTICK"}));
    EXPECT_TRUE(mountedMedia(deviceType, QString()).isEmpty());
}

TEST(DiscDrive, TheWaitEndsWhenTheDriveAnswersAndEventsRunMeanwhile)
{
    QTemporaryDir dir;
    QObject context;
    bool ticked = false;
    QTimer::singleShot(0, &context, [&] { ticked = true; });
    bool driveWait = false;
    waitForDrive(dir.path(), driveWait, &context);
    EXPECT_FALSE(driveWait);
    EXPECT_TRUE(ticked);
    // A folder that does not exist: the query fails, the wait ends as well.
    waitForDrive(dir.filePath(QStringLiteral("gone")), driveWait, &context);
    EXPECT_FALSE(driveWait);
}
