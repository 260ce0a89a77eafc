// The INI store of the settings file and the quality memory file.
//
// Form: a section starts with its name in square brackets on a line of its
// own; its entries follow, one "key=value" per line. Section and key names
// match without regard to letter case, and blanks inside a key ("video
// bitrate") are part of it. Nothing is cached: every read opens and parses
// the file afresh, and every write is stored in the file at once, through a
// temporary file that replaces the old one only when it has been written in
// full, so a crash or a full disk never leaves half a file behind.
//
// The store keeps what it does not own: a write changes the one line of its
// key (or adds it) and leaves every other byte of the file as it was, line
// ends included. Texts are UTF-8; a byte that is not part of valid UTF-8 (a
// Latin-1 folder name, say) is read as one stand-in character and written
// back as the same byte, so a value read and written again is unchanged.
// Values are never cut, whatever their length.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <optional>

// A write that could not be stored. Its text is "Unable to write to %s"
// with the file's name in place of "%s".
class IniWriteError : public std::exception
{
public:
    explicit IniWriteError(const QString &fileName);
    const QString &text() const { return text_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    QString text_;
    QByteArray bytes_;
};

// Reads an integer as the store does: decimal with an optional sign, or
// hexadecimal after "0x"/"0X" (up to 32 bits, taken as a signed number);
// blanks around it are ignored. Anything else, and a decimal number outside
// 32 bits, gives `defaultValue`.
int32_t iniParseInteger(const QString &text, int32_t defaultValue);

// Bytes of the file to text: UTF-8, where every byte that does not belong to
// a valid UTF-8 sequence (overlong forms and encoded surrogates included)
// becomes the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF).
QString iniDecode(QByteArrayView bytes);
// Text to bytes of the file, the inverse of iniDecode: the stand-ins U+DC80
// to U+DCFF become their byte again; any other lone surrogate becomes U+FFFD.
// iniEncode(iniDecode(b)) == b for all bytes b.
QByteArray iniEncode(QStringView text);

// The rules of the store over a file's content, without the file.
//
// The value of the key in the section, with the blanks around it dropped;
// nullopt when the section or the key is missing. The first section of that
// name counts, and within it the first line of the key.
std::optional<QString> iniLookup(QByteArrayView content, const QString &section,
                                 const QString &key);
// `content` with the key set to `value`: the key's line is rewritten as
// "key=value" (line breaks inside the value become blanks), or added after
// the section's last entry, or added with a new section at the end of the
// file. Every other line keeps its bytes and its line end; a new line takes
// the file's line end (CR LF when its first line ends so, else LF). When the
// key already holds `value`, the content comes back unchanged.
QByteArray iniAssign(const QByteArray &content, const QString &section, const QString &key,
                     const QString &value);

class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &fileName) : fileName_(fileName) {}

    // The file's full name; empty for a store that names no file, whose reads
    // give the defaults and whose writes fail.
    const QString &fileName() const { return fileName_; }

    // A missing or unreadable file, section or key gives the default.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int32_t readInteger(const QString &section, const QString &key, int32_t defaultValue) const;
    // A flag: any integer other than 0 reads true; a non-integer gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // True when the file holds the key in the section.
    bool valueExists(const QString &section, const QString &key) const;

    // Each write replaces the key's value (adding the key, and its section,
    // when missing) and stores the file at once; a key that already holds the
    // value leaves the file untouched. The file keeps its permissions (and
    // its owner where this process may set it); a symbolic link keeps
    // pointing to the file, which is written in its place.
    //
    // Throws IniWriteError, and leaves the file as it was, when the file
    // cannot be stored: among others when it exists but cannot be read (its
    // other entries would be lost), is no regular file, or is read-only,
    // that is, its mode grants no write permission to anyone or this process
    // may not write it; the same holds for a folder whose mode grants no
    // write permission. Mode bits count even for the superuser, who could
    // otherwise replace a file its owner made read-only.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int32_t value);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    QString fileName_;
};
