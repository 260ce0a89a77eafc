// A DVD title through register.dat ("vts://…", the run fed through a pipe)
// against Debian's ffmpeg reading the same VOB data from a file with the
// same options (goal: at most 1.05 times as long). Alternating pairs on a
// DVD-Video folder made here; medians printed.
//
// Usage: bench_dvd_job [PAIRS] [CELL_SECONDS]   (default 5 pairs, cells of
// 9.6 s: a title of 28.8 s)
#include "common/dvd_fixture.h"
#include "dvd/ifo/disc.h"
#include "dvd/ifo/reference.h"
#include "dvd_bench.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char **argv)
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 5;
    DvdFixtureRecipe recipe;
    // The title holds three cells, so the default of 9.6 s per cell makes 28.8 s.
    recipe.cellSeconds = argc > 2 ? std::atof(argv[2]) : 9.6;

    // mkdtemp overwrites the Xs in place, so the template must be a writable array rather than a
    // string literal.
    char folder[] = "/tmp/bench-dvd-job-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string work = folder;
    const std::string root = work + "/DISC";
    std::string errors;
    std::printf("making a DVD folder (title of %.1f s) ...\n", 3 * recipe.cellSeconds);
    if (!makeDvdFixture(root, recipe, &errors)) {
        std::fprintf(stderr, "%s\n", errors.c_str());
        return 1;
    }
    const auto disc = dvd::Disc::open(root);
    const auto set = disc ? disc->titleSet(1) : std::nullopt;
    if (!set || set->chains.empty()) {
        std::fprintf(stderr, "cannot read the DVD folder\n");
        return 1;
    }
    // The inclusive sector range of the first chain of title set 1, from its first cell to its
    // last.
    const uint32_t first = set->chains[0].cells.front().firstSector;
    const uint32_t last = set->chains[0].cells.back().lastSector;

    // The same sectors as a file, for ffmpeg to read directly.
    {
        std::ifstream vob(root + "/VIDEO_TS/VTS_01_1.VOB", std::ios::binary);
        std::ofstream out(work + "/title.vob", std::ios::binary);
        // DVD sectors are 2048 bytes and the range includes both ends: sectors 0 to 999 give 1000
        // sectors, or 2,048,000 bytes read from offset 0.
        std::vector<char> bytes(std::size_t(last - first + 1) * 2048);
        vob.seekg(std::streamoff(first) * 2048);
        vob.read(bytes.data(), std::streamsize(bytes.size()));
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    const std::vector<std::string> options = {
        "-s",  "640x512", "-r",  "25", "-b",   "2000000", "-ab",  "128000",
        "-ar", "44100",   "-ac", "2",  "-c:v", "mpeg4",   "-c:a", "libmp3lame"};
    // The input URL names title set 01, the same sector range and the stream id 0x80 that the
    // ffmpeg side maps, followed by the DVD folder.
    std::vector<std::string> ours = {std::string(PROGRAM_DIR) + "register.dat", "-y", "-i",
                                     "vts://01*" + std::to_string(first) + "*" +
                                         std::to_string(last) + "*0x80*0*/" + root};
    ours.insert(ours.end(), options.begin(), options.end());
    ours.push_back(work + "/ours.avi");
    // "-f mpeg" forces the program stream demuxer on the bare VOB data, the larger probe limits
    // let ffmpeg find the streams, and "-nostdin" keeps it from reading the terminal.
    std::vector<std::string> direct = {
        "ffmpeg",     "-hide_banner", "-nostdin",          "-stats", "-y",
        "-probesize", "50M",          "-analyzeduration",  "30M",    "-f",
        "mpeg",       "-i",           work + "/title.vob", "-map",   "0:v:0",
        "-map",       "0:i:0x80"};
    direct.insert(direct.end(), options.begin(), options.end());
    direct.push_back(work + "/direct.avi");

    std::printf("%6s %12s %12s %8s\n", "pair", "register.dat", "ffmpeg", "ratio");
    std::vector<double> a, b, ratios;
    for (int i = 0; i < pairs; ++i) {
        std::string messages;
        bool ok = true;
        // Each run's success is combined with ok, so a failure on either side stops the benchmark
        // after that pair and prints the collected messages.
        const double ta = secondsOf([&] { ok = runTool(ours, &messages, {}, "/dev/null") && ok; });
        const double tb =
            secondsOf([&] { ok = runTool(direct, &messages, {}, "/dev/null") && ok; });
        if (!ok) {
            std::fprintf(stderr, "a job failed: %s\n", messages.c_str());
            return 1;
        }
        a.push_back(ta);
        b.push_back(tb);
        // Per-pair ratios are kept as well, because their median can differ from the ratio of the
        // two medians when the load changes between pairs.
        ratios.push_back(ta / tb);
        std::printf("%6d %11.3fs %11.3fs %8.3f\n", i + 1, ta, tb, ta / tb);
    }
    std::printf("median: register.dat %.3f s, ffmpeg %.3f s\n", median(a), median(b));
    std::printf("ratio of medians %.3f, median of ratios %.3f (goal <= 1.05)\n",
                median(a) / median(b), median(ratios));
    std::error_code error;
    // The error_code form means a failure to remove the folder does not throw.
    std::filesystem::remove_all(work, error);
    return 0;
}
