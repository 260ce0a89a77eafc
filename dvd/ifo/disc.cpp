/*
 * Opens a DVD-Video folder through the libdvdread function table returned by dvdRead, and reads
 * title-set IFO data and title VOB sectors from it. Disc::open finds the folder with ifoFolder.
 * openFolder gives libdvdread a pointer to the Disc's own logger so that relayMessage can forward
 * each message, and the Disc owns the reader until it is destroyed. titleSet tries the IFO file
 * and then its BUP copy, parsing each with parseTitleSetIfo. readTitleSetFile does the same for a
 * single IFO path read straight from disk, without opening a DVD.
 */
#include "dvd/ifo/disc.h"

#include "dvd/ifo/dvdreadlib.h"
#include "dvd/ifo/ifofile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace dvd {
namespace {

namespace fs = std::filesystem;
using detail::dvdRead;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   // Only ASCII letters are folded, so no locale is involved.
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

bool isFolder(const std::string &path)
{
    struct stat info = {};
    // A path that stat cannot read counts as no folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void relayMessage(void *priv, dvd_logger_level_t, const char *format, va_list args)
{
    // priv is the address of a Disc's logger_, as passed to open2. A missing or empty logger drops
    // the message.
    const Logger *logger = static_cast<const Logger *>(priv);
    if (!logger || !*logger || !format)
        return;
    char text[1024];
    // Longer messages are cut to 1023 characters by the fixed buffer.
    std::vsnprintf(text, sizeof text, format, args);
    std::string message(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    (*logger)(message);
}

// This table is handed to every open2 call and routes all libdvdread log levels to relayMessage.
const dvd_logger_cb kLoggerCallbacks = {relayMessage};

// The whole file at `path` when it holds at most 16 MiB (far more than any
// IFO file); nothing when it cannot be read.
std::optional<std::string> readSmallFile(const std::string &path)
{
    // 16 << 20 is 16 MiB.
    constexpr std::size_t kMaxBytes = 16 << 20;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[64 * 1024];
    std::size_t n = 0;
    // Reading stops one chunk past the limit at most; a file that grows beyond the limit is then
    // refused below.
    while (bytes.size() <= kMaxBytes && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    const bool failed = std::ferror(file) || bytes.size() > kMaxBytes;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

// The path of the file in `folder` named `name` in any letter case; empty
// when there is none.
std::string fileIgnoringCase(const fs::path &folder, const std::string &name)
{
    std::error_code error;
    // An empty parent path (a bare file name) means the current folder.
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (const fs::directory_entry &entry : fs::directory_iterator(where, error))
        if (equalsIgnoringCase(entry.path().filename().string(), name) &&
            entry.is_regular_file(error))
            return entry.path().string();
    return {};
}

// The bytes of a title set's IFO file, or of its BUP copy (whole sectors:
// libdvdread reads nothing of a sector that is cut short); nothing when it
// cannot be opened or read. No real IFO file holds more than 8192 sectors.
std::optional<std::string> readInfoFile(dvd_reader_t *reader, int number, bool backup)
{
    constexpr ssize_t kMaxInfoSectors = 8192;
    const auto *lib = dvdRead();
    dvd_file_t *file =
        lib->openFile(reader, number, backup ? DVD_READ_INFO_BACKUP_FILE : DVD_READ_INFO_FILE);
    if (!file)
        return std::nullopt;
    // fileSize counts sectors; the count is capped at 8192, so 3 sectors become a 6144-byte
    // buffer.
    const ssize_t sectors = std::min(lib->fileSize(file), kMaxInfoSectors);
    std::string bytes(sectors > 0 ? std::size_t(sectors) * kSectorSize : 0, '\0');
    // A zero-length file or a short read gives nothing.
    const bool read =
        !bytes.empty() && lib->readBytes(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    lib->closeFile(file);
    if (!read)
        return std::nullopt;
    return bytes;
}

} // namespace

bool libdvdreadIsPrivate()
{
    return dvdRead() && detail::dvdReadIsPrivate();
}

std::string ifoFolder(const std::string &path)
{
    // Matching is not recursive; a nested VIDEO_TS below the first level is not searched.
    if (path.empty() || !isFolder(path))
        return {};
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(path, error)) {
        if (equalsIgnoringCase(entry.path().filename().string(), "video_ts") &&
            entry.is_directory(error))
            return entry.path().string();
    }
    return path;
}

int titleSetOfFileName(const std::string &fileName)
{
    if (fileName.size() < 6)
        return 0;
    const char tens = fileName[4];
    const char ones = fileName[5];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    // Two digits give 0 to 99, so "00" also gives 0 and is refused like a non-number.
    return (tens - '0') * 10 + (ones - '0');
}

std::unique_ptr<Disc> Disc::open(const std::string &path, std::string *error, Logger logger)
{
    const std::string folder = ifoFolder(path);
    if (folder.empty()) {
        if (error)
            *error = "no folder at " + path;
        return nullptr;
    }
    return openFolder(folder, error, std::move(logger));
}

std::unique_ptr<Disc> Disc::openFolder(const std::string &folder, std::string *error, Logger logger)
{
    const auto *lib = dvdRead(error);
    if (!lib)
        return nullptr;
    // The constructor is private, so new is used instead of make_unique.
    std::unique_ptr<Disc> disc(new Disc);
    disc->folder_ = folder;
    // The logger is stored before open2 because libdvdread keeps its address. The Disc lives on
    // the heap and cannot be copied, so that address stays valid.
    disc->logger_ = std::move(logger);
    disc->reader_ = lib->open2(&disc->logger_, &kLoggerCallbacks, folder.c_str());
    if (!disc->reader_) {
        if (error)
            *error = "no DVD at " + folder;
        return nullptr;
    }
    return disc;
}

Disc::~Disc()
{
    // dvdRead() cannot be null here, because a reader exists only after a successful load.
    if (reader_)
        dvdRead()->close(reader_);
}

std::optional<TitleSet> Disc::titleSet(int number, std::string *error)
{
    if (number < 1 || number > 99) {
        if (error)
            *error = "no title set " + std::to_string(number);
        return std::nullopt;
    }
    // The BUP copy stands in for a damaged IFO file.
    std::string why = "no IFO file";
    for (const bool backup : {false, true}) {
        const auto bytes = readInfoFile(reader_, number, backup);
        if (!bytes)
            continue;
        if (auto set = parseTitleSetIfo(*bytes, number, &why))
            return set;
    }
    if (error)
        *error = "title set " + std::to_string(number) + " cannot be read: " + why;
    return std::nullopt;
}

std::unique_ptr<TitleVobs> Disc::titleVobs(int number, std::string *error)
{
    const auto *lib = dvdRead();
    dvd_file_t *file =
        number >= 1 && number <= 99 ? lib->openFile(reader_, number, DVD_READ_TITLE_VOBS) : nullptr;
    if (!file) {
        if (error)
            *error = "title set " + std::to_string(number) + " has no title VOBs";
        return nullptr;
    }
    std::unique_ptr<TitleVobs> vobs(new TitleVobs);
    vobs->file_ = file;
    const ssize_t size = lib->fileSize(file);
    // Sizes above UINT32_MAX sectors are capped.
    vobs->sectors_ = size > 0 ? static_cast<uint32_t>(std::min<ssize_t>(size, UINT32_MAX)) : 0;
    return vobs;
}

TitleVobs::~TitleVobs()
{
    if (file_)
        dvdRead()->closeFile(file_);
}

bool TitleVobs::read(uint32_t first, uint32_t count, uint8_t *buffer)
{
    if (count == 0)
        return true;
    // The check is written as count > sectors_ - first so that first + count cannot overflow. For
    // example, with 100 sectors, first 95 allows count 5 but refuses 6. first must also fit the
    // int that readBlocks takes.
    if (first >= sectors_ || count > sectors_ - first || first > INT32_MAX)
        return false;
    const ssize_t done = dvdRead()->readBlocks(file_, static_cast<int>(first), count, buffer);
    return done == static_cast<ssize_t>(count);
}

std::optional<TitleSet> readTitleSetFile(const std::string &ifoPath, std::string *error)
{
    struct stat info = {};
    // Anything but a regular file, a folder among them, is refused before reading.
    if (stat(ifoPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error)
            *error = "no file at " + ifoPath;
        return std::nullopt;
    }
    const fs::path path(ifoPath);
    const std::string name = path.filename().string();
    const int number = titleSetOfFileName(name);
    if (number == 0) {
        if (error)
            *error = name + " is not the IFO file of a title set";
        return std::nullopt;
    }
    std::string why = "not the IFO file of a title set";
    // A file over 16 MiB or one that cannot be read skips straight to the copy.
    if (const auto bytes = readSmallFile(ifoPath))
        if (auto set = parseTitleSetIfo(*bytes, number, &why))
            return set;
    // The copy beside it: VTS_nn_0.BUP for VTS_nn_0.IFO (and the other way).
    if (name.size() > 3) {
        // The stem keeps the dot. For example, "VTS_01_0.IFO" gives "VTS_01_0." and the copy
        // looked for is "VTS_01_0.BUP" in any letter case. Any name not ending in "bup" looks for
        // the BUP copy.
        const std::string stem = name.substr(0, name.size() - 3);
        const bool isBackup = equalsIgnoringCase(name.substr(name.size() - 3), "bup");
        const std::string copy =
            fileIgnoringCase(path.parent_path(), stem + (isBackup ? "IFO" : "BUP"));
        if (!copy.empty())
            if (const auto bytes = readSmallFile(copy))
                if (auto set = parseTitleSetIfo(*bytes, number, nullptr))
                    return set;
    }
    if (error)
        *error = name + ": " + why;
    return std::nullopt;
}

} // namespace dvd
