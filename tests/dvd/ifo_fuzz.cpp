// The fuzz loop's program: mutated copies of a title-set IFO file (with no
// BUP beside them) go through ifoOpen and every getter of librududiv.so,
// and through the reading library's Disc, which reads them with libdvdread.
//
// It links librududiv.so at build time, followed by libdvdread itself, so
// libdvdread sits in the global scope behind a library exporting ifoOpen
// and ifoClose: the situation of the window's process, where libmpv loads
// libdvdread. libdvdread's own calls to those names would reach
// librududiv.so here unless the reading library keeps libdvdread private.
//
// Usage: dvd_ifo_fuzz IFO WORK_FOLDER SEED COUNT PROGRESS_FILE
// Before each mutation its number is written to PROGRESS_FILE, so that a
// crash or a hang names the mutation. Prints what it did and exits 0.
#include "dvd/ifo/disc.h"
#include "dvd/rududiv/rududiv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string mutate(std::string bytes, std::mt19937 &random)
{
    const auto pick = [&](std::size_t n) { return n ? std::size_t(random() % n) : 0; };
    const int kind = int(random() % 6);
    switch (kind) {
    case 0: // scattered bytes
        for (std::size_t i = 0, n = 1 + pick(16); i < n; ++i)
            bytes[pick(bytes.size())] = char(random());
        break;
    case 1: // cut short
        bytes.resize(pick(bytes.size()));
        break;
    case 2: // a run of 0x00 or 0xff
    {
        const std::size_t at = pick(bytes.size());
        const std::size_t n = std::min<std::size_t>(1 + pick(64), bytes.size() - at);
        std::memset(bytes.data() + at, random() % 2 ? 0xff : 0x00, n);
        break;
    }
    case 3: // extreme 16- and 32-bit fields (counts, offsets, sectors)
        for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) {
            static const uint32_t values[] = {0xffffffff, 0x80000000, 0x7fffffff, 0xffff, 0x8000,
                                              0x0001,     0,          0x0100,     0x1000};
            const uint32_t value = values[pick(std::size(values))];
            const std::size_t at = pick(bytes.size() > 4 ? bytes.size() - 4 : 0) & ~std::size_t(1);
            const int width = random() % 2 ? 2 : 4;
            for (int b = 0; b < width && at + b < bytes.size(); ++b)
                bytes[at + b] = char(value >> (8 * (width - 1 - b)));
        }
        break;
    case 4: // single bit flips in the first sectors (tables, counts)
        for (std::size_t i = 0, n = 1 + pick(8); i < n; ++i) {
            const std::size_t at = pick(std::min<std::size_t>(bytes.size(), 6144));
            bytes[at] = char(bytes[at] ^ (1 << pick(8)));
        }
        break;
    default: // both: cut, then scatter
        bytes.resize(bytes.size() / 2 + pick(bytes.size() / 2));
        for (std::size_t i = 0, n = 1 + pick(8); i < n; ++i)
            bytes[pick(bytes.size())] = char(random());
        break;
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: dvd_ifo_fuzz IFO WORK_FOLDER SEED COUNT PROGRESS_FILE\n");
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(source)),
                               std::istreambuf_iterator<char>());
    const std::string folder = std::string(argv[2]) + "/VIDEO_TS";
    mkdir(argv[2], 0700);
    mkdir(folder.c_str(), 0700);
    const std::string ifo = folder + "/VTS_01_0.IFO";
    const unsigned seed = unsigned(std::strtoul(argv[3], nullptr, 10));
    const long count = std::strtol(argv[4], nullptr, 10);
    const int progress = open(argv[5], O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (original.empty() || progress < 0) {
        std::fprintf(stderr, "cannot read %s or write %s\n", argv[1], argv[5]);
        return 2;
    }

    // The situation this program is for: the global ifoClose is ours, and
    // libdvdread is loaded in the global scope.
    Dl_info info = {};
    void *globalClose = dlsym(RTLD_DEFAULT, "ifoClose");
    if (globalClose && dladdr(globalClose, &info) && info.dli_fname)
        std::printf("global ifoClose: %s\n", info.dli_fname);
    void *globalDvdRead = dlopen("libdvdread.so.8", RTLD_NOW | RTLD_NOLOAD);
    std::printf("libdvdread loaded globally: %s\n", globalDvdRead ? "yes" : "no");
    std::printf("the reading library's libdvdread private: %s\n",
                dvd::libdvdreadIsPrivate() ? "yes" : "no");

    const auto disc = dvd::Disc::open(argv[2]);
    if (!disc) {
        std::fprintf(stderr, "cannot open %s as a DVD folder\n", argv[2]);
        return 2;
    }
    long opened = 0;
    long titles = 0;
    long read = 0;
    for (long i = 0; i < count; ++i) {
        std::mt19937 random(seed + unsigned(i));
        const std::string bytes = mutate(original, random);
        const std::string number = std::to_string(i) + "\n";
        if (pwrite(progress, number.data(), number.size(), 0) < 0)
            return 2;
        std::ofstream(ifo, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));

        if (const auto set = disc->titleSet(1))
            read += long(set->chains.size());

        const ifoHandle handle = ifoOpen(ifo.c_str(), 0);
        if (handle == 0)
            continue;
        ++opened;
        const int32_t n = ifoGetNumPGCI(handle);
        for (int32_t t = -1; t <= n; ++t) {
            ifoTime time;
            const int32_t cells = ifoGetPGCIInfo(handle, t, &time);
            std::vector<ifoCell> table(std::size_t(cells > 0 ? cells : 0) + 1);
            ifoGetPGCICells(handle, t, table.data());
            titles += t >= 0 && t < n;
        }
        if (!ifoGetVideoDesc(handle))
            return 3;
        for (int32_t a = -1, na = ifoGetNumAudio(handle); a <= na; ++a)
            if (!ifoGetAudioDesc(handle, a))
                return 3;
        for (int32_t s = -1, ns = ifoGetNumSubPic(handle); s <= ns; ++s)
            if (!ifoGetSubPicDesc(handle, s))
                return 3;
        ifoClose(handle);
    }
    close(progress);
    std::printf("mutations: %ld, opened: %ld, titles read: %ld (through libdvdread: %ld)\n", count,
                opened, titles, read);
    return 0;
}
