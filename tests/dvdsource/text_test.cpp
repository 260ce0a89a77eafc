// The text rules of DVD rows.
#include "dvd/dvdtext.h"

#include <gtest/gtest.h>

// The code is the text of up to four characters before the first ")" only. "(0x21) and (0x22)"
// gives "0x21". "ab)" gives the two characters there are. A description with no ")" at all gives
// "0".
TEST(DvdText, TrackCodeIsTheFourCharactersBeforeTheFirstClosingParenthesis)
{
    const struct {
        const char *description;
        const char *code;
    } cases[] = {
        {"English AC3 2ch 48kHz (0x80)", "0x80"},
        {"Deutsch MPEG-1 2ch 48kHz (0xc1)", "0xc1"},
        {"English (0x20)", "0x20"},
        {"(0x21) and (0x22)", "0x21"},
        {"no parenthesis", "0"},
        {"", "0"},
        {"No Subtitle", "0"},
        {"ab)", "ab"},
        {")", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trackCode(QString::fromLatin1(c.description)), QString::fromLatin1(c.code))
            << c.description;
}

// The word is read between the first and second blank. A leading blank leaves an empty first word,
// so " 720x576 x" still gives the size. A last word with no blank after it gives "".
TEST(DvdText, FrameSizeIsTheSecondWordOfTheVideoDescription)
{
    const struct {
        const char *description;
        const char *size;
    } cases[] = {
        {"MPEG-2 720x576 PAL 4:3", "720x576"},
        {"MPEG-1 352x288 PAL 4:3", "352x288"},
        {"MPEG-2 720x480", ""}, // no blank after the second word
        {"MPEG-2", ""},
        {"", ""},
        {" 720x576 x", "720x576"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frameSizeWord(QString::fromLatin1(c.description)), QString::fromLatin1(c.size))
            << c.description;
}

// twoDigits pads but never cuts (123 stays "123"). Chapter numbers are zero-based, so
// chapterCaption(0) shows Chapter_01 with two leading blanks, which dvdOutputCaption strips.
// playSeconds ignores the fourth value: 1*3600 + 2*60 + 5 = 3725.
TEST(DvdText, CaptionsAndNumbers)
{
    EXPECT_EQ(twoDigits(0), QStringLiteral("00"));
    EXPECT_EQ(twoDigits(7), QStringLiteral("07"));
    EXPECT_EQ(twoDigits(10), QStringLiteral("10"));
    EXPECT_EQ(twoDigits(123), QStringLiteral("123"));
    EXPECT_EQ(titleCaption(3), QStringLiteral("Title_03"));
    EXPECT_EQ(titleCaption(12), QStringLiteral("Title_12"));
    EXPECT_EQ(chapterCaption(0), QStringLiteral("  Chapter_01"));
    EXPECT_EQ(chapterCaption(9), QStringLiteral("  Chapter_10"));
    EXPECT_EQ(dvdOutputCaption(QStringLiteral("  Chapter_02")), QStringLiteral("Chapter_02"));
    EXPECT_EQ(dvdOutputCaption(QStringLiteral("Title_03")), QStringLiteral("Title_03"));
    EXPECT_EQ(playSeconds({1, 2, 5, 9}), 3725);
    EXPECT_EQ(playSeconds({0, 0, 0, 0}), 0);
    EXPECT_EQ(playSeconds({255, 255, 255, 0}), 255 * 3600 + 255 * 60 + 255);
}
