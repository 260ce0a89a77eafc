#include "dvd/ifo/reference.h"

#include <charconv>

namespace dvd {
namespace {

constexpr std::string_view kPrefix = "vts://";
constexpr std::string_view kVideoTs = "video_ts";

// ASCII-only lowercasing, so matching does not depend on the locale.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Case-insensitive match at position at; false when too few characters remain there.
bool videoTsAt(std::string_view path, std::size_t at)
{
    if (at + kVideoTs.size() > path.size())
        return false;
    for (std::size_t i = 0; i < kVideoTs.size(); ++i)
        if (lower(path[at + i]) != kVideoTs[i])
            return false;
    return true;
}

// Where the root ends: the first folder named "video_ts", else the first
// "video_ts" at all; npos when there is none.
std::size_t videoTsPosition(std::string_view path)
{
    // The first match of any kind is kept as a fallback; e.g. in /a/myvideo_ts_x/VIDEO_TS the
    // second match, a whole folder name, is returned.
    std::size_t first = std::string_view::npos;
    for (std::size_t at = 0; at + kVideoTs.size() <= path.size(); ++at) {
        if (!videoTsAt(path, at))
            continue;
        if (first == std::string_view::npos)
            first = at;
        const std::size_t after = at + kVideoTs.size();
        const bool startsFolder = at == 0 || path[at - 1] == '/';
        const bool endsFolder = after == path.size() || path[after] == '/';
        if (startsFolder && endsFolder)
            return at;
    }
    return first;
}

bool fail(std::string *why, const std::string &text)
{
    if (why)
        *why = text;
    return false;
}

// Only a whole decimal number is accepted; from_chars refuses whitespace, a plus sign and overflow
// but accepts a leading minus, which resolveVtsReference refuses later.
std::optional<int64_t> readSector(std::string_view text)
{
    int64_t value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string writeVtsReference(std::string_view ifoPath, int64_t start, int64_t end,
                              std::string_view audio, std::string_view subtitle)
{
    // The title set digits are characters 4-5 of the file name, e.g. VTS_03_0.IFO gives 03; a name
    // of four characters or fewer gives an empty field.
    const std::size_t slash = ifoPath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? ifoPath : ifoPath.substr(slash + 1);
    const std::string_view titleSet = name.size() > 4 ? name.substr(4, 2) : std::string_view();
    const std::size_t at = videoTsPosition(ifoPath);
    // The root is everything before the slash that precedes video_ts; no match, or one at position
    // 0, gives an empty root, e.g. /media/disc/VIDEO_TS/VTS_01_0.IFO gives /media/disc.
    const std::string_view root =
        at == std::string_view::npos || at == 0 ? std::string_view() : ifoPath.substr(0, at - 1);
    std::string text(kPrefix);
    text += titleSet;
    text += '*' + std::to_string(start) + '*' + std::to_string(end) + '*';
    text += audio;
    text += '*';
    text += subtitle;
    text += "*/";
    text += root;
    return text;
}

std::optional<VtsReference> readVtsReference(std::string_view text, std::string *why)
{
    const std::string layout = "not a DVD reference (vts://TT*START*END*AUDIO*SUB*/ROOT)";
    if (!text.starts_with(kPrefix)) {
        fail(why, layout);
        return std::nullopt;
    }
    std::string_view rest = text.substr(kPrefix.size());
    // Exactly five fields, each ended by a star; what remains must start with the slash before the
    // root, so a root may itself contain stars.
    std::string_view fields[5];
    for (std::string_view &field : fields) {
        const std::size_t star = rest.find('*');
        if (star == std::string_view::npos) {
            fail(why, layout);
            return std::nullopt;
        }
        field = rest.substr(0, star);
        rest.remove_prefix(star + 1);
    }
    if (!rest.starts_with('/')) {
        fail(why, layout);
        return std::nullopt;
    }
    VtsReference reference;
    // Only the sector fields are checked here; the others are kept as text for
    // resolveVtsReference.
    reference.titleSet = std::string(fields[0]);
    const auto start = readSector(fields[1]);
    const auto end = readSector(fields[2]);
    if (!start || !end) {
        fail(why, "the sectors \"" + std::string(fields[1]) + "\" and \"" + std::string(fields[2]) +
                      "\" are not whole numbers");
        return std::nullopt;
    }
    reference.start = *start;
    reference.end = *end;
    reference.audio = std::string(fields[3]);
    reference.subtitle = std::string(fields[4]);
    // Only the separating slash is dropped; an empty root passes here and is refused when
    // resolving.
    reference.root = std::string(rest.substr(1));
    return reference;
}

std::optional<int> readStreamCode(std::string_view code)
{
    // 0 means no stream chosen; otherwise 0x or 0X with one or two hex digits and a value of at
    // least 0x20, e.g. 0x80 gives 128 while 0x1f is refused.
    if (code == "0")
        return 0;
    if (code.size() < 3 || code.size() > 4 || code[0] != '0' || lower(code[1]) != 'x')
        return std::nullopt;
    int value = 0;
    const auto [end, error] =
        std::from_chars(code.data() + 2, code.data() + code.size(), value, 16);
    if (error != std::errc() || end != code.data() + code.size() || value < 0x20)
        return std::nullopt;
    return value;
}

std::optional<DvdInput> resolveVtsReference(const VtsReference &reference, std::string *why,
                                            Logger logger)
{
    // A number of 0 from titleSetOfFileName is taken as no title set; the length check keeps the
    // field to two characters.
    const int number = titleSetOfFileName("VTS_" + reference.titleSet);
    if (reference.titleSet.size() != 2 || number == 0) {
        fail(why, "\"" + reference.titleSet + "\" is not a title set number (01 to 99)");
        return std::nullopt;
    }
    if (reference.root.empty()) {
        fail(why, "the reference names no DVD folder");
        return std::nullopt;
    }
    if (reference.start < 0 || reference.end < 0) {
        fail(why, "sector numbers cannot be negative");
        return std::nullopt;
    }
    if (reference.start > reference.end) {
        fail(why, "the start sector " + std::to_string(reference.start) +
                      " lies after the end sector " + std::to_string(reference.end));
        return std::nullopt;
    }
    const auto audioCode = readStreamCode(reference.audio);
    // Audio codes must be at least 0x80 and subtitle codes at most 0x3f (at least 0x20 from
    // readStreamCode); 0 passes for both.
    if (!audioCode || (*audioCode != 0 && *audioCode < 0x80)) {
        fail(why, "\"" + reference.audio + "\" is not an audio stream code");
        return std::nullopt;
    }
    const auto subtitleCode = readStreamCode(reference.subtitle);
    if (!subtitleCode || (*subtitleCode != 0 && *subtitleCode > 0x3f)) {
        fail(why, "\"" + reference.subtitle + "\" is not a subtitle stream code");
        return std::nullopt;
    }

    std::string error;
    // The inner error text is dropped in favour of a message naming the root.
    const auto disc = Disc::open(reference.root, &error, logger);
    if (!disc) {
        fail(why, "no DVD folder at " + reference.root);
        return std::nullopt;
    }
    auto titleSet = disc->titleSet(number, &error);
    if (!titleSet) {
        fail(why, "title set " + reference.titleSet + " cannot be read under " + reference.root);
        return std::nullopt;
    }
    const auto vobs = disc->titleVobs(number, &error);
    // Title VOBs that cannot be opened count as zero sectors, so every range fails the check
    // below.
    const uint32_t sectors = vobs ? vobs->sectorCount() : 0;
    if (static_cast<uint64_t>(reference.end) >= sectors) {
        fail(why, "sectors " + std::to_string(reference.start) + ".." +
                      std::to_string(reference.end) + " lie beyond the " + std::to_string(sectors) +
                      " sectors of title set " + reference.titleSet);
        return std::nullopt;
    }

    DvdInput input;
    input.folder = disc->folder();
    input.firstSector = static_cast<uint32_t>(reference.start);
    input.lastSector = static_cast<uint32_t>(reference.end);
    // Code 0 takes the first audio stream; with none, input.audio stays empty and the reference
    // still resolves.
    if (*audioCode == 0) {
        if (!titleSet->audio.empty())
            input.audio = titleSet->audio.front();
    } else {
        // Should two streams share the code, the last one is kept.
        for (const AudioStream &audio : titleSet->audio)
            if (audio.streamId == *audioCode)
                input.audio = audio;
        if (!input.audio) {
            fail(why,
                 "title set " + reference.titleSet + " has no audio stream " + reference.audio);
            return std::nullopt;
        }
    }
    if (*subtitleCode != 0) {
        for (const SubpictureStream &subpicture : titleSet->subpictures)
            if (subpicture.streamId == *subtitleCode)
                input.subpictureId = subpicture.streamId;
        if (input.subpictureId == 0) {
            fail(why, "title set " + reference.titleSet + " has no subtitle stream " +
                          reference.subtitle);
            return std::nullopt;
        }
    }
    // The palette comes from the first chain with a cell holding the start sector (both bounds
    // inclusive), else from the first chain; with no chains it stays as DvdInput starts it.
    const ProgramChain *playing = nullptr;
    for (const ProgramChain &chain : titleSet->chains) {
        for (const Cell &cell : chain.cells)
            if (cell.firstSector <= input.firstSector && input.firstSector <= cell.lastSector) {
                playing = &chain;
                break;
            }
        if (playing)
            break;
    }
    if (!playing && !titleSet->chains.empty())
        playing = &titleSet->chains.front();
    if (playing)
        input.palette = playing->palette;
    // Moved last, because playing points into the title set's chains and must no longer be used
    // afterwards.
    input.titleSet = std::move(*titleSet);
    return input;
}

} // namespace dvd
