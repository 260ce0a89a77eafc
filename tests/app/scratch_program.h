// A program folder of a test's own: the build's data files linked in, a
// copy of clipforge-cli (a link would lead it back to the build's folder)
// and a fake encoder (see common/fake_encoder.h) as "register.dat".
#pragma once

#include "common/fake_encoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class ScratchProgram
{
public:
    explicit ScratchProgram(const QList<FakeOutput> &outputs = {{"time=1.00 bitrate= 1\r"}},
                            int status = 0, const QString &before = {})
    {
        const QDir program(QStringLiteral(PROGRAM_DIR));
        for (const QString &entry :
             program.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
            if (entry.startsWith(QStringLiteral("register.dat")) ||
                entry == QLatin1String("clipforge-cli"))
                continue;
            QFile::link(program.filePath(entry), dir.filePath(entry));
        }
        copied = QFile::copy(program.filePath(QStringLiteral("clipforge-cli")), cli());
        written = writeFakeEncoder(encoder(), outputs, status, before);
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString encoder() const { return folder() + QStringLiteral("register.dat"); }
    QString cli() const { return folder() + QStringLiteral("clipforge-cli"); }
    // Makes the encoder the real encoder program asked to describe `pipe`, a
    // named pipe nobody writes: every probe waits for ever.
    bool encoderWaitingOn(const QString &pipe) const
    {
        QFile script(encoder());
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString text = QStringLiteral("#!/bin/sh\nexec '%1' -i '%2'\n")
                                 .arg(QStringLiteral(PROGRAM_DIR "register.dat"), pipe);
        return script.write(text.toUtf8()) > 0;
    }

    QTemporaryDir dir;
    bool copied = false;
    bool written = false;
};
