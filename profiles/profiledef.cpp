#include "profiles/profiledef.h"

#include "profiles/catalogue.h"

#include <QFile>

QStringList splitProfileList(const QString &line)
{
    QStringList items;
    QString rest = line;
    for (;;) {
        // "320x240 640x480" yields "320x240", then the rest, which has no blank, is kept whole; "a
        // b" stops after "a" on the empty item.
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        QString item;
        if (blank >= 0) {
            item = rest.left(blank);
            rest = rest.mid(blank + 1);
        } else {
            // A last item of one character, or an empty rest, is dropped.
            if (rest.size() >= 2)
                items << rest;
            break;
        }
        if (item.isEmpty())
            break;
        items << item;
    }
    return items;
}

ProfileLines readProfileLines(const QString &path, int n)
{
    ProfileLines result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        return result;
    }
    result.opened = true;
    // Set from the file size before the n check, so it holds even for n < 1.
    result.empty = file.size() == 0;
    if (n < 1)
        return result;
    const qint64 last = 4LL * n;
    for (qint64 lineNumber = 1; lineNumber <= last; ++lineNumber) {
        if (file.atEnd())
            break;
        QByteArray bytes = file.readLine();
        // An empty result means a read error only when the device reports one.
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
            result.opened = false;
            result.error = QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString());
            return result;
        }
        const bool ended = bytes.endsWith('\n');
        if (ended)
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = QString::fromLatin1(bytes);
        if (lineNumber == last - 2) {
            result.hasSizeLine = true;
            result.sizeLine = line;
        } else if (lineNumber == last - 1) {
            result.hasRateLine = true;
            result.rateLine = line;
        } else if (lineNumber == last) {
            result.hasOptionsLine = true;
            result.optionsLine = line;
            // A last options line without a line break counts as complete only for the last
            // profile number.
            result.complete = ended || n == profileCount;
        }
    }
    return result;
}
