/*
 * Tells why the encoder program cannot run by checking its path in order: stat fails (missing or
 * unreachable), the path is not a regular file, or this user may not execute it. The first check
 * that fails picks the wording of the message; when all pass, the result is empty.
 */
#include "engine/datafiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString encoderProgramProblem(const QString &encoderPath)
{
    const QByteArray path = QFile::encodeName(encoderPath);
    struct stat info = {};
    QString what;
    // ENOENT gets its own wording; any other stat error quotes the system's text for errno.
    if (::stat(path.constData(), &info) != 0)
        what = errno == ENOENT ? QStringLiteral("is missing")
                               : QStringLiteral("cannot be reached (%1)")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (!S_ISREG(info.st_mode))
        what = QStringLiteral("is not a program file");
    else if (::access(path.constData(), X_OK) != 0)
        what =
            QStringLiteral("cannot be run (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    else
        return {};
    return QStringLiteral("The encoder program \"%1\" %2: no file can be added or converted "
                          "without it. %3")
        .arg(encoderPath, what, QString::fromLatin1(reinstallAdvice));
}
