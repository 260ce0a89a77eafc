/*
 * Turns a DVD reference into FFmpeg arguments for a job and pours the referenced sectors into
 * FFmpeg's standard input. planDvdJob resolves the reference and builds a DvdPlan; FFmpeg is
 * started with its arguments and reads "pipe:0". feedDvdRun then reads the plan's input through
 * dvd::RangeStream and writes it to that pipe.
 */
#include "encoder/dvdinput.h"

#include "dvd/ifo/rangestream.h"
#include "encoder/process.h"

#include <cstdio>
#include <memory>

namespace encoder {

// The program stream's data is buffered while FFmpeg probes it: up to 50
// MB or 30 seconds, enough for the streams of real discs. A chosen subtitle
// needs no probing: its stream is in the run's first pack.
const std::vector<std::string> kDvdInputOptions = {"-probesize", "50M", "-analyzeduration",
                                                   "30M",        "-f",  "mpeg"};

// The id is first mapped by dvd::demuxerStreamId, then printed in lowercase hex without leading
// zeros.
std::string dvdStreamSpecifier(int id)
{
    char text[32];
    std::snprintf(text, sizeof text, "0:i:0x%x", static_cast<unsigned>(dvd::demuxerStreamId(id)));
    return text;
}

// On failure the dvd reading functions fill `why` and nothing is returned. The palette is an input
// option, so it goes before "-i".
std::optional<DvdPlan> planDvdJob(const std::string &reference,
                                  const std::vector<std::string> &options, std::string *why)
{
    const auto parsed = dvd::readVtsReference(reference, why);
    if (!parsed)
        return std::nullopt;
    auto input = dvd::resolveVtsReference(*parsed, why);
    if (!input)
        return std::nullopt;

    DvdPlan plan;
    plan.arguments = kDvdInputOptions;
    if (input->subpictureId != 0)
        plan.arguments.insert(plan.arguments.end(),
                              {"-palette", dvd::paletteOption(input->palette)});
    plan.arguments.insert(plan.arguments.end(), {"-i", "pipe:0"});

    if (input->subpictureId != 0) {
        // The picture's own filters ("-vf") run after the subtitle is laid on.
        std::string chain;
        // Each "-vf" or "-filter:v" that has a value is taken out; when several appear, the last
        // chain is used. A trailing one without a value stays among the options.
        for (std::size_t i = 0; i < options.size(); ++i) {
            if ((options[i] == "-vf" || options[i] == "-filter:v") && i + 1 < options.size()) {
                chain = options[++i];
                continue;
            }
            plan.options.push_back(options[i]);
        }
        // Example: a subtitle with "-vf scale=640:-2" gives
        // "[0:v:0][SPEC]overlay,scale=640:-2[v]", where SPEC is the subtitle's stream specifier.
        std::string graph = "[0:v:0][" + dvdStreamSpecifier(input->subpictureId) + "]overlay";
        if (!chain.empty())
            graph += "," + chain;
        graph += "[v]";
        plan.video = {"-filter_complex", graph, "-map", "[v]"};
    } else {
        plan.options = options;
        plan.video = {"-map", "0:v:0"};
    }
    // Without audio nothing is mapped, and audio and audioStream stay empty.
    if (input->audio) {
        plan.audioStream = dvdStreamSpecifier(input->audio->streamId);
        plan.audio = {"-map", plan.audioStream};
    }
    plan.input = std::move(*input);
    return plan;
}

// A failed read is the only failure. A failed write returns true, because FFmpeg closing the pipe
// once it has read enough is the normal end.
bool feedDvdRun(const dvd::DvdInput &input, int fd, std::string *why)
{
    const auto stream = dvd::RangeStream::open(input, why);
    if (!stream)
        return false;
    // 1 MiB blocks on the heap rather than the stack.
    constexpr std::size_t kBlock = 1 << 20;
    const auto buffer = std::make_unique<uint8_t[]>(kBlock);
    for (;;) {
        const int64_t n = stream->read(buffer.get(), kBlock);
        if (n < 0) {
            if (why)
                *why = "the DVD cannot be read near byte " + std::to_string(stream->position()) +
                       " of the run";
            return false;
        }
        if (n == 0)
            return true;
        if (!writeAll(fd,
                      {reinterpret_cast<const char *>(buffer.get()), static_cast<std::size_t>(n)}))
            return true; // FFmpeg has all it wants
    }
}

} // namespace encoder
