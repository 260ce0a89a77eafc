/*
 * Reads a job's FFmpeg option words from left to right into an OutputRequest, and can also strip
 * the audio options out of such a word list. Both walks pair each option word with the word after
 * it, except for the valueless options in kFlags. streamOf decodes a ":a" or ":v" stream suffix
 * for scanOptions and isAudioOption alike, and numeric values go through parseBitRate. Each match
 * overwrites the field, so the last occurrence of an option wins.
 */
#include "encoder/options.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace encoder {
namespace {

// FFmpeg options that take no value.
constexpr std::array kFlags = {
    "-y",      "-n",        "-an",      "-vn",        "-sn",       "-dn",
    "-shortest", "-stats",  "-nostats", "-hide_banner", "-nostdin", "-stdin",
    "-copyts", "-start_at_zero", "-re", "-benchmark", "-benchmark_all", "-dump",
    "-hex",    "-ignore_unknown", "-debug_ts", "-xerror", "-vstats", "-psnr",
    "-qphist", "-accurate_seek", "-noaccurate_seek", "-seek_timestamp", "-copyinkf",
    "-intra",  "-autorotate", "-noautorotate", "-autoscale", "-noautoscale",
    "-deinterlace", "-sameq", "-same_quant", "-version", "-buildconf", "-formats",
    "-codecs", "-encoders", "-decoders", "-filters", "-pix_fmts", "-layouts", "-sample_fmts",
    "-bsfs",   "-protocols", "-h", "-help", "-L",
};

// Forwards to isValuelessOption, so scanning and stripping use the same kFlags list.
bool isFlag(std::string_view word)
{
    return isValuelessOption(word);
}

// "-c:a", "-c:a:0", "-codec:a", "-acodec" and the like.
enum class Stream { Audio, Video, All, Other };

// Gives All for the bare base, and Audio or Video when ":a" or ":v" and anything after it follow
// the base. "-c:a:0" gives Audio, while "-c:s", "-cx", or "-codec" checked against "-c" give
// Other.
Stream streamOf(std::string_view option, std::string_view base)
{
    if (option == base)
        return Stream::All;
    // The size check makes sure the character after the colon exists, so "-c:" alone gives Other.
    if (option.size() > base.size() + 1 && option.starts_with(base) && option[base.size()] == ':') {
        const char kind = option[base.size() + 1];
        if (kind == 'a')
            return Stream::Audio;
        if (kind == 'v')
            return Stream::Video;
    }
    return Stream::Other;
}

bool isAudioOption(std::string_view option)
{
    if (option == "-acodec" || option == "-ab" || option == "-ar" || option == "-ac" ||
        option == "-af" || option == "-aq")
        return true;
    // Only stream-qualified forms such as "-b:a" or "-filter:a:1" count as audio here; bare "-c"
    // or "-b" give All and are kept.
    for (std::string_view base : {"-c", "-codec", "-b", "-filter", "-q", "-qscale"})
        if (streamOf(option, base) == Stream::Audio)
            return true;
    // Any suffix after "-ar:" or "-ac:" matches, not only "a".
    return option.starts_with("-ar:") || option.starts_with("-ac:");
}

// Parsing through parseBitRate accepts "44.1k" as 44100. Unparsable values, zero and anything at
// or above 2^31 become 0, the field's "not asked" value.
int toInt(std::string_view text)
{
    const auto rate = parseBitRate(text);
    return rate && *rate > 0 && *rate < (1LL << 31) ? static_cast<int>(*rate) : 0;
}

// What "-target" sets, as FFmpeg's own table has it.
void applyTarget(std::string_view target, OutputRequest &request)
{
    // Strips the region prefix, so "pal-dvd" and "ntsc-dvd" both become "dvd". Any other kind
    // leaves the request unchanged.
    std::string_view kind = target;
    for (std::string_view prefix : {"pal-", "ntsc-", "film-"})
        if (kind.starts_with(prefix))
            kind.remove_prefix(prefix.size());
    if (kind == "vcd") {
        request.format = "vcd";
        request.videoCodec = "mpeg1video";
        request.audioCodec = "mp2";
        request.sampleRate = 44100;
    } else if (kind == "svcd") {
        request.format = "svcd";
        request.videoCodec = "mpeg2video";
        request.audioCodec = "mp2";
        request.sampleRate = 44100;
    } else if (kind == "dvd") {
        request.format = "dvd";
        request.videoCodec = "mpeg2video";
        request.audioCodec = "ac3";
        request.sampleRate = 48000;
    }
}

} // namespace

// Matching is exact and linear, so "-y1" is not a flag.
bool isValuelessOption(std::string_view word)
{
    for (const char *flag : kFlags)
        if (word == flag)
            return true;
    return false;
}

std::optional<int64_t> parseBitRate(std::string_view text)
{
    // The copy adds the terminating NUL that strtod needs and a string_view does not guarantee.
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char *end = nullptr;
    // errno is cleared first so that only an ERANGE from this strtod rejects the value.
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    // Rejects text with no number at its start, overflow, infinity and NaN.
    if (end == copy.c_str() || errno != 0 || !std::isfinite(value))
        return std::nullopt;
    std::string_view rest(end);
    double unit = 1;
    // At most one suffix letter is allowed. "1.5M" gives 1.5 × 1e6 = 1500000. A lowercase "m" or
    // trailing text such as "kbit" gives nothing.
    if (!rest.empty()) {
        switch (rest[0]) {
        case 'k':
        case 'K': unit = 1e3; break;
        case 'M': unit = 1e6; break;
        case 'G': unit = 1e9; break;
        default: return std::nullopt;
        }
        rest.remove_prefix(1);
        if (!rest.empty()) // binary or byte units ("Ki", "kB") too: rare, not guessed
            return std::nullopt;
    }
    value *= unit;
    // The bound keeps llround inside int64_t and also rejects negative rates.
    if (value < 0 || value > 9e15)
        return std::nullopt;
    return static_cast<int64_t>(std::llround(value));
}

OutputRequest scanOptions(const std::vector<std::string> &options)
{
    OutputRequest request;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string &option = options[i];
        // A bare "-" and words not starting with "-" are skipped as stray values.
        if (option.size() < 2 || option[0] != '-')
            continue;
        if (isFlag(option)) {
            if (option == "-an")
                request.noAudio = true;
            else if (option == "-vn")
                request.noVideo = true;
            continue;
        }
        // A final option with no value is ignored.
        if (i + 1 >= options.size())
            break;
        const std::string &value = options[++i];
        // "-codec" forms are tried only when the "-c" forms give Other. "-c" sets both codecs,
        // "-c:v" sets only the video codec.
        const Stream codec = option == "-acodec"   ? Stream::Audio
                             : option == "-vcodec" ? Stream::Video
                             : streamOf(option, "-c") != Stream::Other ? streamOf(option, "-c")
                                                                       : streamOf(option, "-codec");
        if (codec != Stream::Other) {
            if (codec == Stream::Audio || codec == Stream::All)
                request.audioCodec = value;
            if (codec == Stream::Video || codec == Stream::All)
                request.videoCodec = value;
        } else if (option == "-f") {
            request.format = value;
        } else if (option == "-target") {
            applyTarget(value, request);
        } else if (option == "-ar" || streamOf(option, "-ar") == Stream::Audio) {
            request.sampleRate = toInt(value);
        } else if (option == "-ac" || streamOf(option, "-ac") == Stream::Audio) {
            request.channels = toInt(value);
        } else if (option == "-ab" || streamOf(option, "-b") == Stream::Audio) {
            request.audioBitRate = value;
        } else if (option == "-b" || option == "-vb" || streamOf(option, "-b") == Stream::Video) {
            request.videoBitRate = value;
        } else if (option == "-maxrate" || streamOf(option, "-maxrate") == Stream::Video) {
            request.maxRate = value;
        } else if (option == "-level" || streamOf(option, "-level") == Stream::Video) {
            request.level = value;
        } else if (option == "-vprofile" || streamOf(option, "-profile") != Stream::Other) {
            if (streamOf(option, "-profile") != Stream::Audio)
                request.profile = value;
        }
    }
    return request;
}

bool isAmrNbEncoderName(std::string_view name)
{
    return name == "libopencore_amrnb" || name == "amr_nb" || name == "amrnb";
}

std::vector<std::string> withoutAudioOptions(const std::vector<std::string> &options)
{
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string &word = options[i];
        // Uses the same pairing rule as scanOptions. {"-c:a","aac","-b:v","1M"} becomes
        // {"-b:v","1M"}.
        if (word.size() >= 2 && word[0] == '-' && !isFlag(word)) {
            const bool drop = isAudioOption(word);
            if (!drop)
                kept.push_back(word);
            // An option and its value are dropped or kept together. A trailing option without a
            // value is handled alone.
            if (i + 1 < options.size()) {
                if (!drop)
                    kept.push_back(options[i + 1]);
                ++i;
            }
            continue;
        }
        // Values of unpaired words and valueless flags, "-an" included, are kept as they are.
        kept.push_back(word);
    }
    return kept;
}

} // namespace encoder
