// MPEG-2 program stream packs of a DVD's VOBs (2048 bytes each): finding
// the packets in a pack, the start time of a VOBU, and the two changes a
// run of sectors needs before a demuxer reads it from its first sector on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dvd {

// One PES packet of a pack.
struct PesPacket {
    std::size_t offset = 0;     // of its start code 00 00 01 xx within the pack
    std::size_t size = 0;       // whole packet, start code and length included
    int streamId = 0;           // xx
    int substreamId = -1;       // first payload byte of a private stream 1 packet
    std::optional<int64_t> pts; // 90 kHz
};

// The PES packets of the MPEG-2 pack `sector` (2048 bytes); empty when it
// is no such pack. Packets that run past the pack's end are not listed.
std::vector<PesPacket> packetsOfSector(const uint8_t *sector);

// The id FFmpeg's demuxer gives the packet's stream (0x1e0 video, 0x80 AC3,
// 0x1c0 MPEG audio, 0x20 subpicture…), see demuxerStreamId.
int demuxerId(const PesPacket &packet);

// True for the ids of audio streams: 0x80..0x8f (AC3, DTS), 0xa0..0xaf
// (LPCM), 0x1c0..0x1df (MPEG audio).
bool isAudioDemuxerId(int id);

// The start time (vobu_s_ptm, 90 kHz) of the VOBU whose navigation pack is
// `sector`; nothing when `sector` is no navigation pack.
std::optional<int64_t> vobuStartPts(const uint8_t *sector);

// Turns into padding the audio packets of `sectors` (count × 2048 bytes)
// that a VOBU carries from before `startPts`: per audio stream, every packet
// before the last one whose time is at or before `startPts`. Returns how
// many packets it changed.
int dropLeadingAudio(uint8_t *sectors, std::size_t count, int64_t startPts);

// A pack that holds one subpicture unit for stream `subpictureId` (0x20..)
// showing nothing, at `pts`, so that a demuxer knows the stream from the
// first pack on. Its pack header is that of `model` when `model` is an
// MPEG-2 pack, otherwise one with the clock at `pts`.
std::array<uint8_t, 2048> emptySubpicturePack(int subpictureId, int64_t pts, const uint8_t *model);

} // namespace dvd
