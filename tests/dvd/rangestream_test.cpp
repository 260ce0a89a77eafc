// The bytes of a reference's run of sectors: the packs' rules on made-up
// packs, then the stream of the fixture's chapters against the VOB itself.
#include "dvd_support.h"

#include "common/dvd_fixture.h"
#include "dvd/ifo/packs.h"
#include "dvd/ifo/rangestream.h"
#include "dvd/ifo/reference.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace dvd;

namespace {

// A PES packet to lay into a made-up pack: its stream id, the substream byte written after the
// header, its PTS in 90 kHz ticks, and how many payload bytes follow.
struct MadePacket {
    int streamId;
    int substreamId; // -1: none
    int64_t pts;     // -1: none
    std::size_t payload;
};

// An MPEG-2 pack holding `packets`, padded to 2048 bytes.
std::vector<uint8_t> makePack(const std::vector<MadePacket> &packets, int64_t scr = 0)
{
    // Only the first 14 bytes of this pack are kept: its pack header, which carries `scr`. The
    // packet it holds is thrown away.
    const auto model = emptySubpicturePack(0x20, scr, nullptr);
    std::vector<uint8_t> pack(model.begin(), model.begin() + 14);
    for (const MadePacket &p : packets) {
        // Five header bytes when a PTS is written, none otherwise; no DTS is ever written.
        const std::size_t header = p.pts >= 0 ? 5 : 0;
        // The PES length counts every byte after the length field: three flag and header-length
        // bytes, the PTS, the substream byte and the payload. For {0xe0, -1, 90000, 100} that is 3
        // + 5 + 0 + 100 = 108.
        const std::size_t length = 3 + header + (p.substreamId >= 0 ? 1 : 0) + p.payload;
        // Start code, stream id and a 16-bit big-endian length, then the flag bytes. 0x80 in the
        // second flags byte marks a PTS without DTS, and the last byte is the header data length.
        const uint8_t start[] = {0,
                                 0,
                                 1,
                                 uint8_t(p.streamId),
                                 uint8_t(length >> 8),
                                 uint8_t(length),
                                 0x81,
                                 uint8_t(p.pts >= 0 ? 0x80 : 0),
                                 uint8_t(header)};
        pack.insert(pack.end(), std::begin(start), std::end(start));
        if (p.pts >= 0) {
            const int64_t t = p.pts;
            // The 33-bit PTS in five bytes as MPEG lays it out: bits 32..30, 29..15 and 14..0,
            // each group followed by a marker bit of 1, and the first byte led by the 0010 prefix.
            const uint8_t bytes[] = {uint8_t(0x21 | ((t >> 29) & 0x0e)), uint8_t(t >> 22),
                                     uint8_t(((t >> 14) & 0xfe) | 1), uint8_t(t >> 7),
                                     uint8_t(((t << 1) & 0xfe) | 1)};
            pack.insert(pack.end(), std::begin(bytes), std::end(bytes));
        }
        if (p.substreamId >= 0)
            pack.push_back(uint8_t(p.substreamId));
        // Filler payload; no check here depends on its value.
        pack.insert(pack.end(), p.payload, 0x55);
    }
    // What is left is filled with one padding packet (stream 0xbe) whose 6-byte header is taken
    // off first, so the pack ends at exactly 2048 bytes. The packets together must leave at least
    // those 6 bytes after the 14-byte pack header.
    const std::size_t rest = 2048 - pack.size() - 6;
    const uint8_t padding[] = {0, 0, 1, 0xbe, uint8_t(rest >> 8), uint8_t(rest)};
    pack.insert(pack.end(), std::begin(padding), std::end(padding));
    pack.insert(pack.end(), rest, 0xff);
    return pack;
}

// Four made-up packets plus the padding that fills the pack make five. The demuxer id is the
// substream byte for stream 0xbd and 0x100 plus the stream id otherwise, as the expected 0x80 and
// 0x1e0 show.
TEST(Packs, ListsPacketsWithTheirIdsAndTimes)
{
    const auto pack = makePack({{0xe0, -1, 90000, 100},
                                {0xbd, 0x80, 45000, 200},
                                {0xc1, -1, -1, 300},
                                {0xbd, 0x21, 12345, 10}});
    // The list covers every packet in the sector, the closing padding included.
    const auto packets = packetsOfSector(pack.data());
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(demuxerId(packets[0]), 0x1e0);
    EXPECT_EQ(packets[0].pts, 90000);
    EXPECT_EQ(demuxerId(packets[1]), 0x80);
    EXPECT_EQ(packets[1].pts, 45000);
    EXPECT_EQ(demuxerId(packets[2]), 0x1c1);
    // A packet written without a PTS reads back with none, not with zero.
    EXPECT_FALSE(packets[2].pts);
    EXPECT_EQ(demuxerId(packets[3]), 0x21);
    EXPECT_EQ(packets[4].streamId, 0xbe);
    // Ids 0x80 to 0x8f, 0xa3 and 0x1c1 count as audio; a subtitle id, video and 0x1bf do not.
    EXPECT_TRUE(isAudioDemuxerId(0x80) && isAudioDemuxerId(0x8f) && isAudioDemuxerId(0xa3) &&
                isAudioDemuxerId(0x1c1));
    EXPECT_FALSE(isAudioDemuxerId(0x20) || isAudioDemuxerId(0x1e0) || isAudioDemuxerId(0x1bf));

    // A sector with no pack start code yields no packets at all.
    std::vector<uint8_t> junk(2048, 0x47);
    EXPECT_TRUE(packetsOfSector(junk.data()).empty());
}

// Per stream, the packets before the last one starting at or before the
// start become padding; later packets and other streams stay.
TEST(Packs, DropsTheAudioThatPlaysBeforeTheStart)
{
    // Start time in 90 kHz ticks: 90000 is one second.
    const int64_t start = 90000;
    std::vector<uint8_t> sectors;
    const std::vector<std::vector<MadePacket>> packs = {
        {{0xbd, 0x80, 40000, 100}, {0xc1, -1, 50000, 100}, {0xe0, -1, 90000, 100}},
        {{0xbd, 0x80, -1, 100}, {0xbd, 0x80, 80000, 100}, {0xc1, -1, 95000, 100}},
        {{0xbd, 0x80, 100000, 100}, {0xbd, 0x80, 60000, 100}, {0xbd, 0x20, 10000, 50}},
    };
    for (const auto &p : packs) {
        const auto pack = makePack(p);
        sectors.insert(sectors.end(), pack.begin(), pack.end());
    }
    // The packs are rewritten in place, and the return counts the packets turned into padding. For
    // AC3 the last packet at or before 90000 is the one at 80000, so the one at 40000 and the
    // untimed one after it go: 2.
    EXPECT_EQ(dropLeadingAudio(sectors.data(), packs.size(), start), 2);
    std::vector<int> ids;
    // Each pack's own trailing padding, which runs to the end of the sector, is skipped. A packet
    // turned into padding stays in place and is listed as 0, so the list shows where the drops
    // happened.
    for (std::size_t s = 0; s < packs.size(); ++s)
        for (const PesPacket &p : packetsOfSector(sectors.data() + s * 2048))
            if (p.streamId != 0xbe || p.size != 2048 - p.offset)
                ids.push_back(p.streamId == 0xbe ? 0 : demuxerId(p));
    // AC3 at 40000 and its untimed follower go; the one at 80000 stays, and so
    // does everything after the first packet past the start (even a late 60000).
    // MPEG audio's only packet before the start is its last one: it stays.
    const std::vector<int> expected = {0, 0x1c1, 0x1e0, 0, 0x80, 0x1c1, 0x80, 0x80, 0x20};
    EXPECT_EQ(ids, expected);
}

TEST(Packs, EmptySubpicturePackCarriesTheStreamAtTheStartTime)
{
    // A model pack whose header carries a clock of 123456, which differs from the PTS given to the
    // new pack.
    const auto model = makePack({{0xe0, -1, 1000, 10}}, 123456);
    // With a model, the new pack copies the model's first 13 bytes. It keeps the model's clock
    // instead of taking 987654 as its clock.
    const auto pack = emptySubpicturePack(0x21, 987654, model.data());
    EXPECT_TRUE(std::equal(pack.begin(), pack.begin() + 13, model.begin()))
        << "the pack header (clock) of the first pack";
    const auto packets = packetsOfSector(pack.data());
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(demuxerId(packets[0]), 0x21);
    EXPECT_EQ(packets[0].pts, 987654);
    EXPECT_EQ(packets[1].streamId, 0xbe);
    // The padding must run to the very end of the sector.
    EXPECT_EQ(packets[1].offset + packets[1].size, 2048u);

    // Without a model the pack builds a header of its own and still holds only the subpicture
    // packet and the padding.
    const auto alone = emptySubpicturePack(0x20, 5000, nullptr);
    ASSERT_EQ(packetsOfSector(alone.data()).size(), 2u) << "a pack header of its own";
}

// ---------------------------------------------------------------------------
// The fixture.

struct RunBytes {
    // The resolved reference, kept so that a test can open further streams on the same run.
    DvdInput input;
    std::string bytes; // the whole stream
    std::string raw;   // the same sectors straight from the VOB
    // The stream's start PTS. It is empty when reading failed, which is how callers tell that a
    // run could not be read.
    std::optional<int64_t> start;
    // Packets the stream turned into padding.
    int dropped = 0;
};

// Reads cell `cellIndex` of title set 1's first chain in full through a RangeStream, with audio
// code 0 and the given subtitle code. It also reads the same sectors straight from VTS_01_1.VOB.
// EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions returning
// void. On failure the RunBytes comes back with no start and empty bytes.
RunBytes readRun(int cellIndex, const std::string &subtitle = "0")
{
    RunBytes run;
    const auto disc = Disc::open(fixture());
    const auto set = disc ? disc->titleSet(1) : std::nullopt;
    if (!set)
        return run;
    const Cell &cell = set->chains[0].cells.at(std::size_t(cellIndex));
    const std::string text = "vts://01*" + std::to_string(cell.firstSector) + "*" +
                             std::to_string(cell.lastSector) + "*0*" + subtitle + "*/" + fixture();
    std::string why;
    // The text is built in the layout readVtsReference accepts, so its result is dereferenced
    // without a check.
    const auto input = resolveVtsReference(*readVtsReference(text), &why);
    EXPECT_TRUE(input) << why;
    if (!input)
        return run;
    run.input = *input;
    const auto stream = RangeStream::open(*input, &why);
    EXPECT_TRUE(stream) << why;
    if (!stream)
        return run;
    run.start = stream->startPts();
    run.dropped = stream->droppedPackets();
    run.bytes.resize(stream->size());
    EXPECT_EQ(stream->read(reinterpret_cast<uint8_t *>(run.bytes.data()), run.bytes.size()),
              int64_t(run.bytes.size()));
    // After the whole size has been taken, a further read must give 0, the end, and neither more
    // bytes nor an error.
    uint8_t more[16];
    EXPECT_EQ(stream->read(more, sizeof more), 0) << "nothing after the end";
    // Sector numbers serve as offsets into VTS_01_1.VOB alone, 2048 bytes each: sectors 10 to 19
    // are bytes 20480 to 40959.
    run.raw = readFile(fixture() + "/VIDEO_TS/VTS_01_1.VOB")
                  .substr(std::size_t(cell.firstSector) * 2048,
                          std::size_t(cell.lastSector - cell.firstSector + 1) * 2048);
    return run;
}

// The earliest time of each audio stream in `bytes`.
std::map<int, int64_t> earliestAudio(const std::string &bytes)
{
    // Keeps the smallest PTS seen for each audio demuxer id. Packets with no PTS are skipped, and
    // a trailing part shorter than 2048 bytes is not looked at.
    std::map<int, int64_t> earliest;
    for (std::size_t at = 0; at + 2048 <= bytes.size(); at += 2048)
        for (const PesPacket &p :
             packetsOfSector(reinterpret_cast<const uint8_t *>(bytes.data() + at)))
            if (isAudioDemuxerId(demuxerId(p)) && p.pts) {
                auto [it, added] = earliest.emplace(demuxerId(p), *p.pts);
                if (!added)
                    it->second = std::min(it->second, *p.pts);
            }
    return earliest;
}

// Cell 1 starts inside the title, so its VOB sectors carry audio that belongs to the time before
// it, and the stream must have turned some of that audio into padding.
TEST(RangeStream, AChapterStartsWithItsOwnAudio)
{
    const RunBytes run = readRun(1);
    ASSERT_TRUE(run.start);
    // No subtitle was chosen, so no pack is added and the stream maps byte for byte onto the VOB
    // sectors.
    ASSERT_EQ(run.bytes.size(), run.raw.size());
    // The start time is the PTS named by the cell's first VOBU.
    EXPECT_EQ(run.start, vobuStartPts(reinterpret_cast<const uint8_t *>(run.raw.data())));
    EXPECT_GT(run.dropped, 0);

    // 0.2 s: more than one audio packet, less than the ~0.3 s a VOBU carries early.
    const int64_t margin = 18000;
    const auto before = earliestAudio(run.raw);
    const auto after = earliestAudio(run.bytes);
    ASSERT_EQ(before.size(), 2u) << "AC3 and MPEG audio";
    ASSERT_EQ(after.size(), 2u);
    // Both audio streams in the raw VOB begin well before the cell's start; without that, the
    // checks below would prove nothing.
    for (const auto &[id, pts] : before)
        EXPECT_LT(pts, *run.start - margin) << "the VOB carries audio from before the chapter";
    // After the drops, each stream's first time lies within 18000 ticks (0.2 s) before the start,
    // because the packet that covers the start is kept.
    for (const auto &[id, pts] : after) {
        EXPECT_GE(pts, *run.start - margin) << std::hex << id;
        EXPECT_LE(pts, *run.start) << std::hex << id;
    }

    // Only stream ids of audio packets changed, each to padding.
    for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        // A drop changes only the stream id byte, to 0xbe. The packet length stays, so every other
        // byte of the sector is untouched.
        if (run.bytes[i] != run.raw[i]) {
            ASSERT_EQ(uint8_t(run.bytes[i]), 0xbe) << "byte " << i;
        }
    }
}

// Choosing subtitle 0x20 puts one extra empty subpicture pack in front of the same stream, so the
// chosen stream is present from the first pack on, at the start time.
TEST(RangeStream, AChosenSubtitleIsKnownFromTheFirstPack)
{
    const RunBytes plain = readRun(1);
    const RunBytes run = readRun(1, "0x20");
    ASSERT_TRUE(run.start);
    ASSERT_EQ(run.bytes.size(), plain.bytes.size() + 2048);
    EXPECT_EQ(run.bytes.substr(2048), plain.bytes);
    const auto packets = packetsOfSector(reinterpret_cast<const uint8_t *>(run.bytes.data()));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(demuxerId(packets[0]), 0x20);
    EXPECT_EQ(packets[0].pts, run.start);

    // A demuxer that looks at a few packs only still finds the stream; without
    // the first pack this chapter shows no subtitle stream at all.
    ScratchFolder scratch;
    // Writes the bytes to run.vob and lists its streams with ffprobe probing only 200000 bytes,
    // under a hundred sectors. The listing is read back from list.txt.
    const auto streamsOf = [&](const std::string &bytes) {
        const std::string file = scratch.path() + "/run.vob";
        writeFile(file, bytes);
        std::string listing;
        runTool({"ffprobe", "-v", "error", "-probesize", "200000", "-analyzeduration", "200000",
                 "-f", "mpeg", "-show_entries", "stream=id,codec_name", "-of", "csv=p=0", file},
                &listing, {}, scratch.path() + "/list.txt");
        return readFile(scratch.path() + "/list.txt");
    };
    EXPECT_NE(streamsOf(run.bytes).find("dvd_subtitle,0x20"), std::string::npos)
        << streamsOf(run.bytes);
    EXPECT_EQ(streamsOf(plain.bytes).find("dvd_subtitle"), std::string::npos);
}

// Cell 0 with a chosen subtitle: the first 2048 bytes are the added pack, and the VOB's sectors
// follow.
TEST(RangeStream, SeeksAndReadsAnywhere)
{
    const RunBytes run = readRun(0, "0x20");
    ASSERT_FALSE(run.bytes.empty());
    std::string why;
    const auto stream = RangeStream::open(run.input, &why);
    ASSERT_TRUE(stream) << why;
    const uint64_t size = stream->size();
    // A fixed seed keeps the two random places the same on every run.
    std::mt19937 random(7);
    // The places include the edge of the added pack (2048 is the first VOB byte), the last byte of
    // sector 1024 and the first byte of the next, a place near the end and the middle. The stream
    // must be longer than 1025 sectors.
    const uint64_t places[] = {
        0,           100,      2048,     2047 + 1024 * 2048, 2048 + 1024 * 2048,
        size - 5000, size - 1, size / 2, random() % size,    random() % size};
    for (const uint64_t place : places) {
        ASSERT_TRUE(stream->seek(place)) << place;
        // Up to 70000 bytes, about 34 sectors, so a read crosses many sector boundaries; near the
        // end it is cut to what remains.
        std::string chunk(std::min<uint64_t>(70000, size - place), '\0');
        ASSERT_EQ(stream->read(reinterpret_cast<uint8_t *>(chunk.data()), chunk.size()),
                  int64_t(chunk.size()));
        EXPECT_EQ(chunk, run.bytes.substr(place, chunk.size())) << place;
        EXPECT_EQ(stream->position(), place + chunk.size());
    }
    // Seeking to the very end is allowed and then reads nothing; a seek one byte further is
    // refused.
    EXPECT_TRUE(stream->seek(size));
    uint8_t byte;
    EXPECT_EQ(stream->read(&byte, 1), 0);
    EXPECT_FALSE(stream->seek(size + 1));
}

// Two streams on the same input read in turns, 4096 bytes (two sectors) at a time. Each must keep
// its own position and give the whole run.
TEST(RangeStream, TwoStreamsReadTheSameBytesAtOnce)
{
    const RunBytes run = readRun(2);
    ASSERT_FALSE(run.bytes.empty());
    const auto a = RangeStream::open(run.input);
    const auto b = RangeStream::open(run.input);
    ASSERT_TRUE(a && b);
    std::string first(a->size(), '\0'), second(b->size(), '\0');
    for (std::size_t at = 0; at < first.size(); at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, first.size() - at);
        ASSERT_EQ(a->read(reinterpret_cast<uint8_t *>(first.data() + at), n), int64_t(n));
        ASSERT_EQ(b->read(reinterpret_cast<uint8_t *>(second.data() + at), n), int64_t(n));
    }
    EXPECT_EQ(first, run.bytes);
    EXPECT_EQ(second, run.bytes);
}

TEST(RangeStream, SaysWhenTheDiscCannotBeRead)
{
    // A copy of the fixture is damaged so that the shared fixture stays whole for the other tests.
    ScratchFolder scratch;
    const std::string copy = scratch.path() + "/DISC";
    ASSERT_TRUE(copyFolder(fixture(), copy));
    const auto disc = Disc::open(copy);
    const auto set = disc ? disc->titleSet(1) : std::nullopt;
    ASSERT_TRUE(set);
    const std::string text =
        "vts://01*0*" + std::to_string(set->chains[0].cells.back().lastSector) + "*0*0*/" + copy;
    const auto input = resolveVtsReference(*readVtsReference(text));
    ASSERT_TRUE(input);
    const auto stream = RangeStream::open(*input);
    ASSERT_TRUE(stream);
    // The VOB loses its second half while the stream is open.
    const std::string vob = copy + "/VIDEO_TS/VTS_01_1.VOB";
    std::filesystem::resize_file(vob, std::filesystem::file_size(vob) / 2);
    std::vector<uint8_t> buffer(1 << 20);
    int64_t n = 0;
    uint64_t total = 0;
    // Reads until the stream gives 0 or less. It must stop with -1, an error, instead of 0 as at a
    // normal end, and it must stop before the full size.
    while ((n = stream->read(buffer.data(), buffer.size())) > 0)
        total += uint64_t(n);
    EXPECT_EQ(n, -1);
    EXPECT_LT(total, stream->size());
}

} // namespace
