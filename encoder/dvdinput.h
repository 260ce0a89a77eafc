// A DVD reference ("vts://TT*START*END*AUDIO*SUB*/ROOT") as a job's input.
// The run of sectors is read with the DVD reading library (dvd/ifo) and fed
// to FFmpeg through a pipe as an MPEG program stream; the chosen audio
// stream is mapped by its id, a chosen subtitle is burned into the picture
// with the program chain's own palette.
#pragma once

#include "dvd/ifo/reference.h"

#include <optional>
#include <string>
#include <vector>

namespace encoder {

// FFmpeg's input options for DVD data from a pipe: probe limits that find
// the streams of a real disc, the program stream format.
extern const std::vector<std::string> kDvdInputOptions;

struct DvdPlan {
    dvd::DvdInput input;
    // Input options, "-i" and "pipe:0" (a chosen subtitle adds its palette).
    std::vector<std::string> arguments;
    // Words choosing the picture: "-map 0:v:0", or the burn-in graph and
    // "-map [v]" when a subtitle is chosen.
    std::vector<std::string> video;
    // "-map 0:i:0x80": the chosen audio; empty when the title set has none.
    std::vector<std::string> audio;
    // The stream specifier of that audio ("0:i:0x80"); empty when none.
    std::string audioStream;
    // The job's options; with a subtitle burned in, a "-vf" chain moves
    // into the burn-in graph (FFmpeg takes no -vf for a graph's output).
    std::vector<std::string> options;
};

// Plans the job of `reference` with the job's `options`. Nothing for a bad
// reference (see dvd::resolveVtsReference), with one line saying why.
std::optional<DvdPlan> planDvdJob(const std::string &reference,
                                  const std::vector<std::string> &options, std::string *why);

// FFmpeg's specifier of DVD stream `id` of the first input: "0:i:0x80",
// MPEG audio 0xc1 as "0:i:0x1c1".
std::string dvdStreamSpecifier(int id);

// Writes the bytes of `input`'s run to `fd` in large blocks, until the end
// or until the reader stops reading (a closed pipe); does not close `fd`.
// False only when the DVD cannot be read, with the reason in `why`.
bool feedDvdRun(const dvd::DvdInput &input, int fd, std::string *why);

} // namespace encoder
