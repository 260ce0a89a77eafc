// What the DVD benchmarks share: timing, medians, librududiv.so loaded with
// dlopen as a foreign caller loads it, the IFO files of a DVD folder.
#pragma once

#include "dvd/rududiv/rududiv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The work's own result is discarded; steady_clock is monotonic, so changes to the wall clock
// during a run cannot distort the time.
template <typename Work> double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The vector is taken by value so the caller's order survives the sort. An empty list gives 0, and
// an even count averages the middle two: {3, 1, 4, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 =
// 2.5.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// RTLD_NOW resolves every symbol of the library at load time, and RTLD_LOCAL keeps its symbols out
// of the global namespace. Callers test only library; it is null when dlopen failed or any of the
// ten lookups failed.
struct Rududiv {
    Rududiv()
    {
        library = dlopen(RUDUDIV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        take("ifoOpen", ifoOpen);
        take("ifoGetNumPGCI", ifoGetNumPGCI);
        take("ifoGetPGCIInfo", ifoGetPGCIInfo);
        take("ifoGetPGCICells", ifoGetPGCICells);
        take("ifoGetVideoDesc", ifoGetVideoDesc);
        take("ifoGetNumAudio", ifoGetNumAudio);
        take("ifoGetAudioDesc", ifoGetAudioDesc);
        take("ifoGetNumSubPic", ifoGetNumSubPic);
        take("ifoGetSubPicDesc", ifoGetSubPicDesc);
        take("ifoClose", ifoClose);
    }
    template <typename Function> void take(const char *name, Function &function)
    {
        // A missing symbol clears library, so a partly loaded table is never reported as usable,
        // even though later lookups still run.
        function = reinterpret_cast<Function>(dlsym(library, name));
        if (!function)
            library = nullptr;
    }
    void *library = nullptr;
    ifoHandle (*ifoOpen)(const char *, int32_t) = nullptr;
    int32_t (*ifoGetNumPGCI)(ifoHandle) = nullptr;
    int32_t (*ifoGetPGCIInfo)(ifoHandle, int32_t, ifoTime *) = nullptr;
    int32_t (*ifoGetPGCICells)(ifoHandle, int32_t, ifoCell *) = nullptr;
    const char *(*ifoGetVideoDesc)(ifoHandle) = nullptr;
    int32_t (*ifoGetNumAudio)(ifoHandle) = nullptr;
    const char *(*ifoGetAudioDesc)(ifoHandle, int32_t) = nullptr;
    int32_t (*ifoGetNumSubPic)(ifoHandle) = nullptr;
    const char *(*ifoGetSubPicDesc)(ifoHandle, int32_t) = nullptr;
    void (*ifoClose)(ifoHandle) = nullptr;
};

// The title sets' IFO files (VTS_nn_0.IFO) of the DVD folder `root`, sorted.
inline std::vector<std::string> titleSetIfoFiles(const std::string &root)
{
    std::vector<std::string> files;
    std::error_code error;
    // The error_code form means a missing VIDEO_TS folder gives an empty list instead of an
    // exception.
    for (const auto &entry : std::filesystem::directory_iterator(root + "/VIDEO_TS", error)) {
        const std::string name = entry.path().filename().string();
        // The name must be exactly twelve characters, with "VTS_" at the start and "_0.IFO" from
        // position 6: "VTS_01_0.IFO" matches, while "VTS_01_1.VOB" and "VIDEO_TS.IFO" do not. The
        // two middle characters are not checked.
        if (name.size() == 12 && name.compare(0, 4, "VTS_") == 0 &&
            name.compare(6, 6, "_0.IFO") == 0)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Resident memory of this process, in KiB.
inline long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // The second field of statm is the resident page count; with 4096-byte pages, 1000 pages give
    // 4000 KiB. An unreadable file gives 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
