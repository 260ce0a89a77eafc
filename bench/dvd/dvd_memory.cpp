// Memory over 5,000 ifoOpen/ifoClose cycles of librududiv.so (each cycle
// also reads every title, cell and description), printed at checkpoints.
// Flat is the goal: the resident size after the last cycle near the one
// after the first hundred.
//
// Usage: bench_dvd_memory [CYCLES]   (default 5000)
#include "common/dvd_fixture.h"
#include "dvd_bench.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    // A non-numeric argument gives 0 cycles; then the first checkpoint already exceeds it, and
    // only the headers are printed.
    const long cycles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;
    std::string errors;
    const std::string root = sharedDvdFixture(&errors);
    if (root.empty()) {
        std::fprintf(stderr, "no DVD fixture: %s\n", errors.c_str());
        return 1;
    }
    Rududiv lib;
    if (!lib.library) {
        std::fprintf(stderr, "cannot load %s\n", RUDUDIV_LIBRARY);
        return 1;
    }
    const std::vector<std::string> files = titleSetIfoFiles(root);
    std::printf("ifoOpen/ifoClose cycles over %zu IFO files of %s\n", files.size(), root.c_str());
    std::printf("%8s %12s %14s\n", "cycles", "RSS KiB", "us per cycle");
    // The cycle count is capped at 5000 by the last checkpoint; with 300 cycles the loop stops
    // after the checkpoint at 100.
    const long checkpoints[] = {1, 100, 500, 1000, 2000, 3000, 4000, 5000};
    long done = 0;
    long rssAt100 = 0, rssLast = 0;
    auto start = std::chrono::steady_clock::now();
    for (const long checkpoint : checkpoints) {
        if (checkpoint > cycles)
            break;
        for (; done < checkpoint; ++done) {
            // The IFO files are opened in turn, wrapping around: with two files, even cycles open
            // the first and odd cycles open the second.
            const ifoHandle h = lib.ifoOpen(files[std::size_t(done) % files.size()].c_str(), 0);
            for (int32_t t = 0; t < lib.ifoGetNumPGCI(h); ++t) {
                ifoTime time;
                std::vector<ifoCell> cells(std::size_t(lib.ifoGetPGCIInfo(h, t, &time)));
                lib.ifoGetPGCICells(h, t, cells.data());
            }
            lib.ifoGetVideoDesc(h);
            for (int32_t a = 0; a < lib.ifoGetNumAudio(h); ++a)
                lib.ifoGetAudioDesc(h, a);
            for (int32_t s = 0; s < lib.ifoGetNumSubPic(h); ++s)
                lib.ifoGetSubPicDesc(h, s);
            lib.ifoClose(h);
        }
        const auto now = std::chrono::steady_clock::now();
        const double micro = std::chrono::duration<double, std::micro>(now - start).count();
        const long rss = residentKiB();
        // At the first checkpoint this prints the total time; after that, the average per cycle
        // since the start. For example, 100 cycles in 5000 µs prints 50.0.
        std::printf("%8ld %12ld %14.1f\n", done, rss,
                    checkpoint == 1 ? micro : micro / double(done));
        if (checkpoint == 100)
            rssAt100 = rss;
        rssLast = rss;
    }
    // The growth line needs a reading at cycle 100, so it is skipped for runs of fewer than 100
    // cycles.
    if (rssAt100)
        std::printf("growth from cycle 100 to cycle %ld: %ld KiB\n", done, rssLast - rssAt100);
    return 0;
}
