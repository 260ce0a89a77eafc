/*
 * Builds the FFmpeg-style text describing a media file: an Input line, a Duration line, and a
 * Stream line for the first video and first audio stream, each ending in CRLF. formatDescription
 * drives this from a MediaDescription, using the helpers for times, rates and frame rates. Every
 * name that comes from the file or from libav passes through printableName or printableText. These
 * replace control bytes and shorten long names around "..." without splitting UTF-8 sequences.
 */
#include "encoder/describe.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace encoder {
namespace {

constexpr std::size_t kNameBytes = 96;   // a file name on the Input line
constexpr std::size_t kFieldBytes = 48;  // codec, profile, format and layout names
constexpr const char *kEol = "\r\n";

// snprintf returns the untruncated length, so n is clamped to the 127 bytes actually stored; a
// negative n gives an empty string.
std::string printf_string(const char *format, auto... args)
{
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n < 0 ? 0 : std::min<std::size_t>(n, sizeof buffer - 1));
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A library-made name (codec, layout…): printable and of bounded length.
std::string field(std::string_view text) { return printableName(text, kFieldBytes); }

// Only '/' separates; a path without one is returned whole.
std::string baseName(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string videoLine(const VideoStreamInfo &v)
{
    std::string line = "    Stream #0." + std::to_string(v.index) + ": Video: ";
    line += hideLowercaseX(field(v.codec));
    if (!v.profile.empty())
        line += " (" + hideLowercaseX(field(v.profile)) + ")";
    if (!v.pixelFormat.empty())
        line += ", " + hideLowercaseX(field(v.pixelFormat));
    if (v.width > 0 && v.height > 0)
        line += ", " + std::to_string(v.width) + "x" + std::to_string(v.height);
    // Whole kb/s, truncated: 1,499,999 bit/s shows as 1499.
    if (v.bitRate > 0)
        line += ", " + std::to_string(v.bitRate / 1000) + " kb/s";
    if (v.frameRate > 0)
        line += ", " + formatFrameRate(v.frameRate) + " tbr";
    return line + kEol;
}

std::string audioLine(const AudioStreamInfo &a)
{
    // Unlike the video line, audio names are not passed through hideLowercaseX.
    std::string line = "    Stream #0." + std::to_string(a.index) + ": Audio: " + field(a.codec);
    if (!a.profile.empty())
        line += " (" + field(a.profile) + ")";
    if (a.sampleRate > 0)
        line += ", " + std::to_string(a.sampleRate) + " Hz";
    if (!a.layout.empty())
        line += ", " + field(a.layout);
    if (!a.sampleFormat.empty())
        line += ", " + field(a.sampleFormat);
    if (a.bitRate > 0)
        line += ", " + std::to_string(a.bitRate / 1000) + " kb/s";
    return line + kEol;
}

// The container's rate in kb/s: its own, else size * 8 / duration, else "N/A".
// A computed rate beyond 64 bits (a huge size over a duration of a few
// microseconds) is no rate either: "N/A", as FFmpeg leaves it unknown.
std::string formatTotalRate(const MediaDescription &media)
{
    // Example: 10,000,000 bytes over 20,000,000 µs gives 80,000,000 bits / 20 s / 1000 = 4000
    // kb/s.
    if (media.bitRate > 0)
        return std::to_string(media.bitRate / 1000) + " kb/s";
    if (media.duration && *media.duration > 0 && media.fileSize > 0) {
        const double bits = static_cast<double>(media.fileSize) * 8.0;
        const double seconds = static_cast<double>(*media.duration) / 1e6;
        const double kbps = bits / seconds / 1000.0;
        // 2^63 is exact as a double; every double below it fits in int64_t.
        if (kbps < 9223372036854775808.0)
            return std::to_string(static_cast<int64_t>(kbps)) + " kb/s";
    }
    return "N/A";
}

} // namespace

// Example: 3,723,456,789 µs plus 5000 is 3,723,461,789; centis is 461789 / 10000 = 46, and 3723 s
// splits into 1 h 2 min 3 s, giving "01:02:03.46". Negative input counts as 0.
std::string formatDuration(int64_t microseconds)
{
    constexpr int64_t kLimit = 100LL * 3600 * 1000000; // 100 hours
    constexpr int64_t kHalf = 5000; // to the nearest hundredth, as FFmpeg rounds it
    int64_t t = microseconds < 0 ? 0 : microseconds;
    // Compared before the rounding is added, which would overflow near INT64_MAX.
    if (t >= kLimit - kHalf)
        return "99:59:59.99";
    t += kHalf;
    const int64_t centis = (t % 1000000) / 10000;
    int64_t secs = t / 1000000;
    const int64_t hours = secs / 3600;
    secs %= 3600;
    return printf_string("%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, hours, secs / 60,
                         secs % 60, centis);
}

// Negates as unsigned so INT64_MIN has a magnitude; -1,500,000 gives "-1.500000".
std::string formatStart(int64_t microseconds)
{
    const uint64_t magnitude =
        microseconds < 0 ? 0 - static_cast<uint64_t>(microseconds) : static_cast<uint64_t>(microseconds);
    return printf_string("%s%" PRIu64 ".%06" PRIu64, microseconds < 0 ? "-" : "",
                         magnitude / 1000000, magnitude % 1000000);
}

// The value rounded to hundredths picks the form. 23.976 gives "23.98", 25.0 gives "25", and 1000
// gives "1k". A rate that rounds to 0 keeps four decimals.
std::string formatFrameRate(double rate)
{
    const long v = std::lrint(rate * 100);
    if (v == 0)
        return printf_string("%1.4f", rate);
    if (v % 100)
        return printf_string("%3.2f", rate);
    if (v % (100 * 1000))
        return printf_string("%1.0f", rate);
    return printf_string("%1.0fk", rate / 1000);
}

// Colons become underscores before the general cleaning.
std::string printableName(std::string_view name, std::size_t maxBytes)
{
    std::string text(name);
    for (char &c : text)
        if (c == ':')
            c = '_';
    return printableText(text, maxBytes);
}

// Control bytes and DEL become '?'; bytes from 0x80 are kept. Over maxBytes, a limit below 8 is a
// plain cut. Otherwise maxBytes - 3 bytes are kept, two thirds at the head and the rest at the
// tail. Example: for 48, keep is 45, so 30 head bytes and 15 tail bytes. Moving head back and tail
// forward off continuation bytes can only shorten the result.
std::string printableText(std::string_view text, std::size_t maxBytes)
{
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        clean += u < 0x20 || u == 0x7F ? '?' : c;
    }
    if (clean.size() <= maxBytes)
        return clean;
    if (maxBytes < 8)
        return clean.substr(0, maxBytes);
    const std::size_t keep = maxBytes - 3;
    std::size_t head = keep * 2 / 3;
    while (head > 0 && isUtf8Continuation(clean[head]))
        --head;
    std::size_t tail = clean.size() - (keep - head);
    while (tail < clean.size() && isUtf8Continuation(clean[tail]))
        ++tail;
    return clean.substr(0, head) + "..." + clean.substr(tail);
}

// Only a lowercase 'x' triggers this, and then the whole word is upper-cased: "xvid" becomes
// "XVID". Words without one are returned unchanged.
std::string hideLowercaseX(std::string_view word)
{
    std::string result(word);
    if (result.find('x') == std::string::npos)
        return result;
    for (char &c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Unlike the Input line, the path is kept whole up to kMaxPathBytes, not cut to its base name.
std::string probeErrorLine(std::string_view path, std::string_view message)
{
    return printableName(path, kMaxPathBytes) + ": " + std::string(message) + kEol;
}

std::string formatDescription(const MediaDescription &media)
{
    std::string text = "Input #0, " + field(media.formatName) + ", from '" +
                       printableName(baseName(media.path), kNameBytes) + "':" + kEol;
    text += "  Duration: ";
    // A negative duration is shown as "N/A".
    text += media.duration && *media.duration >= 0 ? formatDuration(*media.duration) : "N/A";
    if (media.start)
        text += ", start: " + formatStart(*media.start);
    text += ", bitrate: " + formatTotalRate(media) + kEol;

    // Streams in their file order, as FFmpeg lists them.
    const bool videoFirst = media.video && (!media.audio || media.video->index < media.audio->index);
    // Example: audio at index 0 and video at index 1 list audio first; with no audio stream, video
    // comes first.
    if (videoFirst)
        text += videoLine(*media.video);
    if (media.audio)
        text += audioLine(*media.audio);
    if (media.video && !videoFirst)
        text += videoLine(*media.video);
    return text;
}

} // namespace encoder
