/*
 * Chooses what FFmpeg writes for a job's output and later gives that file its final name. prepare
 * picks one of three targets and records it in inPlace_, fd_ or part_: the output itself when it
 * is "-" or an existing non-regular file, an unnamed O_TMPFILE file in the output's folder reached
 * through "/proc/self/fd/N", or a hidden ".part" file made by mkostemps. keep links or renames
 * that file to the first free name among the output and its numbered variants, and never replaces
 * an existing file. discard, which the destructor also runs, releases whatever is left. The hidden
 * file's path is also passed to setPartFile.
 */
#include "encoder/output.h"

#include "encoder/cmdline.h"
#include "encoder/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace encoder {
namespace {

// The longest file name most file systems take.
constexpr std::size_t kMaxNameBytes = 255;

struct PathParts {
    std::string folder; // with its trailing "/", empty for the current folder
    std::string name;
};

// "a/b.mp4" splits into "a/" and "b.mp4", and "/x" splits into "/" and "x".
PathParts splitPath(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The caption and the extension of a file name, as the converter splits
// them: the extension from the last "." on.
std::pair<std::string, std::string> splitExtension(const std::string &name)
{
    // Only the file name is passed in, so a dot in the folder never counts. ".mp4" has an empty
    // caption.
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// Cuts `text` to at most `bytes`, only between UTF-8 characters.
std::string cutUtf8(const std::string &text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Steps back over continuation bytes (10xxxxxx) so the cut falls before a character's first
    // byte. Cutting "aé" (61 C3 A9) to 2 bytes finds A9 at index 2, ends at 1, and gives "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string errorText(const std::string &path, int error)
{
    return path + ": " + std::strerror(error);
}

mode_t currentUmask()
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Moves `fd` above the descriptors a child is given under fixed numbers
// (its standard ones and descriptor 3, which carries a DVD job's AMR stream)
// keeping close-on-exec, so that none of them can take its place.
int aboveStandard(int fd)
{
    constexpr int firstFree = 10;
    if (fd < 0 || fd >= firstFree)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, firstFree);
    ::close(fd);
    return moved;
}

bool unnamedFilesUnsupported(int error)
{
    // These errors mean the folder cannot make unnamed files, so prepare falls back to a hidden
    // file. Any other error fails prepare.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

} // namespace

// "dir/a.b.mp4" with n = 2 gives "dir/a.b_2.mp4", and "dir/raw" gives "dir/raw_2".
std::string numberedName(const std::string &name, int n)
{
    const PathParts parts = splitPath(name);
    const auto [caption, extension] = splitExtension(parts.name);
    return parts.folder + caption + "_" + std::to_string(n) + extension;
}

std::string partNameTemplate(const std::string &output)
{
    const PathParts parts = splitPath(output);
    auto [caption, extension] = splitExtension(parts.name);
    // An extension longer than 32 bytes is dropped so that it cannot crowd out the caption.
    if (extension.size() > 32)
        extension.clear();
    // The fixed part counts the leading dot, ".XXXXXX.part" and the extension: 13 + 4 = 17 bytes
    // for ".mp4". That leaves 238 bytes for the caption, so the name stays within 255 bytes.
    const std::string fixed = "..XXXXXX.part" + extension;
    return parts.folder + "." + cutUtf8(caption, kMaxNameBytes - fixed.size()) + ".XXXXXX.part" +
           extension;
}

std::string localInputPath(const std::string &input)
{
    const std::string path = ffmpegPath(input);
    return path.starts_with("file:") ? path.substr(5) : path;
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::prepare(const std::string &output, const std::string &input, std::string &error,
                         bool unnamed)
{
    output_ = output;
    if (output == "-") {
        target_ = output;
        inPlace_ = true;
        return true;
    }
    struct stat out = {};
    // stat follows links, so comparing device and inode catches the input under another spelling.
    // The check is skipped when the input cannot be stat'ed.
    if (::stat(output.c_str(), &out) == 0) {
        if (S_ISDIR(out.st_mode)) {
            error = errorText(output, EISDIR);
            return false;
        }
        struct stat in = {};
        if (::stat(localInputPath(input).c_str(), &in) == 0 && in.st_dev == out.st_dev &&
            in.st_ino == out.st_ino) {
            error = output + ": this is the input file; it is not written over";
            return false;
        }
        if (!S_ISREG(out.st_mode)) {
            // A device or a pipe: written in place, nothing can be replaced.
            target_ = ffmpegPath(output);
            inPlace_ = true;
            return true;
        }
    }

    const PathParts parts = splitPath(output);
    const std::string folder = parts.folder.empty() ? std::string(".") : parts.folder;
    // The unnamed file is reachable only through "/proc/self/fd", so it is tried only when that
    // folder is searchable.
    if (unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd =
            aboveStandard(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd >= 0) {
            fd_ = fd;
            target_ = "/proc/self/fd/" + std::to_string(fd);
            return true;
        }
        // When open fails, aboveStandard returns at once, so errno still holds open's error.
        if (!unnamedFilesUnsupported(errno)) {
            error = errorText(output, errno);
            return false;
        }
    }

    // A file system without unnamed files: a hidden file of our own.
    std::string name = partNameTemplate(output);
    // The suffix is ".part" plus the extension, which mkostemps keeps after the XXXXXX.
    const std::size_t suffix = name.size() - name.rfind(".part");
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix), O_CLOEXEC);
    if (fd < 0) {
        error = errorText(output, errno);
        return false;
    }
    ::close(fd);
    part_ = name;
    setPartFile(part_);
    target_ = ffmpegPath(name);
    return true;
}

bool OutputFile::hasContent() const
{
    if (inPlace_)
        return true;
    struct stat info = {};
    if (fd_ >= 0)
        return ::fstat(fd_, &info) == 0 && info.st_size > 0;
    return !part_.empty() && ::stat(part_.c_str(), &info) == 0 && info.st_size > 0;
}

std::optional<std::string> OutputFile::keep(std::string &error)
{
    if (inPlace_)
        return output_;
    // Tries the output name first, then "_1" up to "_100000".
    constexpr int kMostNumbers = 100000;
    for (int n = 0; n <= kMostNumbers; ++n) {
        const std::string name = n == 0 ? output_ : numberedName(output_, n);
        if (fd_ >= 0) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            // Linking "/proc/self/fd/N" with AT_SYMLINK_FOLLOW names the unnamed file and fails
            // with EEXIST when the name is taken. Closing the descriptor afterwards leaves the
            // file under its new name.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                discard();
                return name;
            }
        } else if (::renameat2(AT_FDCWD, part_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) ==
                   0) {
            ::chmod(name.c_str(), 0666 & ~currentUmask());
            part_.clear();
            setPartFile({});
            return name;
        } else if (errno == EINVAL || errno == ENOSYS) {
            // No exclusive rename here: the name is reserved by creating it
            // exclusively, and the file then replaces that empty file of ours.
            const int placeholder =
                ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (placeholder >= 0) {
                ::close(placeholder);
                if (::rename(part_.c_str(), name.c_str()) == 0) {
                    ::chmod(name.c_str(), 0666 & ~currentUmask());
                    part_.clear();
                    setPartFile({});
                    return name;
                }
                // errno is saved because unlink may overwrite it before the EEXIST test below.
                const int failure = errno;
                ::unlink(name.c_str());
                errno = failure;
            }
        }
        // Only EEXIST, from any of the branches, moves on to the next number. Any other error
        // drops the file.
        if (errno != EEXIST) {
            error = errorText(name, errno);
            discard();
            return std::nullopt;
        }
    }
    error = output_ + ": no free name is left for the output";
    discard();
    return std::nullopt;
}

void OutputFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!part_.empty()) {
        // The registered path is cleared before the file is unlinked.
        setPartFile({});
        ::unlink(part_.c_str());
        part_.clear();
    }
}

} // namespace encoder
