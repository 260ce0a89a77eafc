// The "vts://" reference: written from an IFO path and a row's pieces, read
// back, and resolved against a DVD folder.
#include "dvd_support.h"

#include "dvd/ifo/reference.h"

#include <gtest/gtest.h>

using namespace dvd;

namespace {

TEST(VtsReference, WritesTitleSetSectorsCodesAndRoot)
{
    struct Case {
        const char *ifoPath;
        int64_t start, end;
        const char *audio, *subtitle;
        const char *reference;
    };
    const Case cases[] = {
        {"/media/u/DISC/VIDEO_TS/VTS_01_0.IFO", 0, 479, "0x80", "0",
         "vts://01*0*479*0x80*0*//media/u/DISC"},
        {"/media/u/DISC/video_ts/vts_03_0.ifo", 1200, 56000, "0", "0",
         "vts://03*1200*56000*0*0*//media/u/DISC"},
        {"/home/u/Films/Trip/Video_TS/VTS_02_0.IFO", 5, 9, "0xc1", "0x21",
         "vts://02*5*9*0xc1*0x21*//home/u/Films/Trip"},
        {"/VIDEO_TS/VTS_04_0.IFO", 1, 2, "0", "0", "vts://04*1*2*0*0*/"},
        // No "video_ts" in the path: an empty root.
        {"/home/u/rip/VTS_01_0.IFO", 0, 10, "0", "0", "vts://01*0*10*0*0*/"},
        {"VIDEO_TS/VTS_01_0.IFO", 0, 10, "0", "0", "vts://01*0*10*0*0*/"},
        {"/m/VTS_01_0.IFO", -5, 10, "0", "0", "vts://01*-5*10*0*0*/"},
        // The folder named video_ts counts, not a name that merely holds it.
        {"/a/my_video_ts_copy/VIDEO_TS/VTS_02_0.IFO", 0, 1, "0", "0",
         "vts://02*0*1*0*0*//a/my_video_ts_copy"},
        // A name holding it with no folder of that name: its first occurrence.
        {"/a/old_video_ts/VTS_02_0.IFO", 0, 1, "0", "0", "vts://02*0*1*0*0*//a/old"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(writeVtsReference(c.ifoPath, c.start, c.end, c.audio, c.subtitle), c.reference)
            << c.ifoPath;
}

TEST(VtsReference, ReadsBackWhatWasWritten)
{
    // The root holds a '*' and a space and still comes back whole, so only the first five fields
    // are split off.
    const std::string text =
        writeVtsReference("/media/u/My Disc*2/VIDEO_TS/VTS_02_0.IFO", 12, 3400, "0xc1", "0x21");
    const auto reference = readVtsReference(text);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->titleSet, "02");
    EXPECT_EQ(reference->start, 12);
    EXPECT_EQ(reference->end, 3400);
    EXPECT_EQ(reference->audio, "0xc1");
    EXPECT_EQ(reference->subtitle, "0x21");
    EXPECT_EQ(reference->root, "/media/u/My Disc*2");

    // A bare '/' after the fields reads as an empty root.
    const auto empty = readVtsReference("vts://01*0*10*0*0*/");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->root, "");
    const auto negative = readVtsReference("vts://01*-3*10*0*0*//x");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->start, -3);
}

TEST(VtsReference, RefusesTextsOfAnotherLayout)
{
    const char *texts[] = {
        "",
        "/media/u/DISC/VIDEO_TS/VTS_01_0.IFO",
        "vts:/01*0*1*0*0*//x",
        "VTS://01*0*1*0*0*//x",
        "vts://01*0*1*0*0//x",
        "vts://01*0*1*0*0*x",
        "vts://01*0*1*0",
        "vts://01*a*1*0*0*//x",
        "vts://01*0*1.5*0*0*//x",
        "vts://01**1*0*0*//x",
        "vts://01*0*99999999999999999999*0*0*//x",
    };
    for (const char *text : texts) {
        std::string why;
        EXPECT_FALSE(readVtsReference(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

// A stream code is '0' or '0x'/'0X' followed by exactly two hex digits. '0x1', '0x1c1', '00', a
// trailing space and a sign are all refused.
TEST(VtsReference, StreamCodes)
{
    const std::pair<const char *, int> good[] = {{"0", 0},       {"0x80", 0x80}, {"0xc1", 0xc1},
                                                 {"0X21", 0x21}, {"0xa7", 0xa7}, {"0x3f", 0x3f}};
    for (const auto &[code, value] : good)
        EXPECT_EQ(readStreamCode(code), value) << code;
    const char *bad[] = {"", "00", "0x", "0x1", "80", "0x80 ", "0x1c1", "0xzz", "English", "-1"};
    for (const char *code : bad)
        EXPECT_FALSE(readStreamCode(code)) << code;
}

// Completes a body such as '01*0*10*0*0' to a reference rooted at the fixture.
std::string referenceTo(const std::string &body)
{
    return "vts://" + body + "*/" + fixture();
}

// Title 1 of the fixture: its first and last sector, and those of its second cell.
struct TitleOne {
    std::string whole;
    std::string secondCell;
};

// Gives empty strings when title set 1 is not one chain of three cells. The references built from
// those strings then fail to read, and the test's ASSERT stops it.
TitleOne titleOne()
{
    const auto disc = Disc::open(fixture());
    const auto set = disc ? disc->titleSet(1) : std::nullopt;
    if (!set || set->chains.empty() || set->chains[0].cells.size() != 3)
        return {};
    const auto &cells = set->chains[0].cells;
    return {std::to_string(cells[0].firstSector) + "*" + std::to_string(cells[2].lastSector),
            std::to_string(cells[1].firstSector) + "*" + std::to_string(cells[1].lastSector)};
}

TEST(VtsReference, ResolvesAgainstTheDisc)
{
    std::string why;
    const TitleOne one = titleOne();
    // The sectors of the whole title, with audio and subtitle code 0.
    const auto title = readVtsReference(referenceTo("01*" + one.whole + "*0*0"));
    ASSERT_TRUE(title);
    const auto input = resolveVtsReference(*title, &why);
    ASSERT_TRUE(input) << why;
    EXPECT_EQ(input->titleSet.number, 1);
    EXPECT_EQ(input->firstSector, input->titleSet.chains[0].cells[0].firstSector);
    EXPECT_EQ(input->lastSector, input->titleSet.chains[0].cells[2].lastSector);
    ASSERT_TRUE(input->audio);
    EXPECT_EQ(input->audio->streamId, 0x80) << "AUDIO 0 takes the first stream";
    EXPECT_EQ(input->subpictureId, 0);
    // The palette comes from the first program chain.
    EXPECT_EQ(input->palette, input->titleSet.chains[0].palette);

    // Codes 0xc1 and 0x20 pick the MPEG-1 audio stream and the first subtitle stream by their ids.
    const auto chosen = resolveVtsReference(
        *readVtsReference(referenceTo("01*" + one.secondCell + "*0xc1*0x20")), &why);
    ASSERT_TRUE(chosen) << why;
    EXPECT_EQ(chosen->audio->streamId, 0xc1);
    EXPECT_EQ(chosen->audio->format, AudioFormat::MPEG1);
    EXPECT_EQ(chosen->subpictureId, 0x20);

    // Title set 2 has no audio, so audio code 0 maps no audio instead of failing; 0x21 names one
    // of its subtitles.
    const auto silent =
        resolveVtsReference(*readVtsReference(referenceTo("02*0*100*0*0x21")), &why);
    ASSERT_TRUE(silent) << why;
    EXPECT_FALSE(silent->audio) << "a title set without audio maps none";
    EXPECT_EQ(silent->subpictureId, 0x21);

    // The VIDEO_TS folder itself as the root works as well.
    const auto inner = resolveVtsReference(
        *readVtsReference("vts://01*0*10*0*0*/" + fixture() + "/VIDEO_TS"), &why);
    EXPECT_TRUE(inner) << why;
}

TEST(VtsReference, SaysWhyABadReferenceCannotBePlayed)
{
    const std::string root = fixture();
    // Each text parses, but resolving it fails with a reason that holds the given words. A title
    // set number must be two digits. The start must not lie after the end or be negative, and the
    // end must lie within the title set. Each code must name an existing stream of the right kind,
    // so 0x20 is refused as audio and 0x80 as a subtitle.
    const std::pair<std::string, const char *> cases[] = {
        {"vts://01*0*10*0*0*/", "names no DVD folder"},
        {"vts://01*0*10*0*0*//no/such/folder", "no DVD folder"},
        {referenceTo("03*0*10*0*0"), "title set 03"},
        {referenceTo("1*0*10*0*0"), "not a title set number"},
        {referenceTo("ab*0*10*0*0"), "not a title set number"},
        {referenceTo("01*20*10*0*0"), "lies after"},
        {referenceTo("01*-1*10*0*0"), "negative"},
        {referenceTo("01*0*999999*0*0"), "beyond"},
        {referenceTo("01*0*10*0x81*0"), "no audio stream 0x81"},
        {referenceTo("02*0*10*0x80*0"), "no audio stream 0x80"},
        {referenceTo("01*0*10*0*0x21"), "no subtitle stream 0x21"},
        {referenceTo("01*0*10*0x20*0"), "not an audio stream code"},
        {referenceTo("01*0*10*0*0x80"), "not a subtitle stream code"},
        {referenceTo("01*0*10*eng*0"), "not an audio stream code"},
    };
    for (const auto &[text, reason] : cases) {
        const auto reference = readVtsReference(text);
        ASSERT_TRUE(reference) << text;
        std::string why;
        EXPECT_FALSE(resolveVtsReference(*reference, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    }
}

} // namespace
