/*
 * Tests the INI store at two levels. One level is the text functions iniParseInteger, iniDecode,
 * iniEncode, iniAssign and iniLookup. The other is IniFile, whose writes start from the file as it
 * currently is on disk. The tests check that reads fall back to defaults and that names match
 * regardless of case. They also check that each write reaches the disk at once with no temporary
 * file left, that any bytes survive a read and write unchanged, and that a failed write throws
 * IniWriteError while leaving the file, its mode, owner and link as they were.
 */
#include "config/ini.h"

#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Truncates the file and writes it whole; an assertion that fails here ends only this helper, not
// the calling test.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(IniIntegers, ParseLikeTheStore)
{
    // Each case gives a text and the value it parses to with default 77. Decimal is accepted with
    // an optional sign and surrounding spaces; 0x/0X hex of at most 32 bits is read as signed, so
    // 0xFFFFFFFF is -1. Values out of range, a sign before hex, trailing junk, fractions and empty
    // text all give the default.
    struct Case {
        const char *text;
        int32_t expected; // with default 77
    } cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"+5", 5},
        {"-7", -7},
        {"0", 0},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", 77},
        {"0x1A", 26},
        {"0X1a", 26},
        {"0xff", 255},
        {"0x0", 0},
        {"0xFFFFFFFF", -1},
        {"0x100000000", 77},
        {"0x", 77},
        {"0xG1", 77},
        {"0x 1", 77},
        {"0x-1", 77},
        {"-0x10", 77},
        {"12abc", 77},
        {"1.5", 77},
        {"1e3", 77},
        {"", 77},
        {"-", 77},
        {"abc", 77},
        {"$1A", 77},
    };
    for (const Case &c : cases)
        EXPECT_EQ(iniParseInteger(QString::fromLatin1(c.text), 77), c.expected) << c.text;
}

TEST(IniFileRead, ValuesKeysAndDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tool.ini"));
    const QByteArray longValue(3000, 'a');
    // The file mixes CR LF and LF lines and holds a comment, a blank line, padded keys and values,
    // a 3000-byte value and a line without '='.
    put(path, "; a comment\r\n"
              "[output]\r\n"
              "path=/home/u/My Videos/\r\n"
              "\r\n"
              "[1]\n"
              "size=3\n"
              "video bitrate=0x10\n"
              "  audio bitrate  =  4  \n"
              "Channel=Stereo\n"
              "[flags]\n"
              "on=1\n"
              "off=0\n"
              "other=-3\n"
              "word=yes\n"
              "hex=0x0\n"
              "[long]\n"
              "text=" +
                  longValue +
                  "\n"
                  "[2]\n"
                  "size=9\n"
                  "junk line without equals\n");
    IniFile ini(path);

    // Each case gives a section, a key and its readInteger result with default -5. "0x10" reads as
    // 16 and the padded "  audio bitrate  =  4  " as 4, while a value that is not a number, such
    // as "Stereo" or the path, gives the default.
    struct IntCase {
        const char *section, *key;
        int32_t expected; // default -5
    } ints[] = {
        {"1", "size", 3},          {"1", "video bitrate", 16},
        {"1", "audio bitrate", 4}, {"1", "Channel", -5}, // not an integer
        {"1", "channel", -5},                            // names match without regard to case
        {"1", "SIZE", 3},          {"2", "size", 9},     // the section's own key, not section 1's
        {"3", "size", -5},                               // missing section
        {"1", "missing", -5},                            // missing key
        {"1", "video", -5},                              // a key is matched whole
        {"output", "path", -5},
    };
    for (const IntCase &c : ints)
        EXPECT_EQ(ini.readInteger(QString::fromLatin1(c.section), QString::fromLatin1(c.key), -5),
                  c.expected)
            << c.section << "/" << c.key;

    // readBool follows the integer rules: any nonzero integer, -3 included, is true and "0x0" is
    // false. A word that is not a number, or a missing key, gives the default.
    struct BoolCase {
        const char *key;
        bool defaultValue, expected;
    } flags[] = {
        {"on", false, true},  {"off", true, false},   {"other", false, true},
        {"word", true, true}, {"word", false, false}, {"hex", true, false},
        {"none", true, true}, {"none", false, false},
    };
    for (const BoolCase &c : flags)
        EXPECT_EQ(ini.readBool(QStringLiteral("flags"), QString::fromLatin1(c.key), c.defaultValue),
                  c.expected)
            << c.key;

    EXPECT_EQ(ini.readString(QStringLiteral("output"), QStringLiteral("path"), QString()),
              QStringLiteral("/home/u/My Videos/"));
    EXPECT_EQ(ini.readString(QStringLiteral("1"), QStringLiteral("Channel"), QString()),
              QStringLiteral("Stereo"));
    // A long value is read whole.
    const QString text = ini.readString(QStringLiteral("long"), QStringLiteral("text"), QString());
    EXPECT_EQ(text, QString(3000, QLatin1Char('a')));
    EXPECT_EQ(ini.readString(QStringLiteral("long"), QStringLiteral("none"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("1"), QStringLiteral("video bitrate")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("1"), QStringLiteral("none")));

    // A file that does not exist, and a store that names no file.
    const IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    // A missing file reads like an empty one, so every call returns its default.
    EXPECT_EQ(missing.readInteger(QStringLiteral("1"), QStringLiteral("size"), 4), 4);
    EXPECT_EQ(missing.readString(QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_TRUE(missing.readBool(QStringLiteral("plane"), QStringLiteral("video"), true));
    // A default-constructed IniFile names no file and also returns defaults.
    EXPECT_EQ(IniFile().readInteger(QStringLiteral("1"), QStringLiteral("size"), 2), 2);
}

TEST(IniFileWrite, StoresEveryWriteAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pro tool 2.ini"));
    IniFile ini(path);

    // The first write creates the file, with LF line ends.
    ini.writeInteger(QStringLiteral("1"), QStringLiteral("size"), 2);
    EXPECT_EQ(contents(path), QByteArray("[1]\nsize=2\n"));
    ini.writeInteger(QStringLiteral("1"), QStringLiteral("video bitrate"), -1);
    ini.writeInteger(QStringLiteral("17"), QStringLiteral("audio bitrate"), 3);
    ini.writeBool(QStringLiteral("plane"), QStringLiteral("video"), false);
    ini.writeBool(QStringLiteral("plane"), QStringLiteral("audio"), true);
    // New sections are appended in the order of their first write.
    EXPECT_EQ(contents(path), QByteArray("[1]\nsize=2\nvideo bitrate=-1\n"
                                         "[17]\naudio bitrate=3\n"
                                         "[plane]\nvideo=0\naudio=1\n"));
    // A second store on the same file sees every write: nothing is buffered.
    const IniFile other(path);
    EXPECT_EQ(other.readInteger(QStringLiteral("1"), QStringLiteral("video bitrate"), 9), -1);
    EXPECT_FALSE(other.readBool(QStringLiteral("plane"), QStringLiteral("video"), true));

    // Replacing a value keeps the other lines and their order; a new key
    // joins its section after its last entry, before the blank lines.
    put(path, "; kept\n[1]\nsize=2\n\n[2]\nCHANNEL=0\n");
    // The file was rewritten behind ini's back, and these writes start from that new content, so
    // the comment survives. In [2], the stored "CHANNEL=0" line is rewritten with the key spelled
    // as in the call.
    ini.writeInteger(QStringLiteral("1"), QStringLiteral("Channel"), 1);
    ini.writeInteger(QStringLiteral("2"), QStringLiteral("Channel"), 1);
    // A section not yet in the file is added at the end, and é is stored as the UTF-8 bytes C3 A9.
    ini.writeString(QStringLiteral("output"), QStringLiteral("path"),
                    QStringLiteral("/home/u/Vidéos/"));
    EXPECT_EQ(contents(path), QByteArray("; kept\n[1]\nsize=2\nChannel=1\n\n[2]\nChannel=1\n"
                                         "[output]\npath=/home/u/Vid\xc3\xa9os/\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("output"), QStringLiteral("path"), QString()),
              QStringLiteral("/home/u/Vidéos/"));

    // A value stays one line of the file.
    ini.writeString(QStringLiteral("output"), QStringLiteral("path"), QStringLiteral("a\nb=c"));
    // The line break became a space, so "b=c" did not start a key of its own.
    EXPECT_EQ(ini.readString(QStringLiteral("output"), QStringLiteral("path"), QString()),
              QStringLiteral("a b=c"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("output"), QStringLiteral("b")));

    // Only the file remains: the temporary file has replaced it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral("pro tool 2.ini")));
}

TEST(IniFileWrite, AnUnwritablePlaceRaisesUnableToWrite)
{
    QTemporaryDir dir;
    // A "folder" that is a plain file: nothing can be created in it.
    put(dir.filePath(QStringLiteral("plain")), "x");
    // A read-only folder holding a settings file.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    put(locked + QStringLiteral("/tool.ini"), "[profiles]\nselcetindex=4\n");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A read-only file in a writable folder.
    const QString readOnly = dir.filePath(QStringLiteral("ro.ini"));
    put(readOnly, "[profiles]\nselcetindex=4\n");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));

    // Modes bind the superuser too: the tests run as root in CI.
    const QString paths[] = {
        dir.filePath(QStringLiteral("plain/tool.ini")),
        dir.filePath(QStringLiteral("no such folder/tool.ini")),
        locked + QStringLiteral("/tool.ini"),
        readOnly,
        QString(),
    };
    // Each case reads its bytes before the write. Unreadable or missing files give empty arrays
    // both times, so the comparison still holds for them.
    for (const QString &path : paths) {
        const QByteArray before = contents(path);
        IniFile ini(path);
        try {
            ini.writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 7);
            // Reached only when writeInteger returns without throwing.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const IniWriteError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Unable to write to ") + path);
            // what() carries the same message as text(), as std::string bytes.
            EXPECT_STREQ(e.what(), ("Unable to write to " + path.toStdString()).c_str());
        }
        EXPECT_EQ(contents(path), before) << path.toStdString();
    }
    // No temporary file was left behind in the locked folder.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral("tool.ini")));
    // Write permission is given back so that QTemporaryDir can remove the folder.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

namespace {

// Holds a file's permission bits, owner, group and inode; masking with 07777 drops the file-type
// bits. An unchanged inode after a write shows the file was not replaced. Every field stays 0 when
// stat fails.
struct FileMode {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t inode = 0;
};

FileMode modeOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_mode & 07777, info.st_uid, info.st_gid, info.st_ino};
}

// A text of the given UTF-16 units, lone surrogates included.
QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    // Each code goes in as one QChar, so unpaired surrogates are kept as they are.
    for (const char16_t c : codes)
        text += QChar(c);
    return text;
}

void setMode(const QString &path, mode_t mode)
{
    // Sets the exact octal mode given, 0000 and 0200 included.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

TEST(IniText, BytesThatAreNotUtf8SurviveAsStandIns)
{
    // Each case pairs bytes with their decoded text. Valid UTF-8 decodes as usual, and each byte
    // outside a valid sequence becomes the unit 0xDC00 plus that byte, so 0xE9 becomes U+DCE9.
    // Overlong forms, encoded surrogates, cut-short sequences and code points above U+10FFFF are
    // all taken byte by byte. A NUL byte stays U+0000.
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"Vid\xc3\xa9os", QStringLiteral("Vidéos")},
        {"Vid\xe9os", QStringLiteral("Vid") + QChar(0xDCE9) + QStringLiteral("os")}, // Latin-1
        {"\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")},                 // a pair
        {"\xc0\xaf", units({0xDCC0, 0xDCAF})},                                       // overlong
        {"\xed\xa0\x80", units({0xDCED, 0xDCA0, 0xDC80})},                           // surrogate
        {"\xe2\x82", units({0xDCE2, 0xDC82})},                                       // cut short
        {"\xf4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})}, // above U+10FFFF
        {QByteArray("a\0b", 3), units({u'a', 0, u'b'})},
    };
    for (const Case &c : cases) {
        // Both directions are checked, so encoding the decoded text has to give back the exact
        // bytes.
        EXPECT_EQ(iniDecode(c.bytes), c.text) << c.bytes.toHex().toStdString();
        EXPECT_EQ(iniEncode(c.text), c.bytes) << c.bytes.toHex().toStdString();
    }
    // A lone surrogate that stands for no byte is written as U+FFFD.
    EXPECT_EQ(iniEncode(units({0xD800, u'a', 0xDC10})), QByteArray("\xef\xbf\xbd"
                                                                   "a\xef\xbf\xbd"));

    // Any bytes come back unchanged: random strings weighted towards the
    // bytes that start and continue UTF-8 sequences.
    QRandomGenerator random(15);
    // The alphabet mixes 'a', NUL, 0x7F and 0xFF with bytes that lead or continue multi-byte
    // sequences. The fixed seed above makes the 5000 strings the same on every run.
    const unsigned char alphabet[] = {'a',  0x00, 0x7f, 0x80, 0xbf, 0xc0, 0xc2, 0xdf, 0xe0,
                                      0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff, 0xa0, 0x9f, 0x90};
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 11, so the empty string is among them.
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i)
            bytes += char(alphabet[random.bounded(int(sizeof alphabet))]);
        // The test stops at the first string that does not round-trip and prints it in hex.
        ASSERT_EQ(iniEncode(iniDecode(bytes)), bytes) << bytes.toHex().toStdString();
    }
}

TEST(IniText, AWriteChangesOnlyItsOwnLine)
{
    const QByteArray latin1Path = "/home/u/Vid\xe9os/\xff\xfe dir/";
    // Each case gives the file bytes before iniAssign, the section, key and value to set, and the
    // exact bytes expected; a null value means the decoded latin1Path is written.
    struct Case {
        const char *what;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        {"CR LF lines, Latin-1 and unknown lines kept",
         "; caf\xe9 \xff\r\n[output]\r\npath=" + latin1Path +
             "\r\n\r\n[other]\r\n  Key = v a l  \r\njunk \x80 line\r\n",
         "output", "path", "/x/",
         "; caf\xe9 \xff\r\n[output]\r\npath=/x/\r\n\r\n[other]\r\n  Key = v a l  \r\n"
         "junk \x80 line\r\n"},
        {"a new key takes the file's CR LF", "[profiles]\r\nselcetindex=1\r\n\r\n[plane]\r\n",
         "profiles", "FinishSelcet", "2",
         "[profiles]\r\nselcetindex=1\r\nFinishSelcet=2\r\n\r\n[plane]\r\n"},
        {"a last line without its line end", "[plane]\nvideo=1", "plane", "audio", "0",
         "[plane]\nvideo=1\naudio=0\n"},
        {"a new section after a last line without its line end", "; only a comment", "plane",
         "audio", "0", "; only a comment\n[plane]\naudio=0\n"},
        {"a value that is already stored", "[1]\r\n  SIZE =  3 \r\n", "1", "size", "3",
         "[1]\r\n  SIZE =  3 \r\n"},
        {"a byte order mark", "\xef\xbb\xbf[output]\npath=/a/\n", "output", "path", "/b/",
         "\xef\xbb\xbf[output]\npath=/b/\n"},
        {"a Latin-1 value written", "[output]\npath=/a/\n", "output", "path", nullptr,
         "[output]\npath=" + latin1Path + "\n"},
    };
    for (const Case &c : cases) {
        // Decoding latin1Path turns its 0xE9, 0xFF and 0xFE bytes into surrogate units, which
        // iniAssign must write back as the same raw bytes.
        const QString value = c.value ? QString::fromUtf8(c.value) : iniDecode(latin1Path);
        // iniAssign works on raw bytes and touches only the target line. Other lines keep their CR
        // LF ends, Latin-1 bytes and unknown content, and a new key copies the file's line end. A
        // missing final line end is added before new text. An equal value leaves the line's
        // spacing and case untouched, and a leading byte order mark stays.
        EXPECT_EQ(
            iniAssign(c.before, QString::fromLatin1(c.section), QString::fromLatin1(c.key), value),
            c.after)
            << c.what;
        // Reading the result back gives the value that was set.
        EXPECT_EQ(iniLookup(c.after, QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  value)
            << c.what;
    }
}

TEST(IniFileWrite, LoadAndSaveKeepEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipforge.ini"));
    const QByteArray longPath = "/media/" + QByteArray(3000, 'd') + "/";
    // A hand-written file with CR LF ends, Latin-1 bytes in a comment and in the path, and an
    // unknown section holding bytes that are not UTF-8.
    const QByteArray original = "; written by hand \xe0 la main\r\n"
                                "[output]\r\n"
                                "path=/home/u/Vid\xe9os/\r\n"
                                "\r\n"
                                "[unknown]\r\n"
                                "what=\xff\xfe\xfd\r\n"
                                "[profiles]\r\n"
                                "selcetindex=3\r\n";
    put(path, original);
    IniFile ini(path);

    // Read and written back as the program does at start and close.
    const QString folder = ini.readString(QStringLiteral("output"), QStringLiteral("path"), {});
    // The path read back encodes to exactly the original Latin-1 bytes.
    EXPECT_EQ(iniEncode(folder), QByteArray("/home/u/Vid\xe9os/"));
    ini.writeString(QStringLiteral("output"), QStringLiteral("path"), folder);
    // Writing back the value just read (3) must not change a single byte of the file, CR LF ends
    // included.
    ini.writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"),
                     ini.readInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 1));
    EXPECT_EQ(contents(path), original);

    // A path of 3,000 characters is neither cut on write nor on read.
    ini.writeString(QStringLiteral("output"), QStringLiteral("path"),
                    QString::fromLatin1(longPath));
    // Only the path's bytes change; every other line stays as written.
    QByteArray expected = original;
    expected.replace("/home/u/Vid\xe9os/", longPath);
    EXPECT_EQ(contents(path), expected);
    EXPECT_EQ(ini.readString(QStringLiteral("output"), QStringLiteral("path"), {}),
              QString::fromLatin1(longPath));
}

TEST(IniFileWrite, ModesOwnersAndLinksAreKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipforge.ini"));
    const QByteArray before = "[profiles]\nselcetindex=4\n";

    // A read-only file is never replaced, not even by the superuser, and
    // neither is a file with no write permission for anyone.
    for (const mode_t mode : {0444, 0400, 0000, 0555}) {
        put(path, before);
        setMode(path, mode);
        const FileMode old = modeOf(path);
        IniFile ini(path);
        // The write throws IniWriteError, and the unchanged inode and mode show the file was
        // neither replaced nor altered.
        EXPECT_THROW(ini.writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 7),
                     IniWriteError)
            << std::oct << mode;
        EXPECT_EQ(modeOf(path).inode, old.inode) << std::oct << mode;
        EXPECT_EQ(modeOf(path).mode, mode) << std::oct << mode;
        // Mode 0600 is set again so that contents() can read the file and the next round can
        // overwrite it.
        setMode(path, 0600);
        EXPECT_EQ(contents(path), before) << std::oct << mode;
        QFile::remove(path);
    }

    // A writable file is replaced by a new one with its mode.
    for (const mode_t mode : {0600, 0640, 0664, 0604, 0200}) {
        put(path, before);
        setMode(path, mode);
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 7);
        // The new file gets the old file's mode, even the write-only 0200.
        EXPECT_EQ(modeOf(path).mode, mode) << std::oct << mode;
        // The mode goes back to 0600 so the content can be read, since 0200 has no read bit.
        setMode(path, 0600);
        EXPECT_EQ(contents(path), QByteArray("[profiles]\nselcetindex=7\n")) << std::oct << mode;
        QFile::remove(path);
    }

    // A read-only file that already holds the value stays as it is.
    put(path, before);
    setMode(path, 0444);
    const ino_t inode = modeOf(path).inode;
    // Writing the value already stored (4) neither throws nor replaces the read-only file: its
    // inode stays the same.
    IniFile(path).writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 4);
    EXPECT_EQ(modeOf(path).inode, inode);
    setMode(path, 0600);
    QFile::remove(path);

    // The superuser gives the new file the old one's owner.
    if (::geteuid() == 0) {
        // Only the superuser may chown; the replacement has to keep the uid and gid set here.
        put(path, before);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
        IniFile(path).writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 7);
        EXPECT_EQ(modeOf(path).uid, 4321u);
        EXPECT_EQ(modeOf(path).gid, 4322u);
        EXPECT_EQ(contents(path), QByteArray("[profiles]\nselcetindex=7\n"));
        QFile::remove(path);
    }

    // A symbolic link keeps pointing to the file, which gets the value.
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    put(real, before);
    ASSERT_TRUE(QFile::link(real, path));
    // Writing through the link changes its target. The link stays a link, real.ini gets the value,
    // and the folder lists only these two names, with no temporary file.
    IniFile(path).writeInteger(QStringLiteral("profiles"), QStringLiteral("selcetindex"), 7);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contents(real), QByteArray("[profiles]\nselcetindex=7\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("clipforge.ini"), QStringLiteral("real.ini")}));
}
