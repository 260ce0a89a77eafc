// Support of the DVD tests: librududiv.so loaded as a foreign caller loads
// it, lsdvd's view of a DVD folder, scratch folders and files.
#pragma once

#include "dvd/rududiv/rududiv.h"

#include <string>
#include <vector>

// librududiv.so from the program folder, opened with dlopen, and its ten
// functions taken with dlsym.
struct Rududiv {
    Rududiv();
    ~Rududiv();
    Rududiv(const Rududiv &) = delete;
    Rududiv &operator=(const Rududiv &) = delete;
    bool loaded() const { return library != nullptr; }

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

// One title as `lsdvd -x` lists it.
struct LsdvdTitle {
    int number = 0;
    int titleSet = 0;   // VTS
    int titleInSet = 0; // TTN
    double length = 0;  // seconds
    int width = 0;
    int height = 0;
    std::vector<double> cellLengths;
    std::vector<int> audioIds;
    std::vector<int> subtitleIds;
};

// lsdvd's titles of the DVD folder `root`; empty when lsdvd fails. The
// banner libdvdread prints on standard output is passed over.
std::vector<LsdvdTitle> lsdvdTitles(const std::string &root);

// A folder of its own under /tmp, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

std::string readFile(const std::string &path);
bool writeFile(const std::string &path, const std::string &bytes);
// Copies the folder `from` (and all it holds) to `to`.
bool copyFolder(const std::string &from, const std::string &to);

// The DVD fixture of this program (made once), or a test failure.
const std::string &fixture();
