/*
 * Text rules for encoder jobs: strict decimal parsing, "hh:mm:ss" conversion both ways, reading
 * the encoded time from a progress line, and turning a job record into a shown command line or an
 * argument vector. parseWholeNumber underlies readInteger, which durationToSeconds and
 * parseEncodedSeconds use with a 32-bit bound. commandLine and encoderArguments read the same
 * record fields in the same order: one joins them for showing, the other splits them for starting
 * the encoder.
 */
#include "engine/jobrecord.h"

namespace {

// A whole number (parseWholeNumber) whose magnitude fits in 32 bits.
bool readInteger(const QString &text, int64_t &value)
{
    // The bound is symmetric, so -2147483648 is refused although it fits an int32; it keeps the
    // cast in parseEncodedSeconds in range.
    const std::optional<qint64> number = parseWholeNumber(text);
    if (!number || *number > INT32_MAX || *number < -INT32_MAX)
        return false;
    value = *number;
    return true;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<qint64> parseWholeNumber(const QString &text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    // A lone sign, like the empty text, leaves no digit to read and gives nothing.
    if (i == text.size())
        return std::nullopt;
    // The magnitude, up to 2^63 for a negative number, 2^63 - 1 otherwise.
    const quint64 limit = negative ? quint64(INT64_MAX) + 1 : quint64(INT64_MAX);
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c - u'0';
        // Checked before multiplying, so the magnitude never passes limit: with limit 2^63 - 1,
        // after 922337203685477580 the digit 8 is refused because (limit - 8) / 10 is
        // 922337203685477579, while 7 is accepted and gives exactly the limit.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return qint64(magnitude);
    // -2^63 has no positive counterpart in qint64, so one is taken off before negating and put
    // back after: magnitude 2^63 gives -(2^63 - 1) - 1, the smallest qint64.
    return magnitude == 0 ? 0 : -qint64(magnitude - 1) - 1;
}

QString quoteArg(const QString &text)
{
    if (text.contains(u' '))
        return u'"' + text + u'"';
    return text;
}

int32_t durationToSeconds(const QString &text)
{
    int64_t hours = 0, minutes = 0, seconds = 0;
    // The characters at positions 2 and 5 are never read, so "01-02-03" gives 3723 just as
    // "01:02:03" does; each part has at most two characters, so the sum stays small.
    if (!readInteger(text.mid(0, 2), hours) || !readInteger(text.mid(3, 2), minutes) ||
        !readInteger(text.mid(6, 2), seconds))
        return 0;
    return static_cast<int32_t>(hours * 3600 + minutes * 60 + seconds);
}

QString secondsToTimeText(int64_t seconds)
{
    const bool negative = seconds < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t from overflowing; 3725 gives 1
    // hour, 2 minutes and 5 seconds, "01:02:05".
    const uint64_t s = negative ? uint64_t(0) - uint64_t(seconds) : uint64_t(seconds);
    const uint64_t hours = s / 3600;
    const uint64_t minutes = (s - hours * 3600) / 60;
    const uint64_t rest = s % 60;
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

int32_t parseEncodedSeconds(const QString &text)
{
    static const QString timeKey = QStringLiteral("time=");
    const qsizetype p = text.indexOf(timeKey);
    const qsizetype q = text.indexOf(QStringLiteral("bitrate="));
    if (p < 0 || q < 0 || q <= p)
        return 0;
    const qsizetype start = p + timeKey.size();
    qsizetype end = start;
    // The scan for "." stops at "bitrate=": "time=12.34 bitrate=" reads "12", and a "." after
    // "bitrate=" is never seen.
    while (end < q && text[end] != u'.')
        ++end;
    if (end == q) {
        // No fraction before "bitrate=": read the word after "time=".
        end = start;
        // "time=45 bitrate=" reads "45".
        while (end < q && !isBlank(text[end]))
            ++end;
    }
    int64_t value = 0;
    if (!readInteger(text.mid(start, end - start), value))
        return 0;
    return static_cast<int32_t>(value);
}

QString commandLine(const intputrec &job)
{
    // The doubled blanks only shape this shown text; encoderArguments splits option texts at
    // blanks, where runs of blanks make no words.
    return quoteArg(job.encoderPath) + QStringLiteral(" -y ") + QStringLiteral(" -i ") +
           quoteArg(job.inputFile) + job.videoRateOpt + job.audioRateOpt + job.channelOpt +
           job.aspectOpt + job.sizeOpt + QStringLiteral(" ") + job.sampleRateOpt + job.profileOpts +
           QStringLiteral(" ") + quoteArg(job.outputFile);
}

QStringList splitOptionWords(const QString &text)
{
    QStringList words;
    QString word;
    bool inWord = false; // a word has begun (possibly empty, as in "")
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // A quote without its partner leaves the rest of the text, blanks included, in one
            // word.
            quoted = !quoted;
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            // A run of blanks adds nothing, since inWord is false after the first one.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QStringList encoderArguments(const intputrec &job)
{
    // The input and the output stay single arguments even when they hold blanks, so quoteArg is
    // not needed here.
    QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), job.inputFile};
    // Each option text is split on its own, so that the words of one text
    // never run into the next one's.
    for (const QString *option :
         {&job.videoRateOpt, &job.audioRateOpt, &job.channelOpt, &job.aspectOpt, &job.sizeOpt,
          &job.sampleRateOpt, &job.profileOpts})
        args << splitOptionWords(*option);
    args << job.outputFile;
    return args;
}
