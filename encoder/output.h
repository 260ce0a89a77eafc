// The output file of a job. FFmpeg never writes under the output's name:
// it writes a file of its own in the output's folder, and only a complete
// file (FFmpeg succeeded, or it finished its file after an asked stop) then
// takes the output's name, without ever replacing a file: when that name is
// taken, by a file that was there already or one that appeared meanwhile,
// the file takes the next free "NAME_n.EXT". A failed or killed job leaves
// nothing, under the output's name or any other.
//
// The file FFmpeg writes is an unnamed file of the folder (O_TMPFILE),
// reached by FFmpeg through "/proc/self/fd/N"; it vanishes with the last
// descriptor, so not even a SIGKILL of this program leaves it behind. Where
// the file system has no unnamed files, it is a hidden file created
// exclusively in the same folder, ".NAME.XXXXXX.part.EXT", removed when the
// job fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace encoder {

// The line that ends a job whose output was kept, followed by the name the
// output took and CR LF: the reader of the console learns the name there.
inline constexpr const char *kOutputWrittenLine = "register.dat: output written to ";

// The next name tried when `name` is taken: "NAME_n.EXT" for n = 1, 2, …
// (the extension from the last "." of the file name; a name without one
// gets "_n" at its end). The folder part stays.
std::string numberedName(const std::string &name, int n);

// The hidden name of the file FFmpeg writes when the folder has no unnamed
// files: ".NAME.XXXXXX.part.EXT" beside `output` (X: replaced by
// mkostemps), keeping the extension so that FFmpeg picks the same muxer.
std::string partNameTemplate(const std::string &output);

// The local file a job's input names, as FFmpeg opens it (an input
// "file:NAME" is NAME); the path itself otherwise.
std::string localInputPath(const std::string &input);

class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Prepares the output `output` (taken literally: "file:a.mp4" names the
    // file "file:a.mp4") of a job reading `input`. Fails, with FFmpeg's kind
    // of one-line message in `error`, when the output is the input under
    // another spelling (a hard link included), names a folder, or when no
    // file can be made in its folder ("Permission denied", "No such file or
    // directory"). The output "-" and an existing device or pipe are written
    // in place: there is nothing to replace there. `unnamed` false skips the
    // unnamed file and makes the hidden one at once (as on a file system
    // without unnamed files).
    bool prepare(const std::string &output, const std::string &input, std::string &error,
                 bool unnamed = true);

    // What FFmpeg is told to write to.
    const std::string &ffmpegTarget() const { return target_; }
    // A descriptor FFmpeg must inherit to reach the target; -1 when none.
    int inheritedDescriptor() const { return fd_; }
    // True when the target is written in place (no name to give).
    bool inPlace() const { return inPlace_; }
    // True when the target holds at least one byte.
    bool hasContent() const;
    // The hidden file FFmpeg writes; empty when the file is unnamed or
    // written in place.
    const std::string &partName() const { return part_; }

    // Gives the written file the output's name, or the next free numbered
    // name; returns the name it took. Nothing (and `error` says why) when no
    // name could be taken: the file is then discarded.
    std::optional<std::string> keep(std::string &error);
    // Drops the written file. Idempotent.
    void discard();

private:
    std::string output_; // the name asked for
    std::string target_; // what FFmpeg writes
    std::string part_;   // the hidden file, when one is used
    int fd_ = -1;        // the unnamed file, when one is used
    bool inPlace_ = false;
};

} // namespace encoder
