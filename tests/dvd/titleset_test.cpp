// The DVD reading library's rules (times, stream ids, descriptions) and its
// reading of a DVD-Video folder made at test time, against libdvdread's own
// numbers and lsdvd's.
#include "dvd_support.h"

#include "dvd/ifo/disc.h"
#include "dvd/ifo/titleset.h"

#include <cmath>
#include <dlfcn.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dvd;

namespace {

struct TimeCase {
    uint8_t hour, minute, second, frame;
    double seconds;
    int wholeSeconds;
};

// Each row holds the four BCD bytes of a DVD play time and what decodePlayTime must give for them.
// In the frame byte, the top two bits pick the rate (01 is 25 fps, 11 is counted as 30) and the
// low six bits hold the frame count in BCD. For example, 0x60 gives rate 01 and frames 0x20 = 20,
// so 1 s + 20/25 = 1.8 s, and wholeSeconds drops the 0.8.
TEST(PlayTime, DecodesBcdFieldsAndCountsFramesAtTheirRate)
{
    // Rate bits 00 (0x15) is no valid rate, so its frames add nothing. 0xd5 gives rate 11 and 15
    // frames, which is 15/30 = 0.5 s.
    const TimeCase cases[] = {
        {0x00, 0x00, 0x06, 0x40, 6.0, 6},        // 25 fps, no frames
        {0x00, 0x00, 0x01, 0x60, 1.8, 1},        // 25 fps, BCD 20 frames
        {0x00, 0x00, 0x17, 0xd5, 17.5, 17},      // 29.97 fps counted as 30, 15 frames
        {0x01, 0x02, 0x03, 0x40, 3723.0, 3723},  // hours and minutes
        {0x00, 0x59, 0x59, 0x64, 3599.96, 3599}, // 24 frames at 25 fps
        {0x00, 0x00, 0x05, 0x15, 5.0, 5},        // invalid rate code: frames not counted
    };
    for (const TimeCase &c : cases) {
        const PlayTime time = decodePlayTime(c.hour, c.minute, c.second, c.frame);
        // The 1e-9 tolerance covers fractions such as 20/25, which are not exact in binary. The
        // second and frame bytes are printed so a failing row can be told apart.
        EXPECT_NEAR(time.totalSeconds(), c.seconds, 1e-9) << int(c.second) << " " << int(c.frame);
        EXPECT_EQ(time.wholeSeconds(), c.wholeSeconds);
    }
}

// The expected ids are a base per kind plus a stream number, which comes from the control word
// when its top bit is set and from the index otherwise.
TEST(StreamIds, ComeFromTheControlTablesWithTheKindsBase)
{
    struct AudioCase {
        AudioFormat format;
        uint16_t control;
        int index;
        int id;
    };
    // Bases as traced: AC3 0x80, MPEG 0xc0, LPCM 0xa0, DTS 0x88. With bit 15 set, the number sits
    // in the byte above the low one, so MPEG-1 0x8100 gives 0xc0 + 1 = 0xc1 and DTS 0x8100 gives
    // 0x89. With bit 15 clear (0x0000), the index 3 is used, giving 0x83.
    const AudioCase audio[] = {
        {AudioFormat::AC3, 0x8000, 0, 0x80},   {AudioFormat::MPEG1, 0x8100, 1, 0xc1},
        {AudioFormat::MPEG2, 0x8300, 0, 0xc3}, {AudioFormat::LPCM, 0x8200, 2, 0xa2},
        {AudioFormat::DTS, 0x8100, 0, 0x89},   {AudioFormat::AC3, 0x0000, 3, 0x83},
    };
    for (const AudioCase &c : audio)
        EXPECT_EQ(audioStreamId(c.format, c.control, c.index), c.id) << std::hex << c.control;

    struct SubpictureCase {
        uint32_t control;
        bool wide;
        int index;
        int id;
    };
    // Bit 31 marks the stream present. The 4:3 number sits in bits 24 and up and the wide number
    // in bits 16 and up. For 0x80010101 the 4:3 field is 0 and the wide field is 1, so a wide set
    // gives 0x21 and a 4:3 set gives 0x20. With bit 31 clear, the index is added to 0x20.
    const SubpictureCase subpictures[] = {
        {0x80000000, false, 0, 0x20},
        {0x81000000, false, 0, 0x21},
        // dvdauthor's second stream of a 16:9 set: 4:3 field 0, wide field 1.
        {0x80010101, true, 1, 0x21},
        {0x80010101, false, 1, 0x20},
        {0x00000000, false, 2, 0x22},
    };
    for (const SubpictureCase &c : subpictures)
        EXPECT_EQ(subpictureStreamId(c.control, c.wide, c.index), c.id) << std::hex << c.control;
}

TEST(StreamIds, DemuxerIdsAndCodes)
{
    // Only the MPEG audio ids (0xc0 range) get 0x100 added (0xc1 becomes 0x1c1). AC3, LPCM and
    // subpicture ids pass through unchanged.
    EXPECT_EQ(demuxerStreamId(0xc1), 0x1c1);
    EXPECT_EQ(demuxerStreamId(0x80), 0x80);
    EXPECT_EQ(demuxerStreamId(0xa0), 0xa0);
    EXPECT_EQ(demuxerStreamId(0x21), 0x21);
    // streamCode writes the id as "0x" and two lower-case hex digits.
    EXPECT_EQ(streamCode(0x80), "0x80");
    EXPECT_EQ(streamCode(0x2a), "0x2a");
}

TEST(Descriptions, NameCodingSizeStandardAspectAndStreams)
{
    // The brace order is the MPEG-2 flag, the PAL flag, the 16:9 flag, the width and the height.
    EXPECT_EQ(videoDescription({true, true, false, 720, 576}), "MPEG-2 720x576 PAL 4:3");
    EXPECT_EQ(videoDescription({false, false, true, 352, 240}), "MPEG-1 352x240 NTSC 16:9");
    // The brace order is the language code, format, channels, sample rate and stream id. An empty
    // language gives "Unknown".
    EXPECT_EQ(audioDescription({"en", AudioFormat::AC3, 2, 48000, 0x80}),
              "English AC3 2ch 48kHz (0x80)");
    EXPECT_EQ(audioDescription({"", AudioFormat::LPCM, 6, 96000, 0xa1}),
              "Unknown LPCM 6ch 96kHz (0xa1)");
    EXPECT_EQ(audioDescription({"de", AudioFormat::MPEG1, 2, 48000, 0xc1}),
              "German MPEG-1 2ch 48kHz (0xc1)");
    EXPECT_EQ(audioDescription({"fr", AudioFormat::DTS, 6, 48000, 0x88}),
              "French DTS 6ch 48kHz (0x88)");
    // The brace order is the language code and stream id. A code with no known name ("qq") gives
    // "Unknown".
    EXPECT_EQ(subpictureDescription({"en", 0x20}), "English (0x20)");
    EXPECT_EQ(subpictureDescription({"qq", 0x3f}), "Unknown (0x3f)");
}

TEST(Descriptions, LanguageNames)
{
    // Lookup ignores letter case and takes only two-letter codes, so "eng" and "" are Unknown, as
    // is the unlisted "zz".
    const std::pair<const char *, const char *> cases[] = {
        {"en", "English"}, {"EN", "English"}, {"de", "German"}, {"ja", "Japanese"}, {"zu", "Zulu"},
        {"aa", "Afar"},    {"zz", "Unknown"}, {"", "Unknown"},  {"eng", "Unknown"},
    };
    for (const auto &[code, name] : cases)
        EXPECT_EQ(languageName(code), name) << code;
}

TEST(Palette, ConvertsStudioRangeYCrCbToRgb)
{
    // Entries are 0x00YYCrCb in studio range: Y 0xeb is white, Y 0x10 is black, and Cr = Cb = 0x80
    // has no colour. Grey 0x7e traces as (126 - 16) * 255 / 219 = 128.08, which rounds to 0x80.
    EXPECT_EQ(paletteColour(0x00eb8080), "ffffff");
    EXPECT_EQ(paletteColour(0x00108080), "000000");
    EXPECT_EQ(paletteColour(0x007e8080), "808080");
    const std::string red = paletteColour(0x0051f05a);
    EXPECT_EQ(red.substr(0, 2), "fe") << red; // BT.601 red, rounded
    std::array<uint32_t, 16> palette{};
    palette.fill(0x00108080);
    palette[0] = 0x00eb8080;
    // The option is 16 six-digit colours joined by commas with none after the last: 16 * 7 - 1 =
    // 111 characters.
    const std::string option = paletteOption(palette);
    EXPECT_EQ(option.substr(0, 14), "ffffff,000000,");
    EXPECT_EQ(option.size(), 16u * 7 - 1);
}

TEST(FileNames, TitleSetIsCharactersFiveAndSix)
{
    // The number is read from characters five and six in any letter case ("12" in "vts_12_0.bup").
    // VIDEO_TS.IFO, "00" and names too short to hold the digits give 0.
    EXPECT_EQ(titleSetOfFileName("VTS_01_0.IFO"), 1);
    EXPECT_EQ(titleSetOfFileName("vts_12_0.bup"), 12);
    EXPECT_EQ(titleSetOfFileName("VIDEO_TS.IFO"), 0);
    EXPECT_EQ(titleSetOfFileName("VTS_00_0.IFO"), 0);
    EXPECT_EQ(titleSetOfFileName("VTS"), 0);
}

// ---------------------------------------------------------------------------
// The fixture.

void expectFirstTitleSet(const TitleSet &set)
{
    // These are the values the fixture's first title set was built with: PAL 4:3, two audio
    // streams, one subpicture stream and two program chains.
    EXPECT_EQ(set.number, 1);
    EXPECT_EQ(videoDescription(set.video), "MPEG-2 720x576 PAL 4:3");
    ASSERT_EQ(set.audio.size(), 2u);
    EXPECT_EQ(audioDescription(set.audio[0]), "English AC3 2ch 48kHz (0x80)");
    EXPECT_EQ(audioDescription(set.audio[1]), "German MPEG-1 2ch 48kHz (0xc1)");
    ASSERT_EQ(set.subpictures.size(), 1u);
    EXPECT_EQ(subpictureDescription(set.subpictures[0]), "English (0x20)");
    ASSERT_EQ(set.chains.size(), 2u);
    const ProgramChain &title = set.chains[0];
    // 10.8 s is the sum of three cells of 3.6 s each.
    EXPECT_NEAR(title.time.totalSeconds(), 10.8, 1e-9);
    ASSERT_EQ(title.cells.size(), 3u);
    // Cells must follow on without gaps. Each first sector is one past the previous last, starting
    // at 0, and `next` carries over so the second chain's cell must start right after the title's
    // third cell.
    uint32_t next = 0;
    for (const Cell &cell : title.cells) {
        EXPECT_EQ(cell.firstSector, next);
        EXPECT_GT(cell.lastSector - cell.firstSector, 1000u) << "cells must span over 1000 sectors";
        EXPECT_NEAR(cell.time.totalSeconds(), 3.6, 1e-9);
        EXPECT_EQ(cell.time.framesPerSecond, 25);
        next = cell.lastSector + 1;
    }
    ASSERT_EQ(set.chains[1].cells.size(), 1u);
    EXPECT_EQ(set.chains[1].cells[0].firstSector, next);
    // The second chain's single cell is the short one, under 1000 sectors, unlike the title's
    // cells.
    EXPECT_LT(set.chains[1].cells[0].lastSector - set.chains[1].cells[0].firstSector, 1000u);
}

TEST(Disc, ReadsBothTitleSetsOfTheFixture)
{
    // Title sets are numbered from 1. Numbers 0 and 3 must fail on this two-set disc.
    const auto disc = Disc::open(fixture());
    ASSERT_TRUE(disc);
    const auto first = disc->titleSet(1);
    ASSERT_TRUE(first);
    expectFirstTitleSet(*first);

    const auto second = disc->titleSet(2);
    ASSERT_TRUE(second);
    // The second set is 16:9 with no audio. Its subpicture ids 0x20 and 0x21 follow the wide-field
    // numbering checked in StreamIds.
    EXPECT_EQ(videoDescription(second->video), "MPEG-2 720x576 PAL 16:9");
    EXPECT_TRUE(second->audio.empty());
    ASSERT_EQ(second->subpictures.size(), 2u);
    EXPECT_EQ(subpictureDescription(second->subpictures[0]), "French (0x20)");
    EXPECT_EQ(subpictureDescription(second->subpictures[1]), "Spanish (0x21)");
    ASSERT_EQ(second->chains.size(), 1u);
    EXPECT_EQ(second->chains[0].cells.size(), 1u);

    EXPECT_FALSE(disc->titleSet(3));
    EXPECT_FALSE(disc->titleSet(0));
}

TEST(Disc, OpensTheRootTheVideoTsFolderAndAnyLetterCase)
{
    ScratchFolder scratch;
    // A copy whose folder and files are all in lower case, and one in mixed case.
    const std::string lower = scratch.path() + "/lower";
    const std::string mixed = scratch.path() + "/mixed";
    // Both copies start as exact copies. Only `lower` then has its folder and every file name
    // lowered, while `mixed` renames just the folder and keeps upper-case file names.
    ASSERT_TRUE(copyFolder(fixture(), lower));
    ASSERT_TRUE(copyFolder(fixture(), mixed));
    fs::rename(lower + "/VIDEO_TS", lower + "/video_ts");
    for (const auto &entry : fs::directory_iterator(lower + "/video_ts")) {
        std::string name = entry.path().filename().string();
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::rename(entry.path(), entry.path().parent_path() / name);
    }
    fs::rename(mixed + "/VIDEO_TS", mixed + "/Video_Ts");

    // The list covers the disc root, VIDEO_TS itself (with and without a trailing slash), and both
    // renamed copies. Each must give title set 1 with its two chains and its VOB sectors.
    const std::string paths[] = {
        fixture(), fixture() + "/VIDEO_TS", fixture() + "/VIDEO_TS/", lower, lower + "/video_ts",
        mixed,     mixed + "/Video_Ts"};
    for (const std::string &path : paths) {
        std::string error;
        const auto disc = Disc::open(path, &error);
        ASSERT_TRUE(disc) << path << ": " << error;
        const auto set = disc->titleSet(1, &error);
        ASSERT_TRUE(set) << path << ": " << error;
        EXPECT_EQ(set->chains.size(), 2u) << path;
        const auto vobs = disc->titleVobs(1, &error);
        ASSERT_TRUE(vobs) << path << ": " << error;
        EXPECT_GT(vobs->sectorCount(), 4000u) << path;
    }
    // readTitleSetFile takes one IFO path directly, here a lower-case name inside a lower-case
    // folder.
    EXPECT_TRUE(readTitleSetFile(lower + "/video_ts/vts_02_0.ifo"));
    EXPECT_FALSE(Disc::open(scratch.path() + "/none"));
    // A path to the IFO file itself must not open as a disc.
    EXPECT_FALSE(Disc::open(fixture() + "/VIDEO_TS/VTS_01_0.IFO")) << "a file is no folder";
    const auto empty = Disc::open(scratch.path());
    // Either outcome passes: opening the folder may fail, or it may succeed but find no title set
    // 1.
    EXPECT_TRUE(!empty || !empty->titleSet(1)) << "a folder without a DVD has no title sets";
}

TEST(Disc, ReadsSectorsOfTheTitleVobs)
{
    const auto disc = Disc::open(fixture());
    ASSERT_TRUE(disc);
    const auto vobs = disc->titleVobs(1);
    ASSERT_TRUE(vobs);
    // Title set 1 has a single VOB file, so the total sector count times kSectorSize must equal
    // that file's size in bytes.
    const std::string vob = readFile(fixture() + "/VIDEO_TS/VTS_01_1.VOB");
    EXPECT_EQ(uint64_t(vobs->sectorCount()) * kSectorSize, vob.size());
    std::vector<uint8_t> sectors(3 * kSectorSize);
    // read(first sector, count, buffer) must return exactly the bytes at offset 1568 * kSectorSize
    // in the file.
    ASSERT_TRUE(vobs->read(1568, 3, sectors.data()));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(sectors.data()), sectors.size()),
              vob.substr(1568 * kSectorSize, 3 * kSectorSize));
    // A read that starts on the last sector but asks for two must fail rather than return a short
    // read.
    EXPECT_FALSE(vobs->read(vobs->sectorCount() - 1, 2, sectors.data())) << "past the end";
    EXPECT_FALSE(disc->titleVobs(7));
}

// libdvdread's own numbers, read through a copy of it loaded here.
TEST(Disc, AgreesWithLibdvdreadsOwnNumbers)
{
    // RTLD_DEEPBIND makes the loaded library prefer its own symbols, and RTLD_LOCAL keeps them out
    // of the global scope. Each function is then found with dlsym and cast to its prototype from
    // the dvdread headers.
    void *library = dlopen("libdvdread.so.8", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    ASSERT_TRUE(library) << dlerror();
    const auto open =
        reinterpret_cast<dvd_reader_t *(*)(void *, const dvd_logger_cb *, const char *)>(
            dlsym(library, "DVDOpen2"));
    const auto close = reinterpret_cast<void (*)(dvd_reader_t *)>(dlsym(library, "DVDClose"));
    const auto ifoOpen =
        reinterpret_cast<ifo_handle_t *(*)(dvd_reader_t *, int)>(dlsym(library, "ifoOpen"));
    const auto ifoClose = reinterpret_cast<void (*)(ifo_handle_t *)>(dlsym(library, "ifoClose"));
    ASSERT_TRUE(open && close && ifoOpen && ifoClose);
    // The logger callback ignores every message, so libdvdread prints nothing while this test
    // runs.
    const dvd_logger_cb quiet = {[](void *, dvd_logger_level_t, const char *, va_list) {}};
    dvd_reader_t *reader = open(nullptr, &quiet, fixture().c_str());
    ASSERT_TRUE(reader);

    const auto disc = Disc::open(fixture());
    ASSERT_TRUE(disc);
    for (int number = 1; number <= 2; ++number) {
        ifo_handle_t *ifo = ifoOpen(reader, number);
        ASSERT_TRUE(ifo && ifo->vts_pgcit);
        const auto set = disc->titleSet(number);
        ASSERT_TRUE(set);
        // There is one chain per pgci_srp entry, compared in the same order.
        ASSERT_EQ(set->chains.size(), ifo->vts_pgcit->nr_of_pgci_srp);
        for (std::size_t c = 0; c < set->chains.size(); ++c) {
            const pgc_t *pgc = ifo->vts_pgcit->pgci_srp[c].pgc;
            const ProgramChain &chain = set->chains[c];
            const PlayTime time =
                decodePlayTime(pgc->playback_time.hour, pgc->playback_time.minute,
                               pgc->playback_time.second, pgc->playback_time.frame_u);
            // Exact equality holds because both sides decode the same bytes through
            // decodePlayTime.
            EXPECT_EQ(chain.time.totalSeconds(), time.totalSeconds());
            ASSERT_EQ(chain.cells.size(), pgc->nr_of_cells);
            for (std::size_t i = 0; i < chain.cells.size(); ++i) {
                const cell_playback_t &cell = pgc->cell_playback[i];
                EXPECT_EQ(chain.cells[i].firstSector, cell.first_sector);
                EXPECT_EQ(chain.cells[i].lastSector, cell.last_sector);
                EXPECT_EQ(chain.cells[i].time.totalSeconds(),
                          decodePlayTime(cell.playback_time.hour, cell.playback_time.minute,
                                         cell.playback_time.second, cell.playback_time.frame_u)
                              .totalSeconds());
            }
            // The raw per-chain tables must match word for word: 8 audio control words, 32
            // subpicture control words and 16 palette entries.
            for (std::size_t i = 0; i < 8; ++i)
                EXPECT_EQ(chain.audioControl[i], pgc->audio_control[i]);
            for (std::size_t i = 0; i < 32; ++i)
                EXPECT_EQ(chain.subpictureControl[i], pgc->subp_control[i]);
            for (std::size_t i = 0; i < 16; ++i)
                EXPECT_EQ(chain.palette[i], pgc->palette[i]);
        }
        const vtsi_mat_t &mat = *ifo->vtsi_mat;
        // As mapped here, mpeg_version 1 means MPEG-2, video_format 1 means PAL, and
        // display_aspect_ratio 3 means 16:9.
        EXPECT_EQ(set->video.mpeg2, mat.vts_video_attr.mpeg_version == 1);
        EXPECT_EQ(set->video.pal, mat.vts_video_attr.video_format == 1);
        EXPECT_EQ(set->video.wide, mat.vts_video_attr.display_aspect_ratio == 3);
        EXPECT_EQ(mat.vts_video_attr.picture_size, 0) << "720 wide";
        ASSERT_EQ(set->audio.size(), mat.nr_of_vts_audio_streams);
        // The array is indexed by libdvdread's audio_format code: 0 AC3, 2 MPEG-1, 3 MPEG-2, 4
        // LPCM, 6 DTS, 7 SDDS, with 1 and 5 Unknown.
        const AudioFormat formats[8] = {
            AudioFormat::AC3,  AudioFormat::Unknown, AudioFormat::MPEG1, AudioFormat::MPEG2,
            AudioFormat::LPCM, AudioFormat::Unknown, AudioFormat::DTS,   AudioFormat::SDDS};
        for (std::size_t i = 0; i < set->audio.size(); ++i) {
            const audio_attr_t &attr = mat.vts_audio_attr[i];
            EXPECT_EQ(set->audio[i].format, formats[attr.audio_format]);
            // The IFO stores the channel count minus one. sample_frequency 0 means 48 kHz and any
            // other value is counted as 96 kHz.
            EXPECT_EQ(set->audio[i].channels, attr.channels + 1);
            EXPECT_EQ(set->audio[i].sampleRate, attr.sample_frequency == 0 ? 48000 : 96000);
            // lang_code packs two characters, with the first in the high byte.
            const std::string language{char(attr.lang_code >> 8), char(attr.lang_code & 0xff)};
            EXPECT_EQ(set->audio[i].language, language);
        }
        ASSERT_EQ(set->subpictures.size(), mat.nr_of_vts_subp_streams);
        for (std::size_t i = 0; i < set->subpictures.size(); ++i) {
            const subp_attr_t &attr = mat.vts_subp_attr[i];
            const std::string language{char(attr.lang_code >> 8), char(attr.lang_code & 0xff)};
            EXPECT_EQ(set->subpictures[i].language, language);
        }
        // Every IFO and the reader are closed before dlclose, because the functions they need live
        // in the library being unloaded.
        ifoClose(ifo);
    }
    close(reader);
    dlclose(library);
}

TEST(Disc, AgreesWithLsdvd)
{
    // The fixture has three program chains (two in set 1, one in set 2), and lsdvd lists one title
    // for each.
    const std::vector<LsdvdTitle> titles = lsdvdTitles(fixture());
    ASSERT_EQ(titles.size(), 3u) << "lsdvd lists one title per program chain of the fixture";
    const auto disc = Disc::open(fixture());
    ASSERT_TRUE(disc);
    for (const LsdvdTitle &title : titles) {
        SCOPED_TRACE("lsdvd title " + std::to_string(title.number));
        const auto set = disc->titleSet(title.titleSet);
        ASSERT_TRUE(set);
        ASSERT_GE(title.titleInSet, 1);
        ASSERT_LE(std::size_t(title.titleInSet), set->chains.size());
        // titleInSet counts from 1, which is why 1 is subtracted after the range checks above.
        const ProgramChain &chain = set->chains[std::size_t(title.titleInSet - 1)];
        // The 0.001 tolerance allows for the rounding in lsdvd's printed lengths.
        EXPECT_NEAR(chain.time.totalSeconds(), title.length, 0.001);
        ASSERT_EQ(chain.cells.size(), title.cellLengths.size());
        for (std::size_t i = 0; i < chain.cells.size(); ++i)
            EXPECT_NEAR(chain.cells[i].time.totalSeconds(), title.cellLengths[i], 0.001);
        EXPECT_EQ(set->video.width, title.width);
        EXPECT_EQ(set->video.height, title.height);
        // lsdvd lists the streams its program chain marks present.
        for (std::size_t i = 0; i < title.audioIds.size(); ++i)
            EXPECT_EQ(set->audio.at(i).streamId, title.audioIds[i]);
        for (std::size_t i = 0; i < title.subtitleIds.size(); ++i)
            EXPECT_EQ(set->subpictures.at(i).streamId, title.subtitleIds[i]);
    }
    // The first lsdvd title is set 1's first chain (AC3 0x80, MPEG-1 0xc1). The third is set 2
    // (subpictures 0x20, 0x21).
    EXPECT_EQ(titles[0].audioIds, (std::vector<int>{0x80, 0xc1}));
    EXPECT_EQ(titles[2].subtitleIds, (std::vector<int>{0x20, 0x21}));
}

// The .BUP copy stands in for a damaged .IFO; without it the title set is gone.
TEST(Disc, FallsBackToTheBackupCopyOnlyWhenThereIsOne)
{
    ScratchFolder scratch;
    const std::string copy = scratch.path() + "/DISC";
    ASSERT_TRUE(copyFolder(fixture(), copy));
    const std::string ifo = copy + "/VIDEO_TS/VTS_01_0.IFO";
    // Cutting the IFO to its first 3000 bytes leaves a file that cannot be read whole, so only the
    // .BUP next to it can supply the chains.
    ASSERT_TRUE(writeFile(ifo, readFile(ifo).substr(0, 3000)));
    const auto withBackup = readTitleSetFile(ifo);
    ASSERT_TRUE(withBackup);
    EXPECT_EQ(withBackup->chains.size(), 2u);
    fs::remove(copy + "/VIDEO_TS/VTS_01_0.BUP");
    std::string error;
    // With the backup removed, the read fails and must explain why in `error`.
    EXPECT_FALSE(readTitleSetFile(ifo, &error));
    EXPECT_FALSE(error.empty());
}

// Runs `work` with the standard output and error going to a file; returns
// what reached them.
template <typename Work> std::string terminalOutputOf(Work work)
{
    ScratchFolder scratch;
    const std::string path = scratch.path() + "/out";
    // Flushing first keeps output already buffered from landing in the file. The second flush
    // after `work` pushes its buffered output into the file before fds 1 and 2 are pointed back at
    // the saved copies.
    fflush(stdout);
    fflush(stderr);
    const int saved[2] = {dup(1), dup(2)};
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    dup2(file, 2);
    work();
    fflush(stdout);
    fflush(stderr);
    dup2(saved[0], 1);
    dup2(saved[1], 2);
    close(saved[0]);
    close(saved[1]);
    close(file);
    return readFile(path);
}

TEST(Disc, LibdvdreadsMessagesGoToTheLoggerNotTheTerminal)
{
    ScratchFolder scratch;
    const std::string copy = scratch.path() + "/DISC";
    ASSERT_TRUE(copyFolder(fixture(), copy));
    const std::string ifo = copy + "/VIDEO_TS/VTS_01_0.IFO";
    // This builds the same damage as the backup test: a cut IFO with no .BUP, so libdvdread has
    // something to complain about.
    ASSERT_TRUE(writeFile(ifo, readFile(ifo).substr(0, 3000)));
    fs::remove(copy + "/VIDEO_TS/VTS_01_0.BUP");

    std::vector<std::string> messages;
    // An ASSERT inside the lambda only returns from the lambda, not from the test.
    const std::string printed = terminalOutputOf([&] {
        const auto disc =
            Disc::open(copy, nullptr, [&](const std::string &m) { messages.push_back(m); });
        ASSERT_TRUE(disc);
        // Set 1 must fail on the damaged file while set 2 is still read from the same disc.
        EXPECT_FALSE(disc->titleSet(1));
        EXPECT_TRUE(disc->titleSet(2));
    });
    // Nothing may reach the terminal, and at least one message must have gone to the callback
    // instead.
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(messages.empty());
}

} // namespace
