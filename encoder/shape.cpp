/*
 * Turns a job's option list into the output picture it asks for, then fits the source's display
 * shape inside that frame. scanFrameRequest reads the options into a FrameRequest. fitPicture
 * compares the source's display aspect with the asked aspect, shrinks one side of the frame and
 * centres it. keepShapeOptions runs both in that order and turns the result into one "-vf" scale,
 * pad and setsar chain.
 */
#include "encoder/shape.h"

#include "encoder/options.h"

extern "C" {
#include <libavutil/parseutils.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace encoder {
namespace {

bool startsWithStream(const std::string &option, const char *base, char stream)
{
    // A bare base matches only itself; otherwise the video stream specifier must follow, so "-s:v"
    // and "-s:v:0" match but "-s:a" does not.
    const std::string prefix = std::string(base) + ":" + stream;
    return option == base || option.starts_with(prefix);
}

bool isVideoFilterOption(const std::string &option)
{
    // "-vf:" is accepted with any stream suffix, since "-vf" can only mean video.
    return startsWithStream(option, "-vf", 'v') || option.starts_with("-vf:") ||
           startsWithStream(option, "-filter", 'v') ||
           startsWithStream(option, "-filter_script", 'v') || option == "-filter_complex" ||
           option == "-filter_complex_script" || option == "-lavfi";
}

// A dimension of the picture inside the frame: even (for subsampled
// chroma), at least 2, at most the frame's.
int evenDimension(double value, int frame)
{
    // Rounds to the nearest even number: 405 gives 202.5, which rounds to 203, giving 406.
    const int even = 2 * static_cast<int>(std::llround(value / 2));
    return std::clamp(even, 2, std::max(frame, 2));
}

// True when a computed dimension is the frame's own, give or take what no
// eye can see (1 %, or 2 pixels for small frames).
bool sameDimension(double value, int frame)
{
    // The tolerance is 10.8 pixels for a 1080 frame but 2 pixels for a 100 frame.
    return std::abs(value - frame) <= std::max(2.0, frame * 0.01);
}

} // namespace

FrameRequest scanFrameRequest(const std::vector<std::string> &options)
{
    FrameRequest request;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string &option = options[i];
        // Tokens that are not options, such as file names, are skipped and take no value.
        if (option.size() < 2 || option[0] != '-')
            continue;
        if (isValuelessOption(option)) {
            if (option == "-vn")
                request.noVideo = true;
            continue;
        }
        // An option that needs a value but comes last ends the scan.
        if (i + 1 >= options.size())
            break;
        // The value is consumed here so that it is never read as an option itself.
        const std::string &value = options[++i];
        if (startsWithStream(option, "-s", 'v')) {
            int width = 0, height = 0;
            if (av_parse_video_size(&width, &height, value.c_str()) >= 0) {
                request.width = width;
                request.height = height;
            } else {
                // An unreadable size clears any earlier one, so no fit is made.
                request.width = request.height = 0;
            }
        } else if (startsWithStream(option, "-aspect", 'v')) {
            // As FFmpeg reads it: a ratio ("16:9") or a number, made a
            // fraction of terms up to 255.
            AVRational ratio{0, 1};
            request.aspect = av_parse_ratio(&ratio, value.c_str(), 255, 0, nullptr) >= 0 &&
                                     ratio.num > 0 && ratio.den > 0
                                 ? av_q2d(ratio)
                                 : 0;
        } else if (isVideoFilterOption(option)) {
            request.filtered = true;
        } else if (option == "-target") {
            request.target = true;
        }
    }
    return request;
}

std::optional<ShapeFit> fitPicture(const FrameRequest &request, const SourcePicture &source)
{
    if (request.width <= 0 || request.height <= 0 || request.filtered || request.noVideo ||
        request.target)
        return std::nullopt;
    if (source.width <= 0 || source.height <= 0)
        return std::nullopt;
    // Normalises negative angles too: -90 and 270 both give 90, so width and height swap for
    // display.
    const bool turned = ((source.rotation % 180) + 180) % 180 == 90;
    // The original size: the frame the source has, left as it is.
    if (!turned && source.width == request.width && source.height == request.height)
        return std::nullopt;

    const double sar =
        source.sarNum > 0 && source.sarDen > 0 ? double(source.sarNum) / source.sarDen : 1.0;
    // Display aspect is stored width times sample aspect over height; a turned 1920x1080 clip
    // gives 1/1.778, that is 0.5625.
    double shown = source.width * sar / source.height;
    if (turned)
        shown = 1.0 / shown;
    const double aspect =
        request.aspect > 0 ? request.aspect : double(request.width) / request.height;

    ShapeFit fit;
    fit.width = request.width;
    fit.height = request.height;
    // A wider picture keeps the full width and loses height; otherwise it keeps the height. For
    // example, 0.5625 in 1280x720 at 16:9 gives a width of 405, made 406, with x = 436.
    if (shown > aspect) {
        const double height = request.height * aspect / shown;
        if (sameDimension(height, request.height))
            return std::nullopt;
        fit.height = evenDimension(height, request.height);
    } else {
        const double width = request.width * shown / aspect;
        if (sameDimension(width, request.width))
            return std::nullopt;
        fit.width = evenDimension(width, request.width);
    }
    // The offsets are forced even, so the picture sits on chroma-aligned positions.
    fit.x = ((request.width - fit.width) / 2) & ~1;
    fit.y = ((request.height - fit.height) / 2) & ~1;

    // This is the sample aspect that makes the frame show the asked aspect: "-s 720x576 -aspect
    // 16:9" gives 1.778×576/720, that is 64/45.
    const AVRational frameSar = av_d2q(aspect * request.height / request.width, 65535);
    fit.sarNum = frameSar.num > 0 ? frameSar.num : 1;
    fit.sarDen = frameSar.den > 0 ? frameSar.den : 1;
    char filter[160];
    std::snprintf(filter, sizeof filter, "scale=%d:%d,pad=%d:%d:%d:%d:black,setsar=%d/%d",
                  fit.width, fit.height, request.width, request.height, fit.x, fit.y, fit.sarNum,
                  fit.sarDen);
    fit.filter = filter;
    return fit;
}

std::vector<std::string> keepShapeOptions(const std::vector<std::string> &options,
                                          const SourcePicture &source)
{
    const auto fit = fitPicture(scanFrameRequest(options), source);
    if (!fit)
        return {};
    return {"-vf", fit->filter};
}

} // namespace encoder
