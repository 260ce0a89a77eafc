// Waiting for a disc drive: a worker queries the volume a folder lies on
// (which blocks while the drive spins up or finds no disc) and tells the
// user-interface thread when the query has returned, while that thread
// keeps handling window events.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

class TDVDROMisOPEN : public QThread
{
public:
    // `answered` runs on the thread of `context` (blocking this thread until
    // it has run) once the volume query on `root` has returned, whether it
    // succeeded or failed. The thread object deletes itself at its end.
    TDVDROMisOPEN(const QString &root, QObject *context, std::function<void()> answered);

protected:
    void run() override;

private:
    const QString root_;
    QObject *context_;
    std::function<void()> answered_;
};

// Sets `driveWait`, starts a TDVDROMisOPEN on `root` that clears it, and
// handles pending events until it is clear. For the thread that owns
// `context` (the user-interface thread).
void waitForDrive(const QString &root, bool &driveWait, QObject *context);
