// Mounted file systems as /proc/self/mountinfo lists them: whether a folder
// lies on a disc in an optical drive, and the removable media mounted under
// /media and /run/media (where the desktop mounts discs and sticks).
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct MountEntry {
    QString mountPoint; // unescaped ("\040" is a blank)
    QString fsType;     // "iso9660", "udf", "ext4", ...
    QString source;     // "/dev/sr0"
    int major = -1;     // the device numbers
    int minor = -1;
    bool operator==(const MountEntry &) const = default;
};

// The lines of a mountinfo text; lines that do not read as mount entries
// are left out.
QList<MountEntry> parseMountInfo(const QString &text);

// The entry `path` (absolute, links resolved) lies on: the one whose mount
// point is the longest prefix of the path at a "/" boundary, the last one
// listed among equal ones (a mount stacked on another). Nothing when no
// entry holds the path.
std::optional<MountEntry> mountOf(const QList<MountEntry> &mounts, const QString &path);

// Tells the SCSI type of block device MAJ:MIN (5 for a CD/DVD drive), as
// /sys/dev/block/MAJ:MIN/device/type says; -1 when unknown.
using DeviceTypeReader = std::function<int(int major, int minor)>;
int sysDeviceType(int major, int minor);

// A disc in an optical drive: an iso9660 or udf file system on block major
// 11 (sr), on /dev/srN, or on a device of SCSI type 5. The same file systems
// on a loop device (a mounted image) or a stick are not.
bool isOpticalMount(const MountEntry &mount, const DeviceTypeReader &deviceType = sysDeviceType);

// Whether `folder` lies on a disc in an optical drive, from this process's
// mountinfo (`mountInfoText` stands in for it when given).
bool onDiscDrive(const QString &folder, const DeviceTypeReader &deviceType = sysDeviceType,
                 const std::optional<QString> &mountInfoText = std::nullopt);

// The media mounted under /media and /run/media, discs in optical drives
// first, then the others, each group in the order mounted. From this
// process's mountinfo unless `mountInfoText` is given.
QList<MountEntry> mountedMedia(const DeviceTypeReader &deviceType = sysDeviceType,
                               const std::optional<QString> &mountInfoText = std::nullopt);
