#include "dvd/drive.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <sys/statvfs.h>

TDVDROMisOPEN::TDVDROMisOPEN(const QString &root, QObject *context, std::function<void()> answered)
    : root_(root), context_(context), answered_(std::move(answered))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TDVDROMisOPEN::run()
{
    // The volume's label and file system are not needed: the query only
    // makes the search wait until the drive answers.
    struct statvfs volume;
    [[maybe_unused]] const int result = statvfs(QFile::encodeName(root_).constData(), &volume);
    QMetaObject::invokeMethod(context_, answered_, Qt::BlockingQueuedConnection);
}

void waitForDrive(const QString &root, bool &driveWait, QObject *context)
{
    driveWait = true;
    auto *thread = new TDVDROMisOPEN(root, context, [&driveWait] { driveWait = false; });
    thread->start();
    while (driveWait)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
