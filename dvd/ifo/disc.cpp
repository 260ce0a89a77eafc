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
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

bool isFolder(const std::string &path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void relayMessage(void *priv, dvd_logger_level_t, const char *format, va_list args)
{
    const Logger *logger = static_cast<const Logger *>(priv);
    if (!logger || !*logger || !format)
        return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    std::string message(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    (*logger)(message);
}

const dvd_logger_cb kLoggerCallbacks = {relayMessage};

// The bytes of a title set's IFO file, or of its BUP copy (whole sectors:
// libdvdread reads nothing of a sector that is cut short); nothing when it
// cannot be opened or read. No real IFO file holds more than kMaxInfoFile.
std::optional<std::string> readInfoFile(dvd_reader_t *reader, int number, bool backup)
{
    constexpr ssize_t kMaxInfoSectors = 8192;
    const auto *lib = dvdRead();
    dvd_file_t *file =
        lib->openFile(reader, number, backup ? DVD_READ_INFO_BACKUP_FILE : DVD_READ_INFO_FILE);
    if (!file)
        return std::nullopt;
    const ssize_t sectors = std::min(lib->fileSize(file), kMaxInfoSectors);
    std::string bytes(sectors > 0 ? std::size_t(sectors) * kSectorSize : 0, '\0');
    const bool read =
        !bytes.empty() && lib->readBytes(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    lib->closeFile(file);
    if (!read)
        return std::nullopt;
    return bytes;
}

} // namespace

std::string ifoFolder(const std::string &path)
{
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
    std::unique_ptr<Disc> disc(new Disc);
    disc->folder_ = folder;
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
    if (first >= sectors_ || count > sectors_ - first || first > INT32_MAX)
        return false;
    const ssize_t done = dvdRead()->readBlocks(file_, static_cast<int>(first), count, buffer);
    return done == static_cast<ssize_t>(count);
}

std::optional<TitleSet> readTitleSetFile(const std::string &ifoPath, std::string *error,
                                         Logger logger)
{
    struct stat info = {};
    if (stat(ifoPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error)
            *error = "no file at " + ifoPath;
        return std::nullopt;
    }
    const fs::path path(ifoPath);
    const int number = titleSetOfFileName(path.filename().string());
    if (number == 0) {
        if (error)
            *error = path.filename().string() + " is not the IFO file of a title set";
        return std::nullopt;
    }
    std::string folder = path.parent_path().string();
    if (folder.empty())
        folder = ".";
    const auto disc = Disc::openFolder(folder, error, std::move(logger));
    if (!disc)
        return std::nullopt;
    return disc->titleSet(number, error);
}

} // namespace dvd
