// Keeping the picture's shape: what a job's options ask of the frame, and
// how a source picture fits it.
#include "encoder/shape.h"

#include <gtest/gtest.h>

using namespace encoder;

namespace {

std::vector<std::string> words(const char *text)
{
    std::vector<std::string> list;
    std::string word;
    for (const char *c = text; *c; ++c) {
        if (*c == ' ') {
            if (!word.empty())
                list.push_back(word);
            word.clear();
        } else {
            word += *c;
        }
    }
    if (!word.empty())
        list.push_back(word);
    return list;
}

} // namespace

TEST(Shape, TheFrameRequestTakesTheLastSizeAndAspect)
{
    const struct {
        const char *options;
        int width, height;
        double aspect;
        bool filtered, noVideo, target;
    } cases[] = {
        {"-r 25 -b 799000 -ab 192000 -ac 2 -aspect 1.3333 -s 320x240 -ar 44100", 320, 240, 4.0 / 3,
         false, false, false},
        // A later -s wins (the H.263 profiles pass one of their own).
        {"-aspect 1.3333 -s 320x240 -c:v h263 -s 176x144", 176, 144, 4.0 / 3, false, false, false},
        {"-s vga -aspect 16:9", 640, 480, 16.0 / 9, false, false, false},
        {"-s:v 1280x720", 1280, 720, 0, false, false, false},
        {"-s 320x240 -vf loop=loop=-1:size=25", 320, 240, 0, true, false, false},
        {"-s 320x240 -filter:v hflip", 320, 240, 0, true, false, false},
        {"-s 320x240 -filter_complex [0:v]hflip", 320, 240, 0, true, false, false},
        {"-vn -s 320x240", 320, 240, 0, false, true, false},
        {"-ac 2 -target pal-dvd", 0, 0, 0, false, false, true},
        {"-s nonsense -aspect nonsense", 0, 0, 0, false, false, false},
        // A value that looks like an option is still the value.
        {"-metadata -s -ac 2", 0, 0, 0, false, false, false},
    };
    for (const auto &c : cases) {
        const FrameRequest r = scanFrameRequest(words(c.options));
        EXPECT_EQ(r.width, c.width) << c.options;
        EXPECT_EQ(r.height, c.height) << c.options;
        EXPECT_NEAR(r.aspect, c.aspect, 0.0001) << c.options;
        EXPECT_EQ(r.filtered, c.filtered) << c.options;
        EXPECT_EQ(r.noVideo, c.noVideo) << c.options;
        EXPECT_EQ(r.target, c.target) << c.options;
    }
}

TEST(Shape, ThePictureFitsTheFrameWithItsOwnShape)
{
    const struct {
        const char *what;
        const char *options;
        SourcePicture source;
        const char *filter; // empty: left alone
    } cases[] = {
        {"tall phone clip into 16:9",
         "-aspect 1.7778 -s 320x180",
         {1080, 1920, 1, 1, 0},
         "scale=102:180,pad=320:180:108:0:black,setsar=1/1"},
        {"4:3 into 16:9",
         "-aspect 1.7778 -s 320x180",
         {640, 480, 1, 1, 0},
         "scale=240:180,pad=320:180:40:0:black,setsar=1/1"},
        {"16:9 into 4:3",
         "-aspect 1.3333 -s 320x240",
         {1280, 720, 0, 0, 0},
         "scale=320:180,pad=320:240:0:30:black,setsar=1/1"},
        {"16:9 into 16:9", "-aspect 1.7778 -s 320x180", {1920, 1080, 1, 1, 0}, ""},
        {"4:3 into 4:3", "-aspect 1.3333 -s 320x240", {640, 480, 1, 1, 0}, ""},
        // The original size is the source's own frame.
        {"original size", "-aspect 1.7778 -s 1280x720", {1280, 720, 1, 1, 0}, ""},
        // The sample aspect counts: a PAL DVD frame of 4:3 and one of 16:9.
        {"PAL 4:3", "-aspect 1.3333 -s 320x240", {720, 576, 16, 15, 0}, ""},
        {"PAL 16:9 into 4:3",
         "-aspect 1.3333 -s 320x240",
         {720, 576, 64, 45, 0},
         "scale=320:180,pad=320:240:0:30:black,setsar=1/1"},
        // A picture turned upright by a display matrix.
        {"turned 16:9 into 16:9",
         "-aspect 1.7778 -s 320x180",
         {1920, 1080, 1, 1, 90},
         "scale=102:180,pad=320:180:108:0:black,setsar=1/1"},
        {"turned, original size",
         "-aspect 1.7778 -s 1920x1080",
         {1920, 1080, 1, 1, 270},
         "scale=608:1080,pad=1920:1080:656:0:black,setsar=1/1"},
        {"upside down", "-aspect 1.7778 -s 320x180", {1920, 1080, 1, 1, 180}, ""},
        // A frame of other proportions shown at the asked aspect (CIF at 4:3).
        {"CIF shown at 4:3", "-aspect 1.3333 -s 320x240 -s 176x144", {640, 480, 1, 1, 0}, ""},
        {"CIF shown at 16:9",
         "-aspect 1.7778 -s 176x144",
         {640, 480, 1, 1, 0},
         "scale=132:144,pad=176:144:22:0:black,setsar=16/11"},
        // Without -aspect the frame is shown with square pixels.
        {"no aspect",
         "-s 320x180",
         {640, 480, 1, 1, 0},
         "scale=240:180,pad=320:180:40:0:black,setsar=1/1"},
        // Under 1 % off is the same shape (PSP's 480x272 for 16:9).
        {"nearly the same", "-aspect 1.7647 -s 480x272", {1280, 720, 1, 1, 0}, ""},
        {"no size asked", "-aspect 1.7778", {640, 480, 1, 1, 0}, ""},
        {"own filter", "-s 320x180 -vf hflip", {640, 480, 1, 1, 0}, ""},
        {"no video asked", "-vn -s 320x180", {640, 480, 1, 1, 0}, ""},
        {"disc target", "-target pal-dvd", {640, 480, 1, 1, 0}, ""},
        {"no video in the source", "-s 320x180", {0, 0, 0, 0, 0}, ""},
    };
    for (const auto &c : cases) {
        const auto fit = fitPicture(scanFrameRequest(words(c.options)), c.source);
        EXPECT_EQ(fit ? fit->filter : std::string(), c.filter) << c.what;
        const std::vector<std::string> options = keepShapeOptions(words(c.options), c.source);
        if (*c.filter) {
            EXPECT_EQ(options, (std::vector<std::string>{"-vf", c.filter})) << c.what;
        } else {
            EXPECT_TRUE(options.empty()) << c.what;
        }
    }
}

// The picture inside the frame is even in both directions and centred on
// even offsets, so that subsampled chroma fits; it never exceeds the frame.
TEST(Shape, ThePictureIsEvenAndInsideTheFrame)
{
    for (int width = 96; width <= 1920; width += 37) {
        for (int height = 96; height <= 1920; height += 53) {
            const SourcePicture source{width, height, 1, 1, 0};
            for (const char *frame : {"-s 320x180", "-s 176x144", "-s 640x480", "-s 480x272"}) {
                const FrameRequest request = scanFrameRequest(words(frame));
                const auto fit = fitPicture(request, source);
                if (!fit)
                    continue;
                EXPECT_EQ(fit->width % 2, 0);
                EXPECT_EQ(fit->height % 2, 0);
                EXPECT_EQ(fit->x % 2, 0);
                EXPECT_EQ(fit->y % 2, 0);
                EXPECT_LE(fit->x + fit->width, request.width);
                EXPECT_LE(fit->y + fit->height, request.height);
                EXPECT_TRUE(fit->width == request.width || fit->height == request.height);
            }
        }
    }
}
