// The bytes of a DVD reference's run of sectors, as a demuxer reads them
// from a pipe or a stream callback. Two changes make the run start cleanly:
// the audio that its first VOBU carries from before the run is turned into
// padding (otherwise the output would start with it and last that much
// longer), and, when a subtitle is chosen, one pack with an empty
// subpicture unit of that stream goes first, so that the demuxer knows the
// stream at once however late its first subtitle comes.
#pragma once

#include "dvd/ifo/disc.h"
#include "dvd/ifo/reference.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dvd {

// Reads one run. Each reader opens the disc itself: a stream is used from
// one thread at a time, and several streams may be read at once.
class RangeStream
{
public:
    // Opens the run of `input` (see resolveVtsReference); nothing when the
    // disc cannot be opened or its first sectors cannot be read.
    static std::unique_ptr<RangeStream> open(const DvdInput &input, std::string *error = nullptr,
                                             Logger logger = {});

    // Bytes in all: the run's sectors, plus one pack when a subtitle is chosen.
    uint64_t size() const;
    uint64_t position() const { return position_; }
    // Moves to `position` (at most size()); false beyond the end.
    bool seek(uint64_t position);
    // Copies up to `count` bytes from the position on and moves past them;
    // returns how many (0 at the end), or -1 when the disc cannot be read.
    int64_t read(uint8_t *buffer, std::size_t count);

    // The start time of the run (90 kHz), when its first sector tells it.
    std::optional<int64_t> startPts() const { return startPts_; }
    // Audio packets turned into padding at the start.
    int droppedPackets() const { return dropped_; }

private:
    RangeStream() = default;
    bool fillBlock(uint32_t sector);

    std::unique_ptr<Disc> disc_;
    std::unique_ptr<TitleVobs> vobs_;
    uint32_t first_ = 0;
    uint32_t count_ = 0;
    std::vector<uint8_t> head_; // the first pack(s) as changed; the run's first headSectors_
    uint32_t headSectors_ = 0;
    std::vector<uint8_t> block_; // sectors read ahead
    uint32_t blockFirst_ = 0;    // run-relative sector of block_[0]
    uint32_t blockCount_ = 0;
    uint64_t position_ = 0;
    std::optional<int64_t> startPts_;
    int dropped_ = 0;
};

} // namespace dvd
