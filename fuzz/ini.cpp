// The INI store's rules over a file's content: the text codec, lookups and
// assignments. Input: a choice of section and key among the program's own,
// a value, then the file's content.
//
// Properties: the codec gives back every byte; a written value reads back
// (line breaks as blanks, blanks around it dropped); every other key of the
// program reads as before; writing again, or writing back what was read,
// changes nothing.
#include "config/ini.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <optional>

namespace {

struct Name {
    const char *section, *key;
};

// The settings file's keys and some of the quality memory's.
constexpr std::array names = {
    Name{"output", "path"},          Name{"profiles", "selcetindex"},
    Name{"profiles", "selcetsubindex"}, Name{"profiles", "FinishSelcet"},
    Name{"plane", "video"},          Name{"plane", "audio"},
    Name{"1", "size"},               Name{"1", "video bitrate"},
    Name{"1", "audio bitrate"},      Name{"1", "Channel"},
    Name{"17", "audio bitrate"},     Name{"131", "Channel"},
};

bool isAsciiBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// What a read gives back for a written value.
QString asRead(QString value)
{
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype from = 0, to = value.size();
    while (from < to && isAsciiBlank(value[from]))
        ++from;
    while (to > from && isAsciiBlank(value[to - 1]))
        --to;
    return value.sliced(from, to - from);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const Name name = names[input.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
    const QString section = QString::fromLatin1(name.section);
    const QString key = QString::fromLatin1(name.key);
    const std::string valueBytes = input.ConsumeRandomLengthString(300);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray content(rest.data(), qsizetype(rest.size()));

    FUZZ_CHECK(iniEncode(iniDecode(content)) == content);
    const QByteArray valueRaw(valueBytes.data(), qsizetype(valueBytes.size()));
    const QString value = iniDecode(valueRaw);
    FUZZ_CHECK(iniEncode(value) == valueRaw);

    std::array<std::optional<QString>, names.size()> before;
    for (size_t i = 0; i < names.size(); ++i) {
        before[i] = iniLookup(content, QString::fromLatin1(names[i].section),
                              QString::fromLatin1(names[i].key));
        if (before[i])
            iniParseInteger(*before[i], 0);
    }

    const QByteArray updated = iniAssign(content, section, key, value);
    FUZZ_CHECK(iniLookup(updated, section, key) == asRead(value));
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].section == name.section && names[i].key == name.key)
            continue;
        FUZZ_CHECK(iniLookup(updated, QString::fromLatin1(names[i].section),
                             QString::fromLatin1(names[i].key)) == before[i]);
    }
    FUZZ_CHECK(iniAssign(updated, section, key, value) == updated);

    const std::optional<QString> read = iniLookup(content, section, key);
    if (read)
        FUZZ_CHECK(iniAssign(content, section, key, *read) == content);
    return 0;
}
