// The encoder program's command line: the words after "-i", the options a
// job passes (codecs, rates, level, profile), the rate limits planned from
// them and the paths handed on to FFmpeg. Input: the words, separated by
// zero bytes or line feeds.
//
// Properties: a path handed on is the path itself or "file:" and the path;
// a planned rate change names a rate that parses; nothing overflows.
#include "encoder/clamp.h"
#include "encoder/cmdline.h"
#include "encoder/options.h"
#include "fuzz_support.h"

#include <string>
#include <vector>

namespace {

// A stand-in for the audio encoder test: rates up to 320k at most rates.
bool opens(const std::string &, int sampleRate, int channels, int64_t bitRate)
{
    return bitRate >= 8000 && bitRate <= 320000 && sampleRate % 3 != 1 && channels != 7;
}

void checkChange(const std::optional<encoder::RateChange> &change)
{
    if (!change)
        return;
    FUZZ_CHECK(change->options.size() == 2);
    FUZZ_CHECK(encoder::parseBitRate(change->options[1]).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 || data[i] == '\n')
            words.emplace_back();
        else
            words.back() += char(data[i]);
    }
    const encoder::CommandLine line = encoder::parseCommandLine(words);
    for (const std::string *path : {&line.input, &line.output}) {
        const std::string handed = encoder::ffmpegPath(*path);
        FUZZ_CHECK(handed == *path || handed == "file:" + *path);
    }
    encoder::isDvdReference(line.input);

    const encoder::OutputRequest request = encoder::scanOptions(line.options);
    encoder::withoutAudioOptions(line.options);
    for (const std::string &word : words) {
        if (const auto rate = encoder::parseBitRate(word))
            FUZZ_CHECK(*rate >= 0);
        encoder::h264LevelMaxBitRate(word, request.profile);
        encoder::isAmrNbEncoderName(word);
    }
    encoder::h264LevelMaxBitRate(request.level, request.profile);
    encoder::amrNbJobRate(request);
    for (const char *video : {"libx264", "mpeg4", "copy"})
        checkChange(encoder::planVideoRate(request, video));
    for (const char *audio : {"aac", "libopencore_amrnb", "libmp3lame"})
        checkChange(encoder::planAudioRate(
            request, {audio, request.sampleRate, request.channels}, opens));
    return 0;
}
