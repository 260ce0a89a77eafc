#include "encoder/run.h"

#include "encoder/amr.h"
#include "encoder/clamp.h"
#include "encoder/describe.h"
#include "encoder/dvdinput.h"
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
#include <numeric>
#include <optional>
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

int refuseDvdProbe(const std::string &input)
{
    say("register.dat: " + printableText(input, kMaxPathBytes) +
        ": DVD references (vts://) are converted, not described");
    return 1;
}

int badDvdReference(const std::string &input, const std::string &why)
{
    say("register.dat: " + printableText(input, kMaxPathBytes) + ": " + printableText(why, 512));
    return 1;
}

// A job's input as FFmpeg is given it. For a file: "-i" and its path, the
// streams left to FFmpeg's choice. For a DVD reference: the run fed to
// FFmpeg's standard input, its streams chosen by id.
struct JobInput {
    std::vector<std::string> arguments;  // input options, "-i" and the name
    std::vector<std::string> video;      // words choosing the picture; empty: FFmpeg's choice
    std::vector<std::string> audio;      // words choosing the sound; empty: FFmpeg's choice
    std::string audioStream = "0:a:0";   // the sound the AMR path decodes
    std::vector<std::string> options;    // the job's options as they are passed on
    std::optional<dvd::DvdInput> dvd;    // a DVD run, fed through standard input
    std::optional<InputStreams> streams; // known without opening the input
};

JobInput fileInput(const CommandLine &line)
{
    JobInput input;
    input.arguments = {"-i", ffmpegPath(line.input)};
    input.options = line.options;
    return input;
}

// The picture of a DVD run as FFmpeg decodes it: the title set's frame,
// its pixels as wide as the 4:3 or 16:9 screen makes them.
SourcePicture dvdPicture(const dvd::DvdInput &input)
{
    const dvd::VideoAttributes &video = input.titleSet.video;
    SourcePicture picture;
    picture.width = video.width;
    picture.height = video.height;
    const int screenWidth = video.wide ? 16 : 4;
    const int screenHeight = video.wide ? 9 : 3;
    int num = screenWidth * video.height, den = screenHeight * video.width;
    const int divisor = std::gcd(num, den);
    if (divisor > 0) {
        picture.sarNum = num / divisor;
        picture.sarDen = den / divisor;
    }
    return picture;
}

JobInput dvdInput(DvdPlan plan)
{
    JobInput input;
    input.arguments = std::move(plan.arguments);
    input.video = std::move(plan.video);
    input.audio = std::move(plan.audio);
    input.audioStream = plan.audioStream;
    input.options = std::move(plan.options);
    InputStreams streams;
    streams.readable = true;
    streams.picture = dvdPicture(plan.input);
    if (plan.input.audio) {
        streams.hasAudio = true;
        streams.sampleRate = plan.input.audio->sampleRate;
        streams.channels = plan.input.audio->channels;
    }
    input.streams = streams;
    input.dvd = std::move(plan.input);
    return input;
}

InputStreams streamsOf(const CommandLine &line, const JobInput &input)
{
    return input.streams ? *input.streams : inspectInput(line.input);
}

// Feeds a DVD run to one FFmpeg's input pipe on a thread of its own; each
// feed reads the disc itself.
class DvdFeed
{
public:
    DvdFeed(const dvd::DvdInput &input, int fd)
        : thread_([this, &input, fd] {
              ok_ = feedDvdRun(input, fd, &why_);
              close(fd);
          })
    {
    }
    // Waits for the feed's end; false when the disc could not be read.
    bool finish(std::string *why)
    {
        if (thread_.joinable())
            thread_.join();
        if (!ok_ && why)
            *why = why_;
        return ok_;
    }
    ~DvdFeed() { finish(nullptr); }

private:
    bool ok_ = true;
    std::string why_;
    std::thread thread_;
};

// After FFmpeg has ended: a run the disc could not give whole leaves no
// output behind, and the job fails.
int failedDvdRead(const std::string &why, OutputFile &output)
{
    output.discard();
    say("register.dat: " + printableText(why, 512));
    finishPendingSignal();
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
// arguments are added here) and relays its console; a DVD run goes to its
// standard input.
int runFfmpeg(std::vector<std::string> args, const CommandLine &line, const OutputRequest &request,
              OutputFile &output, const JobInput &input)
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
    int data[2] = {-1, -1};
    if (input.dvd && !makePipe(data)) {
        const int error = errno;
        close(console[0]);
        close(console[1]);
        return startFailure(error);
    }
    const Spawned ffmpeg =
        spawnChild(argv, data[0], STDOUT_FILENO, console[1], -1, output.inheritedDescriptor());
    close(console[1]);
    if (data[0] >= 0)
        close(data[0]);
    if (ffmpeg.pid < 0) {
        close(console[0]);
        if (data[1] >= 0)
            close(data[1]);
        return startFailure(ffmpeg.error);
    }
    std::optional<DvdFeed> feed;
    if (input.dvd)
        feed.emplace(*input.dvd, data[1]);
    relayConsole({console[0]});
    const int status = waitChild(ffmpeg.pid);
    std::string why;
    if (feed && !feed->finish(&why))
        return failedDvdRead(why, output);
    return finishJob(status, output, line.output);
}

std::vector<std::string> inputArguments(const CommandLine &line, const JobInput &input)
{
    std::vector<std::string> args = line.leading;
    // The file FFmpeg writes exists already: it is ours to write.
    if (std::find(args.begin(), args.end(), "-y") == args.end())
        args.push_back("-y");
    args.insert(args.end(), input.arguments.begin(), input.arguments.end());
    return args;
}

// A job whose audio is AMR-NB, which Debian's FFmpeg cannot encode: one
// FFmpeg decodes the audio to 8000 Hz mono samples, this program encodes
// them, and a second FFmpeg muxes the AMR stream (copied) with the video,
// whose console is the one relayed.
int runAmrJob(const CommandLine &line, const JobInput &job, const OutputRequest &request,
              OutputFile &output, int bitRate, bool withVideo,
              const std::vector<std::string> &videoExtra)
{
    const auto ending = outputArguments(request, output, line.output);
    if (!ending)
        return 1;
    std::vector<std::string> decodeArgs = {kFfmpeg,    "-hide_banner", "-nostdin",
                                           "-nostats", "-v",           "error"};
    decodeArgs.insert(decodeArgs.end(), job.arguments.begin(), job.arguments.end());
    decodeArgs.insert(decodeArgs.end(),
                      {"-map", job.audioStream, "-vn", "-sn", "-dn", "-ac", "1", "-ar", "8000",
                       "-c:a", "pcm_s16le", "-f", "s16le", "pipe:1"});

    // The AMR stream comes on standard input, or on descriptor 3 when a DVD
    // run takes standard input.
    std::vector<std::string> muxArgs = kFfmpegHead;
    const auto input = inputArguments(line, job);
    muxArgs.insert(muxArgs.end(), input.begin(), input.end());
    muxArgs.insert(muxArgs.end(), {"-thread_queue_size", "4096", "-f", "amr", "-i",
                                   job.dvd ? "pipe:3" : "pipe:0"});
    if (withVideo) {
        if (job.video.empty())
            muxArgs.insert(muxArgs.end(), {"-map", "0:v:0?"});
        else
            muxArgs.insert(muxArgs.end(), job.video.begin(), job.video.end());
    }
    muxArgs.insert(muxArgs.end(), {"-map", "1:a:0"});
    const auto options = withoutAudioOptions(job.options);
    muxArgs.insert(muxArgs.end(), options.begin(), options.end());
    muxArgs.insert(muxArgs.end(), videoExtra.begin(), videoExtra.end());
    muxArgs.insert(muxArgs.end(), {"-c:a", "copy"});
    muxArgs.insert(muxArgs.end(), ending->begin(), ending->end());

    int pcm[2], amr[2], decodeConsole[2], muxConsole[2];
    int muxData[2] = {-1, -1}, decodeData[2] = {-1, -1};
    if (!makePipe(pcm) || !makePipe(amr) || !makePipe(decodeConsole) || !makePipe(muxConsole) ||
        (job.dvd && (!makePipe(muxData) || !makePipe(decodeData))))
        return startFailure(errno);
    const Spawned mux = job.dvd ? spawnChild(muxArgs, muxData[0], STDOUT_FILENO, muxConsole[1],
                                             amr[0], output.inheritedDescriptor())
                                : spawnChild(muxArgs, amr[0], STDOUT_FILENO, muxConsole[1], -1,
                                             output.inheritedDescriptor());
    close(amr[0]);
    close(muxConsole[1]);
    if (muxData[0] >= 0)
        close(muxData[0]);
    if (mux.pid < 0) {
        for (const int fd : {pcm[0], pcm[1], amr[1], decodeConsole[0], decodeConsole[1],
                             muxConsole[0], muxData[1], decodeData[0], decodeData[1]})
            if (fd >= 0)
                close(fd);
        return startFailure(mux.error);
    }
    const Spawned decode = spawnChild(decodeArgs, decodeData[0], pcm[1], decodeConsole[1]);
    close(pcm[1]);
    close(decodeConsole[1]);
    if (decodeData[0] >= 0)
        close(decodeData[0]);
    if (decode.pid < 0) {
        close(pcm[0]); // the muxer sees an empty AMR stream and fails
        if (decodeData[1] >= 0)
            close(decodeData[1]);
        decodeData[1] = -1;
    }
    // Each FFmpeg reads the run at its own pace from a feed of its own.
    std::optional<DvdFeed> muxFeed, decodeFeed;
    if (job.dvd) {
        muxFeed.emplace(*job.dvd, muxData[1]);
        if (decodeData[1] >= 0)
            decodeFeed.emplace(*job.dvd, decodeData[1]);
    }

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
    std::string why;
    if ((muxFeed && !muxFeed->finish(&why)) || (decodeFeed && !decodeFeed->finish(&why)))
        return failedDvdRead(why, output);
    // After an asked stop the muxer's own end decides: the decoder was
    // stopped too.
    if (muxStatus != 0 || stopRequested())
        return finishJob(muxStatus, output, line.output);
    if (encodeFailed || (!muxStoppedReading && decodeStatus != 0)) {
        output.discard();
        say("register.dat: the audio track could not be encoded as AMR-NB");
        finishPendingSignal();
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
int runConversion(const CommandLine &line, const JobInput &job)
{
    OutputFile output;
    if (!prepareOutput(output, line))
        return 1;
    const OutputRequest request = scanOptions(job.options);
    const std::string audioEncoder =
        request.audioCodec.empty() ? defaultEncoder(request.format, line.output, true) : request.audioCodec;
    const std::string videoEncoder =
        request.videoCodec.empty() ? defaultEncoder(request.format, line.output, false) : request.videoCodec;
    const bool amr = !request.noAudio && isAmrNbEncoderName(audioEncoder);

    std::vector<std::string> extra;
    const auto videoChange = planVideoRate(request, videoEncoder);
    if (videoChange) {
        say(videoChange->message);
        extra = videoChange->options;
    }
    const InputStreams input = streamsOf(line, job);
    // A DVD run's shape was planned with its picture (see dvdShapeOptions).
    if (!job.dvd) {
        const std::vector<std::string> shape = shapeOptions(line, input.picture);
        extra.insert(extra.end(), shape.begin(), shape.end());
    }

    if (amr) {
        const bool withVideo = !request.noVideo && !videoEncoder.empty();
        if (input.readable && input.hasAudio) {
            const auto change = planAudioRate(request, {audioEncoder, 8000, 1}, audioEncoderOpens);
            if (change)
                say(change->message);
            if ((request.sampleRate && request.sampleRate != 8000) || request.channels > 1)
                say("register.dat: AMR-NB takes 8000 Hz mono only; using -ar 8000 -ac 1");
            return runAmrJob(line, job, request, output, amrNbJobRate(request), withVideo, extra);
        }
        if (input.readable && withVideo) {
            // No audio to encode: the video alone.
            std::vector<std::string> args = inputArguments(line, job);
            args.insert(args.end(), job.video.begin(), job.video.end());
            const auto options = withoutAudioOptions(job.options);
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), extra.begin(), extra.end());
            args.push_back("-an");
            return runFfmpeg(args, line, request, output, job);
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

    std::vector<std::string> args = inputArguments(line, job);
    args.insert(args.end(), job.video.begin(), job.video.end());
    args.insert(args.end(), job.audio.begin(), job.audio.end());
    args.insert(args.end(), job.options.begin(), job.options.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return runFfmpeg(args, line, request, output, job);
}

} // namespace

int runCommandLine(const CommandLine &line)
{
    if (isDvdReference(line.input)) {
        if (line.mode == CommandLine::Mode::Probe)
            return refuseDvdProbe(line.input);
        std::string why;
        auto plan = planDvdJob(line.input, line.options, &why);
        if (!plan)
            return badDvdReference(line.input, why);
        // The picture keeps its shape as a file's does; the filter joins the
        // job's options before the plan, which moves a "-vf" into the graph
        // that burns a subtitle in.
        const std::vector<std::string> shape = shapeOptions(line, dvdPicture(plan->input));
        if (!shape.empty()) {
            std::vector<std::string> options = line.options;
            options.insert(options.end(), shape.begin(), shape.end());
            plan = planDvdJob(line.input, options, &why);
            if (!plan)
                return badDvdReference(line.input, why);
        }
        quietLibav();
        return runConversion(line, dvdInput(std::move(*plan)));
    }
    quietLibav();
    return line.mode == CommandLine::Mode::Probe ? runProbe(line.input)
                                                 : runConversion(line, fileInput(line));
}

} // namespace encoder
