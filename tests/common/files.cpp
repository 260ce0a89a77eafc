/*
 * Test helpers for the file system: reading a whole file, listing a folder sorted by name, making
 * a folder unwritable for one object's lifetime, and giving a test its own XDG_CONFIG_HOME.
 * UnwritableFolder drops write permission and probes by creating a file; only if that still
 * succeeds does it set the immutable flag and probe again, and its destructor undoes both.
 * ScopedConfigHome saves the variable and swaps it in its constructor, and puts the saved value
 * back in its destructor.
 */
#include "common/files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

namespace {

// errno of creating a file in `folder`, 0 when it could be created (and is
// removed again).
int createError(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.writable-test"));
    // O_EXCL makes the probe fail rather than reuse an existing file; a file it does create is
    // unlinked, so the folder is left as it was.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(path.constData());
    return 0;
}

bool setImmutable(const QString &folder, bool on)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

UnwritableFolder::UnwritableFolder(const QString &folder) : folder_(folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    int error = createError(folder);
    // The mode alone does not stop the superuser, so a probe that succeeds leads on to the
    // immutable flag. If the flag cannot be set, error stays 0 and made_ stays false.
    if (error == 0 && setImmutable(folder, true)) {
        immutable_ = true;
        error = createError(folder);
    }
    made_ = error != 0;
    if (made_)
        reason_ = QString::fromLocal8Bit(std::strerror(error));
}

UnwritableFolder::~UnwritableFolder()
{
    if (immutable_)
        setImmutable(folder_, false);
    ::chmod(QFile::encodeName(folder_).constData(), 0755);
}

ScopedConfigHome::ScopedConfigHome() : previous_(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
}

ScopedConfigHome::~ScopedConfigHome()
{
    qputenv("XDG_CONFIG_HOME", previous_);
}
