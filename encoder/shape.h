// Keeping the picture's shape. A job that asks for a frame size ("-s WxH",
// with or without "-aspect") gets exactly that frame, but the picture is
// scaled to fit inside it with its own display aspect (its sample aspect
// and its rotation included) and the rest is black: a tall phone clip is
// pillar-boxed and a 4:3 clip in a 16:9 frame too, instead of being
// squashed or stretched. A picture of the frame's own shape is left alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace encoder {

// The source picture as FFmpeg decodes it.
struct SourcePicture {
    int width = 0; // stored frame size; 0 when the input has no video
    int height = 0;
    int sarNum = 0; // sample aspect ratio; 0 when unknown (square)
    int sarDen = 0;
    int rotation = 0; // degrees the picture is turned for display (0, 90, 180, 270)
};

// What a job's options ask of the output picture.
struct FrameRequest {
    int width = 0; // the last "-s" (later options win); 0 when none
    int height = 0;
    double aspect = 0;     // the last "-aspect" as width ÷ height; 0 when none
    bool filtered = false; // the options bring a video filter of their own
    bool noVideo = false;  // "-vn"
    bool target = false;   // "-target" sets the frame itself
};

// Reads the picture options of a job ("-s" takes FFmpeg's size names too:
// "vga", "hd720").
FrameRequest scanFrameRequest(const std::vector<std::string> &options);

struct ShapeFit {
    int width = 0; // the picture inside the frame
    int height = 0;
    int x = 0; // its top-left corner in the frame
    int y = 0;
    int sarNum = 1; // the frame's sample aspect for the asked display aspect
    int sarDen = 1;
    std::string filter; // the video filter that does it
};

// How the source picture fits the asked frame; nothing when no frame size
// is asked, when the frame is the source's own stored size (the original
// size) or has the picture's shape, and when the options filter the
// picture themselves, set a disc target or make no video.
std::optional<ShapeFit> fitPicture(const FrameRequest &request, const SourcePicture &source);

// The options that carry the fit out ("-vf" and the filter), to be placed
// after the job's own; empty when nothing is to be done.
std::vector<std::string> keepShapeOptions(const std::vector<std::string> &options,
                                          const SourcePicture &source);

} // namespace encoder
