#include "config/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IniWriteError::IniWriteError(const QString &fileName)
    : text_(QStringLiteral("Unable to write to %1").arg(fileName)), bytes_(text_.toUtf8())
{
}

int32_t iniParseInteger(const QString &text, int32_t defaultValue)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        if (digits.isEmpty())
            return defaultValue;
        uint64_t value = 0;
        for (const QChar c : digits) {
            const qsizetype digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
            if (digit < 0)
                return defaultValue;
            value = value * 16 + static_cast<uint64_t>(digit);
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return defaultValue;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9'))
            return defaultValue;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok, 10);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return defaultValue;
    return static_cast<int32_t>(value);
}

namespace {

// The stand-in of a byte that is not valid UTF-8.
constexpr char16_t escapeBase = 0xDC00;

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

QString iniDecode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            text += QChar(char16_t(lead));
            ++i;
            continue;
        }
        // The sequence's length, the lead's bits and the smallest code point
        // that needs this length (smaller ones are overlong forms).
        int length = 0;
        char32_t code = 0, smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        }
        bool valid = length > 0 && n - i >= length;
        for (int k = 1; valid && k < length; ++k) {
            valid = isContinuation(p[i + k]);
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        valid =
            valid && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            text += QChar(char16_t(escapeBase + lead));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        i += length;
    }
    return text;
}

QByteArray iniEncode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        } else if (c >= escapeBase + 0x80 && c <= escapeBase + 0xFF) {
            bytes += char(c - escapeBase);
            continue;
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            bytes += char(code);
        } else if (code < 0x800) {
            bytes += char(0xC0 | (code >> 6));
            bytes += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += char(0xE0 | (code >> 12));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        } else {
            bytes += char(0xF0 | (code >> 18));
            bytes += char(0x80 | ((code >> 12) & 0x3F));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

namespace {

// One line of the content: its text from `begin` to `end`, then its line
// end (LF or CR LF, none for a last line without one) up to `next`.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

QList<Line> splitLines(QByteArrayView content)
{
    QList<Line> lines;
    // A byte order mark, as some editors write, is kept but belongs to no line.
    qsizetype begin = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (begin < content.size()) {
        const qsizetype lf = content.indexOf('\n', begin);
        if (lf < 0) {
            lines.append({begin, content.size(), content.size()});
            break;
        }
        const qsizetype end = lf > begin && content[lf - 1] == '\r' ? lf - 1 : lf;
        lines.append({begin, end, lf + 1});
        begin = lf + 1;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The text without the blanks around it. Only ASCII blanks count, so every
// other byte of a value is kept.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

QByteArrayView textOf(QByteArrayView content, const Line &line)
{
    return content.sliced(line.begin, line.end - line.begin);
}

bool sameName(QByteArrayView stored, const QString &name)
{
    return iniDecode(stored).compare(name, Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QByteArrayView> sectionOf(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmed(t.sliced(1, close - 1));
}

// The key of a "key=value" line, or nullopt for a comment or a line without "=".
std::optional<QByteArrayView> keyOf(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.startsWith(';'))
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return trimmed(t.first(eq));
}

QString valueOf(QByteArrayView line)
{
    return iniDecode(trimmed(line.sliced(line.indexOf('=') + 1)));
}

// Index of the section's first header line, or -1.
qsizetype findSection(QByteArrayView content, const QList<Line> &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QByteArrayView> name = sectionOf(textOf(content, lines[i]));
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype sectionEnd(QByteArrayView content, const QList<Line> &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && !sectionOf(textOf(content, lines[i])))
        ++i;
    return i;
}

// Index of the key's line inside the section, or -1.
qsizetype findKey(QByteArrayView content, const QList<Line> &lines, const QString &section,
                  const QString &key)
{
    const qsizetype header = findSection(content, lines, section);
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(content, lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<QByteArrayView> name = keyOf(textOf(content, lines[i]));
        if (name && sameName(*name, key))
            return i;
    }
    return -1;
}

// The line end new lines take: the one of the file's first line.
QByteArray lineEndOf(const QList<Line> &lines)
{
    if (!lines.isEmpty() && lines.first().next - lines.first().end == 2)
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

} // namespace

std::optional<QString> iniLookup(QByteArrayView content, const QString &section, const QString &key)
{
    const QList<Line> lines = splitLines(content);
    const qsizetype at = findKey(content, lines, section, key);
    if (at < 0)
        return std::nullopt;
    return valueOf(textOf(content, lines[at]));
}

QByteArray iniAssign(const QByteArray &content, const QString &section, const QString &key,
                     const QString &value)
{
    const QList<Line> lines = splitLines(content);
    const QByteArray eol = lineEndOf(lines);

    // A value is one line of the file: line breaks inside it become blanks.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray entry = iniEncode(key) + '=' + iniEncode(oneLine);

    const qsizetype at = findKey(content, lines, section, key);
    if (at >= 0) {
        const Line &line = lines[at];
        if (valueOf(textOf(content, line)) == value)
            return content;
        // The line end stays as it was.
        return content.first(line.begin) + entry + content.sliced(line.end);
    }
    const qsizetype header = findSection(content, lines, section);
    if (header >= 0) {
        // After the section's last entry, before the blank lines that
        // separate it from the next section.
        qsizetype insertAt = sectionEnd(content, lines, header);
        while (insertAt > header + 1 && trimmed(textOf(content, lines[insertAt - 1])).isEmpty())
            --insertAt;
        if (insertAt < lines.size()) {
            const qsizetype offset = lines[insertAt].begin;
            return content.first(offset) + entry + eol + content.sliced(offset);
        }
    }
    // At the end of the file, after a line end for a last line without one.
    QByteArray result = content;
    if (!lines.isEmpty() && lines.last().next == lines.last().end)
        result += eol;
    if (header < 0)
        result += '[' + iniEncode(section) + ']' + eol;
    return result + entry + eol;
}

namespace {

// The file's content; empty when it does not exist (or the store names no
// file); nullopt when it exists but cannot be read.
std::optional<QByteArray> readContent(const QString &fileName)
{
    if (fileName.isEmpty())
        return QByteArray();
    QFile file(fileName);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> storedValue(const QString &fileName, const QString &section,
                                   const QString &key)
{
    const std::optional<QByteArray> content = readContent(fileName);
    if (!content)
        return std::nullopt;
    return iniLookup(*content, section, key);
}

// The file a write goes to: the target of a symbolic link, else the name.
QString writeTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

// True when the mode grants write permission to someone and this process
// may write the file or folder. The superuser passes every access() test,
// so the mode bits are looked at themselves.
bool mayWrite(const QByteArray &path, const struct stat &info, int access)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(path.constData(), access) == 0;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writes `bytes` to a new temporary file in `folder` and renames it over
// `path` once it is complete and flushed to disk. `old` is the stat of the
// file replaced, whose mode (and owner, where allowed) the new file takes;
// null when there is none.
bool replaceFile(const QByteArray &path, const QByteArray &folder, const QByteArray &base,
                 const QByteArray &bytes, const struct stat *old)
{
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/." + base + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        // O_EXCL: the temporary name never takes over a file that exists.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    if (old) {
        // The owner first: a change of owner clears the set-id bits that
        // the mode then restores. Only the superuser may give a file away,
        // so a failure here is no failure of the write.
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // The new file stays this process's own.
        }
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), path.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

} // namespace

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return storedValue(fileName_, section, key).value_or(defaultValue);
}

int32_t IniFile::readInteger(const QString &section, const QString &key, int32_t defaultValue) const
{
    const std::optional<QString> value = storedValue(fileName_, section, key);
    return value ? iniParseInteger(*value, defaultValue) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return storedValue(fileName_, section, key).has_value();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (fileName_.isEmpty())
        throw IniWriteError(fileName_);
    const QString target = writeTarget(fileName_);
    const QByteArray path = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());

    struct stat old = {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw IniWriteError(fileName_);
    if (exists && !S_ISREG(old.st_mode))
        throw IniWriteError(fileName_);
    // A file that exists but cannot be read is not replaced: its other
    // entries would be lost.
    std::optional<QByteArray> content = exists ? readContent(target) : QByteArray();
    if (!content)
        throw IniWriteError(fileName_);
    const QByteArray updated = iniAssign(*content, section, key, value);
    if (exists && updated == *content)
        return; // the file holds the value already
    // A read-only file is left alone, and so is a file in a read-only folder.
    struct stat folderInfo = {};
    if ((exists && !mayWrite(path, old, W_OK)) || ::stat(folder.constData(), &folderInfo) != 0 ||
        !S_ISDIR(folderInfo.st_mode) || !mayWrite(folder, folderInfo, W_OK | X_OK))
        throw IniWriteError(fileName_);
    if (!replaceFile(path, folder, QFile::encodeName(targetInfo.fileName()), updated,
                     exists ? &old : nullptr))
        throw IniWriteError(fileName_);
}

void IniFile::writeInteger(const QString &section, const QString &key, int32_t value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
