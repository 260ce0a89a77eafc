#include "dvd/ifo/packs.h"

#include "dvd/ifo/titleset.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace dvd {
namespace {

constexpr std::size_t kPack = 2048;

bool startCode(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 1;
}

bool isMpeg2Pack(const uint8_t *sector)
{
    return startCode(sector) && sector[3] == 0xba && (sector[4] & 0xc0) == 0x40;
}

// Packets whose header follows the MPEG-2 PES syntax (flags, header length).
bool hasPesHeader(int streamId)
{
    return streamId == 0xbd || (streamId >= 0xc0 && streamId <= 0xef);
}

int64_t readPts(const uint8_t *p)
{
    return (static_cast<int64_t>(p[0] & 0x0e) << 29) | (static_cast<int64_t>(p[1]) << 22) |
           (static_cast<int64_t>(p[2] & 0xfe) << 14) | (static_cast<int64_t>(p[3]) << 7) |
           (static_cast<int64_t>(p[4]) >> 1);
}

void writePts(uint8_t *p, int64_t pts)
{
    p[0] = static_cast<uint8_t>(0x21 | ((pts >> 29) & 0x0e));
    p[1] = static_cast<uint8_t>(pts >> 22);
    p[2] = static_cast<uint8_t>(((pts >> 14) & 0xfe) | 1);
    p[3] = static_cast<uint8_t>(pts >> 7);
    p[4] = static_cast<uint8_t>(((pts << 1) & 0xfe) | 1);
}

// An MPEG-2 pack header (14 bytes, no stuffing) with the clock at `scr`.
void writePackHeader(uint8_t *p, int64_t scr)
{
    p[0] = 0;
    p[1] = 0;
    p[2] = 1;
    p[3] = 0xba;
    p[4] = static_cast<uint8_t>(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03));
    p[5] = static_cast<uint8_t>(scr >> 20);
    p[6] = static_cast<uint8_t>(((scr >> 12) & 0xf8) | 0x04 | ((scr >> 13) & 0x03));
    p[7] = static_cast<uint8_t>(scr >> 5);
    p[8] = static_cast<uint8_t>(((scr << 3) & 0xf8) | 0x04);
    p[9] = 0x01; // clock extension 0, marker
    // Mux rate 25200 × 50 bytes/s (10.08 Mbit/s), two markers.
    p[10] = 0x01;
    p[11] = 0x89;
    p[12] = 0xc3;
    p[13] = 0xf8; // reserved, no stuffing
}

} // namespace

std::vector<PesPacket> packetsOfSector(const uint8_t *sector)
{
    std::vector<PesPacket> packets;
    if (!isMpeg2Pack(sector))
        return packets;
    std::size_t at = 14 + (sector[13] & 0x07);
    while (at + 6 <= kPack && startCode(sector + at)) {
        PesPacket packet;
        packet.offset = at;
        packet.streamId = sector[at + 3];
        if (packet.streamId == 0xba || packet.streamId < 0xb9)
            break;
        const std::size_t length = (std::size_t(sector[at + 4]) << 8) | sector[at + 5];
        packet.size = 6 + length;
        if (at + packet.size > kPack)
            break;
        if (hasPesHeader(packet.streamId) && length >= 3 && (sector[at + 6] & 0xc0) == 0x80) {
            const std::size_t headerLength = sector[at + 8];
            const std::size_t payload = at + 9 + headerLength;
            if ((sector[at + 7] & 0x80) && headerLength >= 5)
                packet.pts = readPts(sector + at + 9);
            if (packet.streamId == 0xbd && payload < at + packet.size)
                packet.substreamId = sector[payload];
        }
        packets.push_back(packet);
        at += packet.size;
    }
    return packets;
}

int demuxerId(const PesPacket &packet)
{
    if (packet.streamId == 0xbd)
        return packet.substreamId;
    return 0x100 + packet.streamId;
}

bool isAudioDemuxerId(int id)
{
    return (id >= 0x80 && id <= 0x8f) || (id >= 0xa0 && id <= 0xaf) || (id >= 0x1c0 && id <= 0x1df);
}

std::optional<int64_t> vobuStartPts(const uint8_t *sector)
{
    for (const PesPacket &packet : packetsOfSector(sector)) {
        // The PCI packet: private stream 2 whose first byte is 0.
        if (packet.streamId != 0xbf)
            continue;
        const std::size_t pci = packet.offset + 7;
        if (packet.size < 7 + 20 || sector[packet.offset + 6] != 0x00)
            return std::nullopt;
        const uint8_t *p = sector + pci + 12;
        return (int64_t(p[0]) << 24) | (int64_t(p[1]) << 16) | (int64_t(p[2]) << 8) | int64_t(p[3]);
    }
    return std::nullopt;
}

int dropLeadingAudio(uint8_t *sectors, std::size_t count, int64_t startPts)
{
    struct Seen {
        std::vector<uint8_t *> packets; // their stream id bytes, in order
        std::size_t keepFrom = 0;       // index of the last packet at or before the start
        bool passed = false;            // a packet after the start was seen
    };
    std::map<int, Seen> streams;
    for (std::size_t s = 0; s < count; ++s) {
        uint8_t *sector = sectors + s * kPack;
        for (const PesPacket &packet : packetsOfSector(sector)) {
            const int id = demuxerId(packet);
            if (!isAudioDemuxerId(id))
                continue;
            Seen &seen = streams[id];
            if (seen.passed)
                continue;
            if (packet.pts && *packet.pts > startPts) {
                seen.passed = true;
                continue;
            }
            if (packet.pts)
                seen.keepFrom = seen.packets.size();
            seen.packets.push_back(sector + packet.offset + 3);
        }
    }
    int changed = 0;
    for (auto &entry : streams) {
        Seen &seen = entry.second;
        for (std::size_t i = 0; i < seen.keepFrom; ++i) {
            *seen.packets[i] = 0xbe; // padding stream: demuxers skip it whole
            ++changed;
        }
    }
    return changed;
}

std::array<uint8_t, 2048> emptySubpicturePack(int subpictureId, int64_t pts, const uint8_t *model)
{
    std::array<uint8_t, 2048> pack{};
    uint8_t *p = pack.data();
    if (model && isMpeg2Pack(model)) {
        std::memcpy(p, model, 14);
        p[13] = static_cast<uint8_t>(p[13] & 0xf8); // no stuffing
    } else {
        writePackHeader(p, pts > 0 ? pts : 0);
    }
    std::size_t at = 14;
    // A subpicture unit of one control sequence that only ends the display:
    // size, offset of the control sequence, then delay 0, link to itself,
    // STP_DSP, CMD_END, two bytes of filler.
    const uint8_t unit[] = {0x00, 0x0c, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x02, 0xff, 0xff, 0xff};
    const std::size_t payload = 3 + 5 + 1 + sizeof unit; // flags, header, PTS, substream, unit
    p[at] = 0;
    p[at + 1] = 0;
    p[at + 2] = 1;
    p[at + 3] = 0xbd;
    p[at + 4] = static_cast<uint8_t>(payload >> 8);
    p[at + 5] = static_cast<uint8_t>(payload);
    p[at + 6] = 0x81; // MPEG-2 PES, original
    p[at + 7] = 0x80; // PTS only
    p[at + 8] = 5;
    writePts(p + at + 9, pts);
    p[at + 14] = static_cast<uint8_t>(subpictureId);
    std::memcpy(p + at + 15, unit, sizeof unit);
    at += 6 + payload;
    // The rest of the pack is one padding packet.
    const std::size_t padding = kPack - at - 6;
    p[at] = 0;
    p[at + 1] = 0;
    p[at + 2] = 1;
    p[at + 3] = 0xbe;
    p[at + 4] = static_cast<uint8_t>(padding >> 8);
    p[at + 5] = static_cast<uint8_t>(padding);
    std::memset(p + at + 6, 0xff, padding);
    return pack;
}

} // namespace dvd
