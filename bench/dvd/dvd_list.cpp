// Listing every title and cell of a DVD folder through the nine IFO
// functions of librududiv.so, against `lsdvd -x` on the same folder (goal:
// at most as long). Both sides are measured as a program started per
// listing (bench_dvd_lister, a C program linking librududiv.so); the
// listing inside a running program, as the window lists, is printed too.
//
// Usage: bench_dvd_list [RUNS] [DVD_FOLDER]   (default 200 runs, the tests'
// DVD fixture)
#include "common/dvd_fixture.h"
#include "dvd_bench.h"

#include <cstdlib>
#include <sstream>

namespace {

// Every title set's titles, cells, video and streams, as text.
std::string listing(const Rududiv &lib, const std::string &root)
{
    std::ostringstream out;
    for (const std::string &file : titleSetIfoFiles(root)) {
        const ifoHandle h = lib.ifoOpen(file.c_str(), 0);
        out << file << ": " << lib.ifoGetVideoDesc(h) << "\n";
        for (int32_t a = 0; a < lib.ifoGetNumAudio(h); ++a)
            out << "  audio " << lib.ifoGetAudioDesc(h, a) << "\n";
        for (int32_t s = 0; s < lib.ifoGetNumSubPic(h); ++s)
            out << "  subpicture " << lib.ifoGetSubPicDesc(h, s) << "\n";
        for (int32_t t = 0; t < lib.ifoGetNumPGCI(h); ++t) {
            ifoTime time;
            std::vector<ifoCell> cells(std::size_t(lib.ifoGetPGCIInfo(h, t, &time)));
            lib.ifoGetPGCICells(h, t, cells.data());
            out << "  title " << t + 1 << " " << int(time.hours) << ":" << int(time.minutes) << ":"
                << int(time.seconds) << "\n";
            for (const ifoCell &cell : cells)
                out << "    cell " << cell.cellStart << ".." << cell.cellEnd << " "
                    << int(cell.cellTime.seconds) << "s\n";
        }
        lib.ifoClose(h);
    }
    return out.str();
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    std::string errors;
    const std::string root = argc > 2 ? std::string(argv[2]) : sharedDvdFixture(&errors);
    if (root.empty()) {
        std::fprintf(stderr, "no DVD fixture: %s\n", errors.c_str());
        return 1;
    }
    Rududiv lib;
    if (!lib.library) {
        std::fprintf(stderr, "cannot load %s\n", RUDUDIV_LIBRARY);
        return 1;
    }
    std::vector<std::string> lister = {DVD_LISTER};
    for (const std::string &file : titleSetIfoFiles(root))
        lister.push_back(file);

    std::printf("DVD folder %s: %zu title sets, %d runs per side, alternating\n", root.c_str(),
                titleSetIfoFiles(root).size(), runs);
    std::vector<double> lsdvd, ours;
    for (int i = 0; i < runs; ++i) {
        lsdvd.push_back(secondsOf([&] {
            runTool({"lsdvd", "-x", root}, nullptr, {}, "/dev/null");
        }));
        ours.push_back(secondsOf([&] { runTool(lister, nullptr, {}, "/dev/null"); }));
    }
    std::vector<double> inside;
    for (int i = 0; i < runs * 10; ++i)
        inside.push_back(secondsOf([&] { listing(lib, root); }));

    const double a = median(lsdvd) * 1000, b = median(ours) * 1000, c = median(inside) * 1000;
    std::printf("lsdvd -x, a program per listing:            %8.3f ms (median)\n", a);
    std::printf("nine functions, a program per listing:      %8.3f ms (median)\n", b);
    std::printf("nine functions, inside a running program:   %8.3f ms (median)\n", c);
    std::printf("ratio nine functions / lsdvd (programs):    %8.3f (goal <= 1)\n", b / a);
    std::printf("ratio nine functions / lsdvd (in program):  %8.3f\n", c / a);
    return 0;
}
