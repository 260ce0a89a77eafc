// Opening a DVD-Video folder and reading from it, through the private
// libdvdread (dvd/ifo/dvdreadlib.h). libdvdread's own messages go to the
// logger given at opening, never to the terminal.
#pragma once

#include "dvd/ifo/titleset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct dvd_reader_s;
struct dvd_file_s;

namespace dvd {

// Receives each message of libdvdread, one line of text without its end.
using Logger = std::function<void(const std::string &message)>;

// The folder that holds the IFO and VOB files of the DVD at `path`: its
// child "video_ts" in any letter case when it has one, otherwise `path`
// itself (the VIDEO_TS folder, or a folder holding the files directly). An
// empty text when `path` is no folder.
std::string ifoFolder(const std::string &path);

// The title set number of an IFO file's name: characters 5 and 6
// ("VTS_03_0.IFO" → 3); 0 when they are not a number from 1 to 99.
int titleSetOfFileName(const std::string &fileName);

class TitleVobs;

// An open DVD. Not shared between threads: each reader opens its own.
class Disc
{
public:
    // Opens the DVD at `path` (see ifoFolder; letter case of the file names
    // does not matter). Nothing when it is no folder or holds no DVD files,
    // with the reason in `error`.
    static std::unique_ptr<Disc> open(const std::string &path, std::string *error = nullptr,
                                      Logger logger = {});
    ~Disc();
    Disc(const Disc &) = delete;
    Disc &operator=(const Disc &) = delete;

    // The folder the IFO files are read from.
    const std::string &folder() const { return folder_; }

    // Title set `number` (1..99) from its IFO file, or from its BUP copy
    // when the IFO file is damaged. Nothing when neither can be read.
    std::optional<TitleSet> titleSet(int number, std::string *error = nullptr);

    // The title VOBs (VTS_nn_1.VOB …) of title set `number`, read as one
    // run of sectors; they live no longer than this Disc.
    std::unique_ptr<TitleVobs> titleVobs(int number, std::string *error = nullptr);

    // Opens exactly `folder` as the folder holding the DVD's files.
    static std::unique_ptr<Disc> openFolder(const std::string &folder, std::string *error,
                                            Logger logger);

private:
    Disc() = default;

    std::string folder_;
    Logger logger_;
    dvd_reader_s *reader_ = nullptr;
};

// The title VOBs of one title set.
class TitleVobs
{
public:
    ~TitleVobs();
    TitleVobs(const TitleVobs &) = delete;
    TitleVobs &operator=(const TitleVobs &) = delete;

    // Number of 2048-byte sectors in all title VOBs together.
    uint32_t sectorCount() const { return sectors_; }
    // Reads `count` sectors from `first` into `buffer` (count × 2048 bytes);
    // false when they cannot all be read.
    bool read(uint32_t first, uint32_t count, uint8_t *buffer);

private:
    friend class Disc;
    TitleVobs() = default;
    dvd_file_s *file_ = nullptr;
    uint32_t sectors_ = 0;
};

constexpr uint32_t kSectorSize = 2048;

// True once libdvdread is loaded into a link-map namespace of its own, so
// that neither its symbols nor its calls mix with the process's (false when
// it cannot be loaded, or only a plain local dlopen worked).
bool libdvdreadIsPrivate();

// Reads the title set whose IFO file is `ifoPath` (its number from the
// file's name, see titleSetOfFileName) straight from the file, or from the
// BUP copy beside it when the file is damaged: IFO files are never
// encrypted, and a file read this way needs no DVD opened around it.
// Nothing for a path that is no such file or whose title set cannot be
// read, with the reason in `error`.
std::optional<TitleSet> readTitleSetFile(const std::string &ifoPath, std::string *error = nullptr);

} // namespace dvd
