/*
 * Text helpers for DVD rows: IFO times turned into seconds, two-digit numbers, captions, and codes
 * and words cut out of the IFO functions' descriptions.
 */
#include "dvd/dvdtext.h"

int32_t playSeconds(const ifoTime &time)
{
    return int32_t(time.hours) * 3600 + int32_t(time.minutes) * 60 + int32_t(time.seconds);
}

QString twoDigits(int number)
{
    // Negative numbers get no leading zero.
    return number >= 0 && number < 10 ? QLatin1Char('0') + QString::number(number)
                                      : QString::number(number);
}

QString trackCode(const QString &description)
{
    const qsizetype close = description.indexOf(QLatin1Char(')'));
    if (close < 0)
        return QStringLiteral("0");
    // At most four characters before ")" are taken; a shorter prefix is used as it is. For
    // example, "Track (12)" gives " (12".
    const qsizetype from = std::max<qsizetype>(0, close - 4);
    return description.mid(from, close - from);
}

QString frameSizeWord(const QString &description)
{
    const qsizetype first = description.indexOf(QLatin1Char(' '));
    // With no blank at all, first is -1 and rest is the whole text.
    const QString rest = description.mid(first + 1);
    const qsizetype next = rest.indexOf(QLatin1Char(' '));
    return next < 0 ? QString() : rest.left(next);
}

QString titleCaption(int position)
{
    return QStringLiteral("Title_") + twoDigits(position);
}

QString chapterCaption(int cell)
{
    return QStringLiteral("  Chapter_") + twoDigits(cell + 1);
}

QString dvdOutputCaption(const QString &caption)
{
    qsizetype blanks = 0;
    // Only leading blanks are counted; blanks elsewhere in the caption stay.
    while (blanks < caption.size() && caption.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return caption.mid(blanks);
}
