// What one title set of a DVD-Video holds, as read from its IFO file: the
// video attributes, the audio and subpicture streams with their MPEG-PS
// ids, and the program chains of its PGC table (a "title" each) with their
// cells. Plain data; the texts the nine IFO functions hand out are made here
// too, so that every reader of a DVD names streams the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dvd {

// A playing time as the IFO file codes it: hours, minutes and seconds, and
// frames counted at `framesPerSecond` (25 for PAL; 30 for NTSC, whose 29.97
// fps the IFO counts as 30 frames a second; 0 when the rate code is invalid,
// and then the frames are not counted).
struct PlayTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    int framesPerSecond = 0;

    // The whole time in seconds, frames included.
    double totalSeconds() const;
    // Hours, minutes and seconds in seconds, frames dropped.
    int wholeSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
};

// Decodes a dvd_time_t: three BCD bytes and a frame byte whose two high bits
// are the rate (01 = 25 fps, 11 = 29.97 fps) and whose low six bits are BCD
// frames. A nibble above 9 counts as its value (the field stays bounded).
PlayTime decodePlayTime(uint8_t hour, uint8_t minute, uint8_t second, uint8_t frame);

// One cell of a program chain: its first and last sector (inclusive,
// counted from the start of the title set's title VOBs) and playing time.
struct Cell {
    uint32_t firstSector = 0;
    uint32_t lastSector = 0;
    PlayTime time;
};

// One program chain of the title set's PGC table.
struct ProgramChain {
    PlayTime time;
    std::vector<Cell> cells;
    std::array<uint16_t, 8> audioControl{};       // per audio stream of the title set
    std::array<uint32_t, 32> subpictureControl{}; // per subpicture stream
    std::array<uint32_t, 16> palette{};           // 0x00YYCrCb per colour
};

enum class AudioFormat { AC3, MPEG1, MPEG2, LPCM, DTS, SDDS, Unknown };

struct AudioStream {
    std::string language; // ISO 639-1 code ("en"), empty when none is given
    AudioFormat format = AudioFormat::Unknown;
    int channels = 0;
    int sampleRate = 0; // Hz
    int streamId = 0;   // 0x80+n AC3, 0x88+n DTS, 0xa0+n LPCM, 0xc0+n MPEG audio
};

struct SubpictureStream {
    std::string language;
    int streamId = 0; // 0x20+n
};

struct VideoAttributes {
    bool mpeg2 = true;
    bool pal = true;
    bool wide = false; // 16:9; otherwise 4:3
    int width = 720;
    int height = 576;
};

struct TitleSet {
    int number = 0; // 1..99
    VideoAttributes video;
    std::vector<AudioStream> audio;
    std::vector<SubpictureStream> subpictures;
    std::vector<ProgramChain> chains;
};

// The MPEG-PS id of audio stream `index` of a title set: its kind's base
// (AC3 0x80, DTS 0x88, LPCM 0xa0, MPEG audio 0xc0) plus the stream number
// the program chain's audio control gives (the index when that entry is not
// marked present).
int audioStreamId(AudioFormat format, uint16_t audioControl, int index);

// The MPEG-PS id of subpicture stream `index`: 0x20 plus the stream number
// of the control entry's 4:3 field, or of its wide field in a 16:9 title
// set (the index when the entry is not marked present).
int subpictureStreamId(uint32_t subpictureControl, bool wide, int index);

// The id under which FFmpeg's demuxer (and so mpv's "src-id") knows a
// stream: MPEG audio 0xc0+n as its start code 0x1c0+n, the private-stream
// substreams (0x20.., 0x80.., 0x88.., 0xa0..) as themselves.
int demuxerStreamId(int streamId);

// "0x80": a stream id as the descriptions and the DVD reference write it.
std::string streamCode(int streamId);

// The English name of an ISO 639-1 language code ("en" → "English");
// "Unknown" for an empty or unknown code.
std::string languageName(std::string_view code);

// "MPEG-2 720x576 PAL 4:3": coding, frame size, TV standard, aspect.
std::string videoDescription(const VideoAttributes &video);
// "English AC3 2ch 48kHz (0x80)".
std::string audioDescription(const AudioStream &audio);
// "English (0x20)".
std::string subpictureDescription(const SubpictureStream &subpicture);

// A palette entry 0x00YYCrCb as "rrggbb" (ITU-R BT.601, studio range, as
// FFmpeg's DVD subtitle decoder converts its IFO palette).
std::string paletteColour(uint32_t yCrCb);
// The 16 colours as FFmpeg's dvdsub "palette" option takes them:
// "rrggbb,rrggbb,…".
std::string paletteOption(const std::array<uint32_t, 16> &palette);

} // namespace dvd
