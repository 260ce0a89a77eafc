/*
 * Parses /proc/self/mountinfo into MountEntry records and uses them to answer which mount a folder
 * lies on and which mounts under /media and /run/media are discs. onDiscDrive and mountedMedia
 * read the live file unless they are given a text instead. isOpticalMount decides by file system
 * type first and then by device, asking sysfs only as its last test.
 */
#include "dvd/mounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// mountinfo escapes blanks, tabs, line feeds and backslashes as "\ooo".
QString unescape(const QString &field)
{
    const auto octal = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); };
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "\040" becomes a blank; a
        // backslash near the end or before other characters is kept as it stands.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            out += QChar(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

QString readMountInfo()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable file gives an empty text, which parses to no mounts at all.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A proc file reports no size: read until its end.
    return QString::fromUtf8(file.readAll());
}

bool under(const QString &path, const QString &folder)
{
    // The "/" boundary keeps "/media/cd" from claiming "/media/cdrom", while the root mount holds
    // every path.
    return folder == QLatin1String("/") || path == folder ||
           path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QList<MountEntry> parseMountInfo(const QString &text)
{
    QList<MountEntry> mounts;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        // The separator is searched for from field 6, past the six fixed fields, and it must be
        // followed by a type and a source. Blank and short lines are dropped here.
        if (fields.size() < 9 || dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        const QStringList device = fields[2].split(QLatin1Char(':'));
        // The device numbers stay -1 unless both halves of MAJ:MIN parse as integers.
        if (device.size() == 2) {
            bool majorOk = false, minorOk = false;
            const int major = device[0].toInt(&majorOk);
            const int minor = device[1].toInt(&minorOk);
            if (majorOk && minorOk) {
                entry.major = major;
                entry.minor = minor;
            }
        }
        entry.mountPoint = unescape(fields[4]);
        entry.fsType = fields[dash + 1];
        entry.source = unescape(fields[dash + 2]);
        // An entry whose unescaped mount point is not absolute is left out.
        if (!entry.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        mounts.append(entry);
    }
    return mounts;
}

std::optional<MountEntry> mountOf(const QList<MountEntry> &mounts, const QString &path)
{
    std::optional<MountEntry> best;
    for (const MountEntry &mount : mounts) {
        if (!under(path, mount.mountPoint))
            continue;
        // Using >= lets a later entry with an equally long mount point replace an earlier one.
        if (!best || mount.mountPoint.size() >= best->mountPoint.size())
            best = mount;
    }
    return best;
}

int sysDeviceType(int major, int minor)
{
    QFile file(QStringLiteral("/sys/dev/block/%1:%2/device/type").arg(major).arg(minor));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int type = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
    return ok ? type : -1;
}

bool isOpticalMount(const MountEntry &mount, const DeviceTypeReader &deviceType)
{
    if (mount.fsType != QLatin1String("iso9660") && mount.fsType != QLatin1String("udf"))
        return false;
    if (mount.major == 11)
        return true;
    if (QRegularExpression(QStringLiteral("^/dev/sr[0-9]+$")).match(mount.source).hasMatch())
        return true;
    // The sysfs reader is only called when the device number parsed and a reader was given;
    // otherwise the answer is false.
    return mount.major >= 0 && deviceType && deviceType(mount.major, mount.minor) == 5;
}

bool onDiscDrive(const QString &folder, const DeviceTypeReader &deviceType,
                 const std::optional<QString> &mountInfoText)
{
    // canonicalFilePath is empty for a path that does not exist. In that case the cleaned absolute
    // path is used instead, with its links left unresolved.
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const std::optional<MountEntry> mount =
        mountOf(parseMountInfo(mountInfoText ? *mountInfoText : readMountInfo()), path);
    return mount && isOpticalMount(*mount, deviceType);
}

QList<MountEntry> mountedMedia(const DeviceTypeReader &deviceType,
                               const std::optional<QString> &mountInfoText)
{
    QList<MountEntry> discs, others;
    for (const MountEntry &mount :
         parseMountInfo(mountInfoText ? *mountInfoText : readMountInfo())) {
        // The trailing slashes keep "/media" itself and names such as "/mediafoo" out of the list.
        if (!mount.mountPoint.startsWith(QLatin1String("/media/")) &&
            !mount.mountPoint.startsWith(QLatin1String("/run/media/")))
            continue;
        (isOpticalMount(mount, deviceType) ? discs : others).append(mount);
    }
    return discs + others;
}
