#include "encoder/run.h"

#include "encoder/amr.h"
#include "encoder/clamp.h"
#include "encoder/describe.h"
#include "encoder/media.h"
#include "encoder/options.h"
#include "encoder/output.h"
#include "encoder/process.h"
#include "encoder/progress.h"
#include "encoder/shape.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace encoder {
namespace {

constexpr const char *kFfmpeg = "ffmpeg";

// Ahead of every job's own options: no banner, no keyboard, a progress
// record at least four times a second.
const std::vector<std::string> kFfmpegHead = {kFfmpeg, "-hide_banner", "-nostdin", "-stats",
                                              "-stats_period", "0.25"};

void say(const std::string &line) { writeAll(STDOUT_FILENO, line + "\r\n"); }

int refuseDvdReference(const std::string &input)
{
    say("register.dat: " + printableText(input, kMaxPathBytes) +
        ": DVD references (vts://) are not read by this encoder program");
    return 1;
}

int startFailure(int error)
{
    if (error == ENOENT) {
        say("register.dat: ffmpeg was not found; install Debian's ffmpeg package");
        return 127;
    }
    say(std::string("register.dat: cannot run ffmpeg: ") + std::strerror(error));
    return 126;
}

struct ConsoleSource {
    int fd;
    LineSplitter splitter;
};

// Passes FFmpeg's console (one or more stderr pipes) on to our standard
// output, line by line, until every pipe has ended; closes the pipes.
void relayConsole(std::vector<int> fds)
{
    std::vector<ConsoleSource> sources;
    for (const int fd : fds)
        sources.push_back({fd, {}});
    std::vector<pollfd> polls;
    char buffer[4096];
    for (;;) {
        polls.clear();
        for (const ConsoleSource &source : sources)
            if (source.fd >= 0)
                polls.push_back({source.fd, POLLIN, 0});
        if (polls.empty())
            break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (ConsoleSource &source : sources) {
            if (source.fd < 0)
                continue;
            const ssize_t n = read(source.fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            std::string out;
            if (n > 0) {
                for (const ConsoleLine &line : source.splitter.feed({buffer, static_cast<std::size_t>(n)}))
                    out += outputLine(line);
            } else {
                if (const auto rest = source.splitter.finish())
                    out += outputLine(*rest);
                close(source.fd);
                source.fd = -1;
            }
            // One write per read: whole lines reach the reader at once.
            writeAll(STDOUT_FILENO, out);
        }
    }
    for (const ConsoleSource &source : sources)
        if (source.fd >= 0)
            close(source.fd);
}

// The end of a job, whatever its way: the written file takes the output's
// name (or the next free one) when FFmpeg succeeded, or when it finished
// its file after an asked stop and the file opens as media; otherwise it is
// dropped. Dies of the stop signal when one came.
int finishJob(int status, OutputFile &output, const std::string &name)
{
    const bool stopped = stopRequested();
    // FFmpeg exits 255 after finishing its file on an interrupt; a status
    // from 128 up to 254 is a signal that ended it before.
    const bool closedByFfmpeg = status == 0 || (stopped && status == 255);
    bool keep = closedByFfmpeg && output.hasContent();
    if (keep && stopped && !output.inPlace())
        keep = readableMedia(output.ffmpegTarget());
    if (!keep) {
        output.discard();
        if (status == 0 && !stopped) {
            say("register.dat: no output was written to " + printableText(name, kMaxPathBytes));
            status = 1;
        }
        finishPendingSignal();
        return status;
    }
    std::string error;
    const std::optional<std::string> kept = output.keep(error);
    if (!kept) {
        say("register.dat: " + printableText(error, kMaxPathBytes));
        finishPendingSignal();
        return status == 0 ? 1 : status;
    }
    if (!output.inPlace()) {
        if (*kept != name)
            say("register.dat: " + printableText(name, kMaxPathBytes) +
                " is taken; the output takes the next free name");
        say(std::string(kOutputWrittenLine) + printableText(*kept, kMaxPathBytes));
    }
    finishPendingSignal();
    return status;
}

// Prepares the job's output; on failure says why (as FFmpeg says it) and
// returns false.
bool prepareOutput(OutputFile &output, const CommandLine &line)
{
    std::string error;
    if (output.prepare(line.output, line.input, error))
        return true;
    say(printableText(error, kMaxPathBytes));
    return false;
}

// The words that end FFmpeg's command line: the muxer (which the name of
// the file FFmpeg writes may not tell) and that file.
std::optional<std::vector<std::string>>
outputArguments(const OutputRequest &request, const OutputFile &output, const std::string &name)
{
    if (output.inPlace() || !request.format.empty())
        return std::vector<std::string>{output.ffmpegTarget()};
    const std::string muxer = muxerNameFor(name);
    if (muxer.empty()) {
        const std::string shown = printableText(name, kMaxPathBytes);
        say("Unable to find a suitable output format for '" + shown + "'");
        say(shown + ": Invalid argument");
        return std::nullopt;
    }
    return std::vector<std::string>{"-f", muxer, output.ffmpegTarget()};
}

// Runs one FFmpeg with `args` (after the common head; the output
// arguments are added here) and relays its console.
int runFfmpeg(std::vector<std::string> args, const CommandLine &line, const OutputRequest &request,
              OutputFile &output)
{
    const auto ending = outputArguments(request, output, line.output);
    if (!ending)
        return 1;
    args.insert(args.end(), ending->begin(), ending->end());
    std::vector<std::string> argv = kFfmpegHead;
    argv.insert(argv.end(), args.begin(), args.end());
    int console[2];
    if (!makePipe(console))
        return startFailure(errno);
    const Spawned ffmpeg =
        spawnChild(argv, -1, STDOUT_FILENO, console[1], output.inheritedDescriptor());
    close(console[1]);
    if (ffmpeg.pid < 0) {
        close(console[0]);
        return startFailure(ffmpeg.error);
    }
    relayConsole({console[0]});
    return finishJob(waitChild(ffmpeg.pid), output, line.output);
}

std::vector<std::string> inputArguments(const CommandLine &line)
{
    std::vector<std::string> args = line.leading;
    // The file FFmpeg writes exists already: it is ours to write.
    if (std::find(args.begin(), args.end(), "-y") == args.end())
        args.push_back("-y");
    args.push_back("-i");
    args.push_back(ffmpegPath(line.input));
    return args;
}

// A job whose audio is AMR-NB, which Debian's FFmpeg cannot encode: one
// FFmpeg decodes the audio to 8000 Hz mono samples, this program encodes
// them, and a second FFmpeg muxes the AMR stream (copied) with the video,
// whose console is the one relayed.
int runAmrJob(const CommandLine &line, const OutputRequest &request, OutputFile &output,
              int bitRate, bool withVideo, const std::vector<std::string> &videoExtra)
{
    const auto ending = outputArguments(request, output, line.output);
    if (!ending)
        return 1;
    const std::vector<std::string> decodeArgs = {
        kFfmpeg, "-hide_banner", "-nostdin", "-nostats", "-v",       "error",
        "-i",    ffmpegPath(line.input), "-map", "0:a:0", "-vn", "-sn", "-dn", "-ac", "1", "-ar",
        "8000",  "-c:a", "pcm_s16le", "-f", "s16le", "pipe:1"};

    std::vector<std::string> muxArgs = kFfmpegHead;
    const auto input = inputArguments(line);
    muxArgs.insert(muxArgs.end(), input.begin(), input.end());
    muxArgs.insert(muxArgs.end(), {"-thread_queue_size", "4096", "-f", "amr", "-i", "pipe:0"});
    if (withVideo)
        muxArgs.insert(muxArgs.end(), {"-map", "0:v:0?"});
    muxArgs.insert(muxArgs.end(), {"-map", "1:a:0"});
    const auto options = withoutAudioOptions(line.options);
    muxArgs.insert(muxArgs.end(), options.begin(), options.end());
    muxArgs.insert(muxArgs.end(), videoExtra.begin(), videoExtra.end());
    muxArgs.insert(muxArgs.end(), {"-c:a", "copy"});
    muxArgs.insert(muxArgs.end(), ending->begin(), ending->end());

    int pcm[2], amr[2], decodeConsole[2], muxConsole[2];
    if (!makePipe(pcm) || !makePipe(amr) || !makePipe(decodeConsole) || !makePipe(muxConsole))
        return startFailure(errno);
    const Spawned mux =
        spawnChild(muxArgs, amr[0], STDOUT_FILENO, muxConsole[1], output.inheritedDescriptor());
    close(amr[0]);
    close(muxConsole[1]);
    if (mux.pid < 0) {
        for (const int fd : {pcm[0], pcm[1], amr[1], decodeConsole[0], decodeConsole[1], muxConsole[0]})
            close(fd);
        return startFailure(mux.error);
    }
    const Spawned decode = spawnChild(decodeArgs, -1, pcm[1], decodeConsole[1]);
    close(pcm[1]);
    close(decodeConsole[1]);
    if (decode.pid < 0)
        close(pcm[0]); // the muxer sees an empty AMR stream and fails

    std::atomic<bool> encodeFailed = false;
    std::atomic<bool> muxStoppedReading = false;
    std::thread relay([&] {
        AmrNbEncoder encoder(bitRate);
        if (!encoder.valid())
            encodeFailed = true;
        char buffer[16384];
        bool writing = encoder.valid();
        if (decode.pid >= 0) {
            for (;;) {
                const ssize_t n = read(pcm[0], buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                if (writing && !writeAll(amr[1], encoder.feed({buffer, static_cast<std::size_t>(n)}))) {
                    // The muxer has all it wants ("-t"): the rest of the audio is not needed.
                    muxStoppedReading = true;
                    kill(decode.pid, SIGKILL);
                    break;
                }
            }
            close(pcm[0]);
        }
        if (writing && !muxStoppedReading)
            writeAll(amr[1], encoder.finish());
        close(amr[1]);
    });

    relayConsole({muxConsole[0], decodeConsole[0]});
    relay.join();
    const int muxStatus = waitChild(mux.pid);
    const int decodeStatus = decode.pid >= 0 ? waitChild(decode.pid) : 1;
    // After an asked stop the muxer's own end decides: the decoder was
    // stopped too.
    if (muxStatus != 0 || stopRequested())
        return finishJob(muxStatus, output, line.output);
    if (encodeFailed || (!muxStoppedReading && decodeStatus != 0)) {
        output.discard();
        say("register.dat: the audio track could not be encoded as AMR-NB");
        return decodeStatus != 0 ? decodeStatus : 1;
    }
    return finishJob(0, output, line.output);
}

// "-i FILE": prints the description (one write) and returns 0, or prints
// FFmpeg's one-line error and returns 1.
int runProbe(const std::string &path)
{
    MediaDescription media;
    std::string error;
    if (!describeFile(path, media, error)) {
        writeAll(STDOUT_FILENO, probeErrorLine(path, error));
        return 1;
    }
    // The whole description in one write: the reader takes it in one chunk.
    writeAll(STDOUT_FILENO, formatDescription(media));
    return 0;
}

// The options that keep the picture's shape for this job, said on a line
// when there are any.
std::vector<std::string> shapeOptions(const CommandLine &line, const SourcePicture &picture)
{
    const FrameRequest frame = scanFrameRequest(line.options);
    const auto fit = fitPicture(frame, picture);
    if (!fit)
        return {};
    say("register.dat: the picture keeps its shape: " + std::to_string(fit->width) + "x" +
        std::to_string(fit->height) + " inside " + std::to_string(frame.width) + "x" +
        std::to_string(frame.height) + ", the rest black");
    return {"-vf", fit->filter};
}

// "-y -i INPUT OPTIONS… OUTPUT": runs FFmpeg and relays its console; returns
// FFmpeg's status, 0 only when the output was written.
int runConversion(const CommandLine &line)
{
    OutputFile output;
    if (!prepareOutput(output, line))
        return 1;
    const OutputRequest request = scanOptions(line.options);
    const std::string audioEncoder =
        request.audioCodec.empty() ? defaultEncoder(request.format, line.output, true) : request.audioCodec;
    const std::string videoEncoder =
        request.videoCodec.empty() ? defaultEncoder(request.format, line.output, false) : request.videoCodec;
    const bool amr = !request.noAudio && isAmrNbEncoderName(audioEncoder);
    const InputStreams input = inspectInput(line.input);

    std::vector<std::string> extra;
    const auto videoChange = planVideoRate(request, videoEncoder);
    if (videoChange) {
        say(videoChange->message);
        extra = videoChange->options;
    }
    const std::vector<std::string> shape = shapeOptions(line, input.picture);
    extra.insert(extra.end(), shape.begin(), shape.end());

    if (amr) {
        const bool withVideo = !request.noVideo && !videoEncoder.empty();
        if (input.readable && input.hasAudio) {
            const auto change = planAudioRate(request, {audioEncoder, 8000, 1}, audioEncoderOpens);
            if (change)
                say(change->message);
            if ((request.sampleRate && request.sampleRate != 8000) || request.channels > 1)
                say("register.dat: AMR-NB takes 8000 Hz mono only; using -ar 8000 -ac 1");
            return runAmrJob(line, request, output, amrNbJobRate(request), withVideo, extra);
        }
        if (input.readable && withVideo) {
            // No audio to encode: the video alone.
            std::vector<std::string> args = inputArguments(line);
            const auto options = withoutAudioOptions(line.options);
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), extra.begin(), extra.end());
            args.push_back("-an");
            return runFfmpeg(args, line, request, output);
        }
        // An unreadable input, or an audio file without audio: FFmpeg says why.
    } else if (!request.noAudio && !request.audioBitRate.empty() && audioEncoder != "copy") {
        AudioContext audio{audioEncoder, request.sampleRate, request.channels};
        if (!audio.sampleRate)
            audio.sampleRate = input.sampleRate;
        if (!audio.channels)
            audio.channels = input.channels;
        if (const auto change = planAudioRate(request, audio, audioEncoderOpens)) {
            say(change->message);
            extra.insert(extra.end(), change->options.begin(), change->options.end());
        }
    }

    std::vector<std::string> args = inputArguments(line);
    args.insert(args.end(), line.options.begin(), line.options.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return runFfmpeg(args, line, request, output);
}

} // namespace

int runCommandLine(const CommandLine &line)
{
    if (isDvdReference(line.input))
        return refuseDvdReference(line.input);
    quietLibav();
    return line.mode == CommandLine::Mode::Probe ? runProbe(line.input) : runConversion(line);
}

} // namespace encoder
