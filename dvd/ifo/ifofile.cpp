/*
 * Parses a title set's IFO bytes into a TitleSet. It first checks the identifier and that the
 * whole attribute table is present, then reads the video attributes, the audio and subpicture
 * counts and the program chain table, whose chains readChain decodes together with their cells.
 * Every read goes through Bytes, and each offset taken from the file is checked with has() before
 * use, so a bad offset ends in an error message instead of a read past the end. Stream ids are
 * derived from the first chain's control words, so the chains must be read before the streams.
 */
#include "dvd/ifo/ifofile.h"

#include <cstdint>

namespace dvd {
namespace {

// Offsets of the title set information table (VTSI_MAT).
constexpr std::size_t kIdentifier = 0x000;
constexpr std::size_t kPgcTableSector = 0x0cc;
constexpr std::size_t kVideoAttributes = 0x200;
constexpr std::size_t kAudioCount = 0x202;
constexpr std::size_t kAudioAttributes = 0x204;
constexpr std::size_t kSubpictureCount = 0x254;
constexpr std::size_t kSubpictureAttributes = 0x256;
// The end of 32 subpicture attribute entries of 6 bytes each; parseTitleSetIfo demands this many
// bytes up front, so the fixed-offset attribute reads below need no further check.
constexpr std::size_t kTableEnd = kSubpictureAttributes + 32 * 6;

// A program chain's header (PGC) and its cell playback entries.
constexpr std::size_t kPgcSize = 236;
// readChain takes three values from each entry, at +8, +20 and +4 in that order.
constexpr std::size_t kCellEntrySize = 24;

// The program chain table's position is stored as a sector number and multiplied by this.
constexpr std::size_t kSector = 2048;

// Big-endian reads that know where the bytes end.
class Bytes
{
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
    bool has(std::size_t at, std::size_t count) const
    {
        // Written as count <= size - at after at <= size, so that at + count cannot overflow; e.g.
        // size 100, at 98, count 3 gives 3 <= 2, which is false.
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // The readers do no bounds check themselves; callers must first cover the range with has().
    uint8_t u8(std::size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
    uint16_t u16(std::size_t at) const { return static_cast<uint16_t>(u8(at) << 8 | u8(at + 1)); }
    uint32_t u32(std::size_t at) const
    {
        return uint32_t(u8(at)) << 24 | uint32_t(u8(at + 1)) << 16 | uint32_t(u8(at + 2)) << 8 |
               uint32_t(u8(at + 3));
    }
    PlayTime time(std::size_t at) const
    {
        return decodePlayTime(u8(at), u8(at + 1), u8(at + 2), u8(at + 3));
    }

private:
    std::string_view bytes_;
};

// Sets the message only when a destination is given and always returns false, so callers can write
// return fail(...).
bool fail(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

// Two ASCII letters give the code as written, case kept; any other bytes give an empty string.
std::string language(const Bytes &b, std::size_t at)
{
    const char first = static_cast<char>(b.u8(at));
    const char second = static_cast<char>(b.u8(at + 1));
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(first) || !letter(second))
        return {};
    return {first, second};
}

// The code is bits 7-5 of the first attribute byte (0 to 7); codes 1 and 5 fall to Unknown.
AudioFormat audioFormat(unsigned code)
{
    switch (code) {
    case 0:
        return AudioFormat::AC3;
    case 2:
        return AudioFormat::MPEG1;
    case 3:
        return AudioFormat::MPEG2;
    case 4:
        return AudioFormat::LPCM;
    case 6:
        return AudioFormat::DTS;
    case 7:
        return AudioFormat::SDDS;
    default:
        return AudioFormat::Unknown;
    }
}

// The two attribute bytes as libdvdread reads them: coding, standard and
// aspect in the first; the picture size in bits 3-2 of the second.
VideoAttributes videoAttributes(uint8_t first, uint8_t second)
{
    VideoAttributes video;
    video.mpeg2 = (first >> 6) != 0;
    video.pal = ((first >> 4) & 3) == 1;
    // Bits 7-6 nonzero mean MPEG-2, bits 5-4 equal to 1 mean PAL (otherwise 480 lines), bits 3-2
    // equal to 3 mean wide.
    video.wide = ((first >> 2) & 3) == 3;
    const int fullHeight = video.pal ? 576 : 480;
    // Value 3 also halves the height, so PAL gives 352×288 and the other standard 352×240.
    switch ((second >> 2) & 3) {
    case 0:
        video.width = 720;
        video.height = fullHeight;
        break;
    case 1:
        video.width = 704;
        video.height = fullHeight;
        break;
    case 2:
        video.width = 352;
        video.height = fullHeight;
        break;
    default:
        video.width = 352;
        video.height = fullHeight / 2;
        break;
    }
    return video;
}

bool readChain(const Bytes &b, std::size_t at, ProgramChain &chain, std::string *error)
{
    // The whole 236-byte header must be present before any of the fixed-offset reads below.
    if (!b.has(at, kPgcSize))
        return fail(error, "a program chain lies past the end of the file");
    // The cell count is one byte, so at most 255 entries are read.
    const int cells = b.u8(at + 3);
    chain.time = b.time(at + 4);
    // The loop bounds come from ProgramChain's array sizes, so enlarging those arrays would read
    // beyond the range has() checked above.
    for (std::size_t i = 0; i < chain.audioControl.size(); ++i)
        chain.audioControl[i] = b.u16(at + 12 + 2 * i);
    for (std::size_t i = 0; i < chain.subpictureControl.size(); ++i)
        chain.subpictureControl[i] = b.u32(at + 28 + 4 * i);
    for (std::size_t i = 0; i < chain.palette.size(); ++i)
        chain.palette[i] = b.u32(at + 164 + 4 * i);
    // A chain without cells returns here, so its cell table offset is never looked at.
    if (cells == 0)
        return true;
    const std::size_t table = b.u16(at + 232);
    // The offset is relative to the chain's start and may not point back into the header; all
    // entries must fit, e.g. 3 cells need 72 bytes from at + table.
    if (table < kPgcSize || !b.has(at + table, std::size_t(cells) * kCellEntrySize))
        return fail(error, "a cell table lies outside the file");
    for (int c = 0; c < cells; ++c) {
        const std::size_t entry = at + table + std::size_t(c) * kCellEntrySize;
        chain.cells.push_back({b.u32(entry + 8), b.u32(entry + 20), b.time(entry + 4)});
    }
    return true;
}

} // namespace

std::optional<TitleSet> parseTitleSetIfo(std::string_view bytes, int number, std::string *error)
{
    const Bytes b(bytes);
    // The size check comes first, so substr always finds the 12 identifier bytes.
    if (!b.has(0, kTableEnd) || bytes.substr(kIdentifier, 12) != "DVDVIDEO-VTS") {
        fail(error, "not the IFO file of a title set");
        return std::nullopt;
    }
    TitleSet set;
    set.number = number;
    set.video = videoAttributes(b.u8(kVideoAttributes), b.u8(kVideoAttributes + 1));
    const unsigned audioCount = b.u16(kAudioCount);
    const unsigned subpictureCount = b.u16(kSubpictureCount);
    // These limits keep the attribute loops below inside kTableEnd: 8 audio entries of 8 bytes end
    // before the subpicture count.
    if (audioCount > 8 || subpictureCount > 32) {
        fail(error, "more streams than a title set can have");
        return std::nullopt;
    }

    const uint32_t tableSector = b.u32(kPgcTableSector);
    // E.g. sector 1 puts the table at byte 2048; zero is refused because offset 0 is the
    // information table itself.
    const std::size_t table = std::size_t(tableSector) * kSector;
    if (tableSector == 0 || !b.has(table, 8)) {
        fail(error, "the program chain table lies outside the file");
        return std::nullopt;
    }
    // The first 16-bit word is the chain count; 8-byte entries follow from +8, each holding its
    // chain's table-relative offset in its last 4 bytes.
    const unsigned chains = b.u16(table);
    if (!b.has(table + 8, std::size_t(chains) * 8)) {
        fail(error, "the program chain table is cut short");
        return std::nullopt;
    }
    for (unsigned i = 0; i < chains; ++i) {
        ProgramChain chain;
        // The offset is taken unchecked here; readChain's has() check refuses one that points past
        // the end.
        const std::size_t start = b.u32(table + 8 + 8 * std::size_t(i) + 4);
        // One bad chain rejects the whole title set.
        if (!readChain(b, table + start, chain, error))
            return std::nullopt;
        set.chains.push_back(std::move(chain));
    }

    // The stream ids come from the first program chain's control tables.
    const ProgramChain first = set.chains.empty() ? ProgramChain{} : set.chains.front();
    for (unsigned i = 0; i < audioCount; ++i) {
        const std::size_t at = kAudioAttributes + 8 * std::size_t(i);
        AudioStream audio;
        const uint8_t coding = b.u8(at);
        const uint8_t sound = b.u8(at + 1);
        // Bits 3-2 of the coding byte equal to 1 mark the language bytes at +2 as present; bits
        // 1-0 do the same for subpictures.
        audio.language = ((coding >> 2) & 3) == 1 ? language(b, at + 2) : std::string();
        audio.format = audioFormat(coding >> 5);
        // The channel count is stored minus one, e.g. bits 2-0 of 5 give 6 channels.
        audio.channels = (sound & 7) + 1;
        // Bits 5-4 equal to 1 give 96 kHz; every other value gives 48 kHz.
        audio.sampleRate = ((sound >> 4) & 3) == 1 ? 96000 : 48000;
        audio.streamId = audioStreamId(audio.format, first.audioControl[i], int(i));
        set.audio.push_back(audio);
    }
    for (unsigned i = 0; i < subpictureCount; ++i) {
        const std::size_t at = kSubpictureAttributes + 6 * std::size_t(i);
        SubpictureStream subpicture;
        subpicture.language = (b.u8(at) & 3) == 1 ? language(b, at + 2) : std::string();
        subpicture.streamId =
            subpictureStreamId(first.subpictureControl[i], set.video.wide, int(i));
        set.subpictures.push_back(subpicture);
    }
    return set;
}

} // namespace dvd
