/*
 * Implements the C IFO functions on top of dvd::readTitleSetFile. ifoOpen reads a title set,
 * builds its description texts at once and registers the record under a fresh numeric handle. The
 * getters look the handle up under a mutex and read from that record, and ifoClose drops it. An
 * unknown handle, title or index yields 0 or an empty text instead. Times and cells are written
 * byte by byte into the packed record sizes that the static assertions fix.
 */
#include "dvd/rududiv/rududiv.h"

#include "dvd/ifo/disc.h"
#include "dvd/ifo/titleset.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

static_assert(sizeof(ifoTime) == 4, "ifoTime is 4 bytes");
static_assert(sizeof(ifoCell) == 17, "ifoCell is 17 packed bytes");

namespace {

// One loaded IFO file with the texts handed out for it.
struct Loaded {
    dvd::TitleSet titleSet;
    std::string video;
    std::vector<std::string> audio;
    std::vector<std::string> subpictures;
};

// This is the process-wide registry of open records, and last is the handle number most recently
// handed out.
struct Handles {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::shared_ptr<const Loaded>> loaded;
    uint32_t last = 0;
};

Handles &handles()
{
    // Being a function-local static, the registry is built on its first use.
    static Handles h;
    return h;
}

std::shared_ptr<const Loaded> find(ifoHandle handle)
{
    Handles &h = handles();
    std::lock_guard lock(h.mutex);
    const auto found = h.loaded.find(handle);
    // Returns a shared copy, so the record stays alive for the whole call even if ifoClose erases
    // it meanwhile.
    return found == h.loaded.end() ? nullptr : found->second;
}

const dvd::ProgramChain *chain(const Loaded &loaded, int32_t title)
{
    if (title < 0 || static_cast<std::size_t>(title) >= loaded.titleSet.chains.size())
        return nullptr;
    return &loaded.titleSet.chains[static_cast<std::size_t>(title)];
}

ifoTime timeRecord(const dvd::PlayTime &time)
{
    // Clamps each field to one byte. Frames are not carried over, so the fourth byte is always 0.
    const auto byte = [](int value) {
        return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    return {byte(time.hours), byte(time.minutes), byte(time.seconds), 0};
}

void putLittleEndian(uint8_t *at, uint32_t value)
{
    // Writes the low byte first, whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

const char *text(const std::vector<std::string> &texts, int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size())
        return "";
    return texts[static_cast<std::size_t>(index)].c_str();
}

} // namespace

extern "C" {

ifoHandle ifoOpen(const char *path, int32_t)
{
    if (!path)
        return 0;
    auto titleSet = dvd::readTitleSetFile(path);
    if (!titleSet)
        return 0;
    auto loaded = std::make_shared<Loaded>();
    loaded->titleSet = std::move(*titleSet);
    loaded->video = dvd::videoDescription(loaded->titleSet.video);
    for (const dvd::AudioStream &audio : loaded->titleSet.audio)
        loaded->audio.push_back(dvd::audioDescription(audio));
    for (const dvd::SubpictureStream &subpicture : loaded->titleSet.subpictures)
        loaded->subpictures.push_back(dvd::subpictureDescription(subpicture));

    Handles &h = handles();
    std::lock_guard lock(h.mutex);
    // The next free number; 0 is never a handle.
    do {
        ++h.last;
    } while (h.last == 0 || h.loaded.count(h.last));
    h.loaded.emplace(h.last, std::move(loaded));
    return h.last;
}

int32_t ifoGetNumPGCI(ifoHandle handle)
{
    const auto loaded = find(handle);
    return loaded ? static_cast<int32_t>(loaded->titleSet.chains.size()) : 0;
}

int32_t ifoGetPGCIInfo(ifoHandle handle, int32_t title, ifoTime *time)
{
    const auto loaded = find(handle);
    const dvd::ProgramChain *pgc = loaded ? chain(*loaded, title) : nullptr;
    // A null time pointer is allowed. The cell count is returned either way, and it is 0 for an
    // unknown handle or title.
    if (time)
        *time = pgc ? timeRecord(pgc->time) : ifoTime{0, 0, 0, 0};
    return pgc ? static_cast<int32_t>(pgc->cells.size()) : 0;
}

int32_t ifoGetPGCICells(ifoHandle handle, int32_t title, ifoCell *cells)
{
    const auto loaded = find(handle);
    const dvd::ProgramChain *pgc = loaded ? chain(*loaded, title) : nullptr;
    if (!pgc || !cells)
        return 0;
    // The caller's buffer must hold as many records as ifoGetPGCIInfo reported for this title.
    // Each 17-byte record is zeroed, then gets the first sector at byte 0, the last sector at byte
    // 4 and the time at bytes 13..16, leaving bytes 8..12 zero.
    auto *out = reinterpret_cast<uint8_t *>(cells);
    for (const dvd::Cell &cell : pgc->cells) {
        std::memset(out, 0, sizeof(ifoCell));
        putLittleEndian(out, cell.firstSector);
        putLittleEndian(out + 4, cell.lastSector);
        const ifoTime time = timeRecord(cell.time);
        std::memcpy(out + 13, &time, sizeof time);
        out += sizeof(ifoCell);
    }
    return static_cast<int32_t>(pgc->cells.size());
}

const char *ifoGetVideoDesc(ifoHandle handle)
{
    const auto loaded = find(handle);
    // The text lives in the handle's record, which only ifoClose releases.
    return loaded ? loaded->video.c_str() : "";
}

int32_t ifoGetNumAudio(ifoHandle handle)
{
    const auto loaded = find(handle);
    return loaded ? static_cast<int32_t>(loaded->audio.size()) : 0;
}

const char *ifoGetAudioDesc(ifoHandle handle, int32_t index)
{
    const auto loaded = find(handle);
    return loaded ? text(loaded->audio, index) : "";
}

int32_t ifoGetNumSubPic(ifoHandle handle)
{
    const auto loaded = find(handle);
    return loaded ? static_cast<int32_t>(loaded->subpictures.size()) : 0;
}

const char *ifoGetSubPicDesc(ifoHandle handle, int32_t index)
{
    const auto loaded = find(handle);
    return loaded ? text(loaded->subpictures, index) : "";
}

void ifoClose(ifoHandle handle)
{
    Handles &h = handles();
    std::lock_guard lock(h.mutex);
    // Closing an unknown or already closed handle does nothing.
    h.loaded.erase(handle);
}

} // extern "C"
