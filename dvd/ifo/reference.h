// The DVD reference "vts://TT*START*END*AUDIO*SUB*/ROOT" that names a run
// of sectors of one title set with the audio and subpicture streams chosen
// for it: the input of a DVD job and of a DVD preview. One function writes
// it, one reads it back, and one resolves it against the disc, so that the
// encoder program and the preview agree on what a reference means.
#pragma once

#include "dvd/ifo/disc.h"
#include "dvd/ifo/titleset.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dvd {

struct VtsReference {
    std::string titleSet; // as written: "01"
    int64_t start = 0;    // first sector
    int64_t end = 0;      // last sector (inclusive)
    std::string audio;    // "0" or a stream code ("0x80")
    std::string subtitle; // "0" or a stream code ("0x20")
    std::string root;     // the folder above VIDEO_TS; may be empty
};

// The reference for sectors `start`..`end` of the title set whose IFO file
// is `ifoPath`: the title set is characters 5 and 6 of the file's name; the
// root is the path before its folder "video_ts" (any letter case), without
// the separator in front of it (a path holding no "video_ts" gives an empty
// root). When no folder of the path is named "video_ts", the first
// "video_ts" anywhere in it counts.
std::string writeVtsReference(std::string_view ifoPath, int64_t start, int64_t end,
                              std::string_view audio, std::string_view subtitle);

// Reads a reference back; nothing for a text that is not one (with the
// reason in `why`). The root is everything after "*/", and may be empty.
std::optional<VtsReference> readVtsReference(std::string_view text, std::string *why = nullptr);

// A stream code as a reference carries it: 0 for "0" (no stream chosen),
// the stream id for "0x20".."0xff"; nothing for any other text.
std::optional<int> readStreamCode(std::string_view code);

// A reference checked against the disc: what a reader of it needs.
struct DvdInput {
    std::string folder; // the folder holding the IFO and VOB files
    TitleSet titleSet;
    uint32_t firstSector = 0;
    uint32_t lastSector = 0;
    std::optional<AudioStream> audio; // the chosen stream; none when the set has none
    int subpictureId = 0;             // 0: no subtitle
    // The palette of the program chain that plays the first sector (of the
    // first program chain when none does).
    std::array<uint32_t, 16> palette{};
};

// Checks `reference` against the disc: an existing root and title set,
// START ≤ END within the title VOBs, audio and subtitle codes of streams
// the title set has. AUDIO "0" chooses the title set's first audio stream
// (none when it has none). Nothing when the reference cannot be played,
// with one line saying why in `why`.
std::optional<DvdInput> resolveVtsReference(const VtsReference &reference,
                                            std::string *why = nullptr, Logger logger = {});

} // namespace dvd
