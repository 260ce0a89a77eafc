/*
 * Serves a run of title VOB sectors as one byte stream. open() reads up to the first 1024 sectors,
 * finds the start time from the navigation pack or else from the first video PTS, turns the
 * earlier audio into padding and, when a subtitle is chosen, puts an empty subpicture pack in
 * front; the result is kept in head_. read() serves head_ first, then the remaining sectors
 * through block_, which fillBlock refills with up to 512 sectors read straight from the disc.
 * Positions past head_ map to run-relative sectors from headSectors_ on, since head_ may be one
 * pack longer than the sectors it covers.
 */
#include "dvd/ifo/rangestream.h"

#include "dvd/ifo/packs.h"

#include <algorithm>
#include <cstring>

namespace dvd {
namespace {

// The first VOBU's leaked audio lies within its first few hundred sectors.
constexpr uint32_t kHeadSectors = 1024;
// Sectors read at once past the head (1 MiB).
constexpr uint32_t kBlockSectors = 512;

// The first time any video packet of `sectors` carries.
std::optional<int64_t> firstVideoPts(const uint8_t *sectors, uint32_t count)
{
    // Returns the first video packet that carries a time, in sector order, which need not be the
    // smallest time.
    for (uint32_t s = 0; s < count; ++s)
        for (const PesPacket &packet : packetsOfSector(sectors + std::size_t(s) * kSectorSize))
            if (packet.streamId >= 0xe0 && packet.streamId <= 0xef && packet.pts)
                return packet.pts;
    return std::nullopt;
}

} // namespace

std::unique_ptr<RangeStream> RangeStream::open(const DvdInput &input, std::string *error,
                                               Logger logger)
{
    std::unique_ptr<RangeStream> stream(new RangeStream);
    stream->disc_ = Disc::openFolder(input.folder, error, std::move(logger));
    if (!stream->disc_)
        return nullptr;
    stream->vobs_ = stream->disc_->titleVobs(input.titleSet.number, error);
    if (!stream->vobs_)
        return nullptr;
    // lastSector is inclusive, so a one-sector run has first equal to last; the check against the
    // VOBs' sector count keeps every later read in range.
    if (input.firstSector > input.lastSector || input.lastSector >= stream->vobs_->sectorCount()) {
        if (error)
            *error = "the sectors lie beyond the title VOBs";
        return nullptr;
    }
    stream->first_ = input.firstSector;
    stream->count_ = input.lastSector - input.firstSector + 1;

    // A run shorter than 1024 sectors is held wholly in head_ and is never read again.
    const uint32_t headSectors = std::min(stream->count_, kHeadSectors);
    std::vector<uint8_t> sectors(std::size_t(headSectors) * kSectorSize);
    if (!stream->vobs_->read(stream->first_, headSectors, sectors.data())) {
        if (error)
            *error = "the DVD cannot be read at sector " + std::to_string(stream->first_);
        return nullptr;
    }
    stream->startPts_ = vobuStartPts(sectors.data());
    // Without either time, no audio is dropped and no subpicture pack is made.
    if (!stream->startPts_)
        stream->startPts_ = firstVideoPts(sectors.data(), headSectors);
    if (stream->startPts_)
        stream->dropped_ = dropLeadingAudio(sectors.data(), headSectors, *stream->startPts_);
    if (input.subpictureId != 0 && stream->startPts_) {
        const auto pack =
            emptySubpicturePack(input.subpictureId, *stream->startPts_, sectors.data());
        stream->head_.assign(pack.begin(), pack.end());
    }
    // The subpicture pack, if any, sits in front of the sectors, making head_ 2048 bytes longer
    // than headSectors_ sectors.
    stream->head_.insert(stream->head_.end(), sectors.begin(), sectors.end());
    stream->headSectors_ = headSectors;
    return stream;
}

uint64_t RangeStream::size() const
{
    // E.g. 3000 sectors with a subpicture pack give 1025 × 2048 bytes of head_ plus 1976 × 2048,
    // i.e. 3001 × 2048 in all.
    return head_.size() + uint64_t(count_ - headSectors_) * kSectorSize;
}

bool RangeStream::seek(uint64_t position)
{
    // position equal to size() is allowed; read then returns 0.
    if (position > size())
        return false;
    position_ = position;
    return true;
}

bool RangeStream::fillBlock(uint32_t sector)
{
    // count_ - sector is never zero here, since read only asks for sectors below count_; the last
    // block may be shorter.
    const uint32_t count = std::min(kBlockSectors, count_ - sector);
    block_.resize(std::size_t(count) * kSectorSize);
    if (!vobs_->read(first_ + sector, count, block_.data())) {
        // A zero count makes the next read call fill again.
        blockCount_ = 0;
        return false;
    }
    blockFirst_ = sector;
    blockCount_ = count;
    return true;
}

int64_t RangeStream::read(uint8_t *buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count && position_ < size()) {
        if (position_ < head_.size()) {
            // A request may cross from head_ into the sectors; the loop then goes on with the
            // sector part.
            const std::size_t n = std::min<uint64_t>(count - done, head_.size() - position_);
            std::memcpy(buffer + done, head_.data() + position_, n);
            done += n;
            position_ += n;
            continue;
        }
        const uint64_t offset = position_ - head_.size();
        // The head's sectors come first, so the bytes after head_ begin at run sector
        // headSectors_.
        const uint32_t sector = headSectors_ + static_cast<uint32_t>(offset / kSectorSize);
        if (blockCount_ == 0 || sector < blockFirst_ || sector >= blockFirst_ + blockCount_) {
            if (!fillBlock(sector))
                return done > 0 ? static_cast<int64_t>(done) : -1;
        }
        // block_ starts at run sector blockFirst_, which lies blockFirst_ - headSectors_ sectors
        // past head_; e.g. blockFirst_ 1536 with headSectors_ 1024 subtracts 512 × 2048.
        const uint64_t inBlock = offset - uint64_t(blockFirst_ - headSectors_) * kSectorSize;
        const std::size_t n = std::min<uint64_t>(count - done, block_.size() - inBlock);
        std::memcpy(buffer + done, block_.data() + inBlock, n);
        done += n;
        position_ += n;
    }
    return static_cast<int64_t>(done);
}

} // namespace dvd
