/*
 * Builds DVD-Video folders for tests by driving external tools through runTool, which forks, execs
 * and collects the tool's standard error from an unlinked temporary file. makeDvdFixture draws the
 * subtitle picture, encodes the titles with ffmpeg, patches their MPEG audio stream ids, adds
 * subpictures with spumux, then writes dvdauthor's XML and runs dvdauthor. Intermediate files live
 * in root/.work, which a Cleanup removes on every return. sharedDvdFixture builds each kind once
 * per process under DVD_FIXTURE_CACHE, holding a file lock so concurrent test programs wait rather
 * than build twice.
 */
#include "common/dvd_fixture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// Stores `text` when `errors` is given and always returns false, so callers can write `return
// fail(...)` or `ok || fail(...)`.
bool fail(std::string *errors, const std::string &text)
{
    if (errors)
        *errors = text;
    return false;
}

// The subtitle picture: transparent, with a black box holding a white one
// (three colours, as spumux wants), 720x576 RGBA.
std::string subtitlePixels()
{
    const SubtitleBox box;
    const int width = 720;
    const int height = 576;
    std::string pixels(std::size_t(width) * height * 4, '\0');
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            // With the default box (160,400, 400x100), the white inner area is inset 40 px at the
            // sides and 30 px at top and bottom: x 200..519, y 430..469. The rest of the box is
            // opaque black, and everything outside it stays all zero, which is transparent.
            const bool inner = y >= box.y + 30 && y < box.y + box.height - 30 && x >= box.x + 40 &&
                               x < box.x + box.width - 40;
            // Row-major with 4 bytes per pixel: pixel (160,400) starts at (400*720+160)*4 =
            // 1152640.
            char *p = pixels.data() + (std::size_t(y) * width + x) * 4;
            const char level = inner ? char(0xff) : char(0);
            p[0] = p[1] = p[2] = level;
            p[3] = char(0xff);
        }
    return pixels;
}

// ffmpeg's program stream muxer numbers MPEG audio from 0xc0 whatever the
// DVD stream number; dvdauthor records the number the stream has on the
// disc (1 for the second audio stream). Renames stream 0xc0 to 0xc1 in
// every PES packet and in the system header.
bool renumberMpegAudio(const std::string &path, std::string *errors)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return fail(errors, "cannot open " + path);
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto *d = reinterpret_cast<unsigned char *>(data.data());
    // Walks whole 2048-byte packs only; a trailing partial pack is left untouched, and the first
    // pack without a pack start code ends the run with an error.
    for (std::size_t pack = 0; pack + 2048 <= data.size(); pack += 2048) {
        if (d[pack + 3] != 0xba)
            return fail(errors, path + ": no pack header at byte " + std::to_string(pack));
        // An MPEG-2 pack header is 14 bytes, followed by the stuffing count held in the low 3 bits
        // of byte 13.
        std::size_t at = pack + 14 + (d[pack + 13] & 7);
        // Follows packets while a 00 00 01 start code is present and a 6-byte packet header still
        // fits in the pack.
        while (at + 6 <= pack + 2048 && d[at] == 0 && d[at + 1] == 0 && d[at + 2] == 1) {
            const int id = d[at + 3];
            // The 16-bit length counts the bytes after the 6-byte header, so the next packet
            // starts at at + 6 + length.
            const std::size_t length = (std::size_t(d[at + 4]) << 8) | d[at + 5];
            if (id == 0xc0)
                d[at + 3] = 0xc1;
            // In the system header (0xbb), 6 fixed bytes follow the packet header, then 3-byte
            // entries whose first byte is a stream id; hence the start at at + 12.
            if (id == 0xbb)
                for (std::size_t entry = at + 12; entry + 3 <= at + 6 + length; entry += 3)
                    if (d[entry] == 0xc0)
                        d[entry] = 0xc1;
            at += 6 + length;
        }
    }
    // The patch only substitutes bytes, so the size stays the same and the whole buffer is written
    // back from offset 0.
    file.seekp(0);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    return file.good() || fail(errors, "cannot write " + path);
}

// The time field is zero-padded to five characters with two decimals, so 3.6 gives "00:00:03.60".
// Minutes and hours are fixed at zero, so only values below 60 s give a correct time.
std::string clock(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "00:00:%05.2f", seconds);
    return text;
}

// Video comes from testsrc2 with temporal noise. With `audio`, two sine sources become the first
// (AC3 448k) and second (MP2 384k) audio streams; otherwise -an drops audio. -b:v after -target
// overrides the preset's bit rate.
bool encode(const std::string &out, double seconds, int kbps, bool wide, bool audio,
            std::string *errors)
{
    char text[32];
    // %g gives the shortest form, for example 10.8 becomes "10.8".
    std::snprintf(text, sizeof text, "%g", seconds);
    const std::string duration = text;
    std::vector<std::string> args = {
        "ffmpeg",   "-hide_banner",
        "-nostdin", "-y",
        "-v",       "error",
        "-f",       "lavfi",
        "-i",       "testsrc2=size=720x576:rate=25:duration=" + duration + ",noise=alls=20:allf=t"};
    if (audio)
        args.insert(args.end(),
                    {"-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:duration=" + duration, "-f", "lavfi",
                     "-i", "sine=frequency=660:sample_rate=48000:duration=" + duration, "-map",
                     "0:v", "-map", "1:a", "-map", "2:a"});
    args.insert(args.end(), {"-target", "pal-dvd", "-aspect", wide ? "16:9" : "4:3", "-b:v",
                             std::to_string(kbps) + "k"});
    if (audio)
        args.insert(args.end(), {"-ac", "2", "-c:a:0", "ac3", "-b:a:0", "448k", "-c:a:1", "mp2",
                                 "-b:a:1", "384k"});
    else
        args.push_back("-an");
    args.push_back(out);
    return runTool(args, errors);
}

bool spumux(const std::string &work, const std::string &in, const std::string &out, int stream,
            double from, double to, std::string *errors)
{
    // One XML file per stream number. spumux reads the program stream from standard input and
    // writes to standard output, hence the `in` and `out` redirection below.
    const std::string xml = work + "/spu" + std::to_string(stream) + ".xml";
    std::ofstream(xml) << "<subpictures><stream><spu start=\"" << clock(from) << "\" end=\""
                       << clock(to) << "\" image=\"" << work
                       << "/sub.png\"/></stream></subpictures>\n";
    return runTool({"spumux", "-s", std::to_string(stream), xml}, errors, in, out,
                   {"VIDEO_FORMAT=PAL"});
}

// Removes its folder recursively when it goes out of scope and ignores any error, so failed builds
// leave no work folder behind.
struct Cleanup {
    fs::path path;
    ~Cleanup()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

} // namespace

bool runTool(const std::vector<std::string> &argv, std::string *messages,
             const std::string &inputPath, const std::string &outputPath,
             const std::vector<std::string> &environment)
{
    // The file is unlinked at once; only this descriptor keeps it, and the forked child inherits
    // it.
    char errorTemplate[] = "/tmp/dvd-fixture-XXXXXX";
    const int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0)
        return fail(messages, "cannot make a temporary file");
    unlink(errorTemplate);

    std::vector<std::string> envText;
    for (char **e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.insert(envText.end(), environment.begin(), environment.end());
    std::vector<char *> env;
    for (std::string &e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);
    // The strings are copied so data() yields non-const char* for exec; `words` and `envText` must
    // outlive execvpe.
    std::vector<std::string> words = argv;
    std::vector<char *> args;
    for (std::string &w : words)
        args.push_back(w.data());
    args.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        close(errorFd);
        return fail(messages, "cannot fork");
    }
    if (pid == 0) {
        // Runs in the child. Status 126 means a redirection file could not be opened and 127 means
        // exec failed; the parent treats both as failure.
        const int in = open(inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY);
        // Without an output path, standard output is a second descriptor on the temporary file, so
        // the tool's output joins its messages.
        const int out = outputPath.empty()
                            ? dup(errorFd)
                            : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(errorFd, 2);
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    int status = 0;
    // Retries only when waitpid was interrupted by a signal.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string text;
    char buffer[4096];
    // The child advanced the shared file offset, so the parent rewinds before reading.
    lseek(errorFd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(errorFd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(errorFd);
    // Only a normal exit with status 0 counts; death by a signal is a failure. On success
    // `messages` still receives the tool's output.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (messages)
        *messages = ok ? text : argv[0] + " failed: " + text;
    return ok;
}

bool makeDvdFixture(const std::string &root, const DvdFixtureRecipe &recipe, std::string *errors)
{
    std::error_code error;
    fs::create_directories(root, error);
    // Intermediate files go in root/.work, so only dvdauthor's VIDEO_TS remains in `root`.
    const Cleanup work{fs::path(root) / ".work"};
    fs::create_directories(work.path, error);
    const std::string w = work.path.string();

    {
        // Raw RGBA is written first, then ffmpeg converts it to the PNG that spumux reads.
        const std::string pixels = subtitlePixels();
        std::ofstream(w + "/sub.rgba", std::ios::binary)
            .write(pixels.data(), std::streamsize(pixels.size()));
    }
    if (!runTool({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-v", "error", "-f", "rawvideo",
                  "-pix_fmt", "rgba", "-s", "720x576", "-i", w + "/sub.rgba", w + "/sub.png"},
                 errors))
        return false;

    // Three cells: by default 3 * 3.6 = 10.8 s.
    const double titleSeconds = 3 * recipe.cellSeconds;
    if (!encode(w + "/t1.mpg", titleSeconds, recipe.videoKbps, false, true, errors) ||
        !encode(w + "/t2.mpg", recipe.shortSeconds, 2000, false, true, errors) ||
        !encode(w + "/t3.mpg", recipe.wideSeconds, recipe.videoKbps, true, false, errors))
        return false;
    // t3 has no audio, so only t1 and t2 need the renumbering.
    if (!renumberMpegAudio(w + "/t1.mpg", errors) || !renumberMpegAudio(w + "/t2.mpg", errors))
        return false;
    // By default t1's subtitle runs from 1.0 to 9.8 s. t3 goes through two passes chained via t3a,
    // adding subpicture streams 0 and 1, each from 0.5 s to 2.0 s.
    if (!spumux(w, w + "/t1.mpg", w + "/t1s.mpg", 0, 1.0, titleSeconds - 1.0, errors) ||
        !spumux(w, w + "/t3.mpg", w + "/t3a.mpg", 0, 0.5, recipe.wideSeconds - 1.0, errors) ||
        !spumux(w, w + "/t3a.mpg", w + "/t3s.mpg", 1, 0.5, recipe.wideSeconds - 1.0, errors))
        return false;

    // By default "0,00:00:03.60,00:00:07.20": three chapters, each one cell.
    const std::string chapters =
        "0," + clock(recipe.cellSeconds) + "," + clock(2.0 * recipe.cellSeconds);
    std::ofstream(w + "/dvd.xml")
        << "<dvdauthor dest=\"" << root << "\">\n <vmgm/>\n"
        << " <titleset><titles>\n"
        << "  <video format=\"pal\" aspect=\"4:3\"/>\n"
        << "  <audio format=\"ac3\" lang=\"en\"/>\n  <audio format=\"mp2\" lang=\"de\"/>\n"
        << "  <subpicture lang=\"en\"/>\n"
        << "  <pgc><vob file=\"" << w << "/t1s.mpg\" chapters=\"" << chapters << "\"/></pgc>\n"
        << "  <pgc><vob file=\"" << w << "/t2.mpg\"/></pgc>\n"
        << " </titles></titleset>\n"
        << " <titleset><titles>\n"
        << "  <video format=\"pal\" aspect=\"16:9\" widescreen=\"nopanscan\"/>\n"
        << "  <subpicture lang=\"fr\"/>\n  <subpicture lang=\"es\"/>\n"
        << "  <pgc><vob file=\"" << w << "/t3s.mpg\"/></pgc>\n"
        << " </titles></titleset>\n</dvdauthor>\n";
    // VIDEO_FORMAT=PAL is passed to dvdauthor just as to spumux.
    return runTool({"dvdauthor", "-x", w + "/dvd.xml"}, errors, {}, {}, {"VIDEO_FORMAT=PAL"});
}

namespace {

// "0,00:00:03.60,..." for `count` chapters of `seconds` each.
std::string chapterPoints(int count, double seconds)
{
    // chapterPoints(10, 2.4) gives "0" plus nine times from 00:00:02.40 to 00:00:21.60.
    std::string points = "0";
    for (int i = 1; i < count; ++i)
        points += "," + clock(i * seconds);
    return points;
}

// One title set's part of dvdauthor's XML: 4:3 PAL with the default's two
// audio streams, one program chain of `file` with chapters at `points`.
std::string titleSetXml(const std::string &file, const std::string &points)
{
    return " <titleset><titles>\n"
           "  <video format=\"pal\" aspect=\"4:3\"/>\n"
           "  <audio format=\"ac3\" lang=\"en\"/>\n  <audio format=\"mp2\" lang=\"de\"/>\n"
           "  <pgc><vob file=\"" +
           file + "\" chapters=\"" + points + "\"/></pgc>\n </titles></titleset>\n";
}

// Encodes one file and uses it as the single program chain of each of the `sets` title sets.
bool makeChapterFixture(const std::string &root, int sets, double seconds,
                        const std::string &points, int kbps, std::string *errors)
{
    std::error_code error;
    fs::create_directories(root, error);
    const Cleanup work{fs::path(root) / ".work"};
    fs::create_directories(work.path, error);
    const std::string w = work.path.string();
    if (!encode(w + "/t.mpg", seconds, kbps, false, true, errors) ||
        !renumberMpegAudio(w + "/t.mpg", errors))
        return false;
    std::string xml = "<dvdauthor dest=\"" + root + "\">\n <vmgm/>\n";
    for (int set = 0; set < sets; ++set)
        xml += titleSetXml(w + "/t.mpg", points);
    xml += "</dvdauthor>\n";
    std::ofstream(w + "/dvd.xml") << xml;
    return runTool({"dvdauthor", "-x", w + "/dvd.xml"}, errors, {}, {}, {"VIDEO_FORMAT=PAL"});
}

} // namespace

bool makeDvdFixture(const std::string &root, DvdFixtureKind kind, std::string *errors)
{
    switch (kind) {
    case DvdFixtureKind::Default:
        return makeDvdFixture(root, DvdFixtureRecipe{}, errors);
    case DvdFixtureKind::TwoListedSets: {
        DvdFixtureRecipe recipe;
        recipe.wideSeconds = 4.2;
        return makeDvdFixture(root, recipe, errors);
    }
    case DvdFixtureKind::ShortChapter:
        // An 8.4 s title with chapters at 0, 3.6 and 4.8 s gives cells of 3.6, 1.2 and 3.6 s.
        return makeChapterFixture(root, 1, 8.4, "0," + clock(3.6) + "," + clock(4.8), 5000, errors);
    case DvdFixtureKind::ThreeSets:
        // 24 s = 10 chapters of 2.4 s per set.
        return makeChapterFixture(root, 3, 24, chapterPoints(10, 2.4), 8000, errors);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

const std::string &sharedDvdFixture(std::string *errors)
{
    return sharedDvdFixture(DvdFixtureKind::Default, errors);
}

const std::string &sharedDvdFixture(DvdFixtureKind kind, std::string *errors)
{
    struct Shared {
        std::string root;
        std::string errors;
        explicit Shared(DvdFixtureKind kind)
        {
            // Bump a version when its fixture's making changes.
            const std::string cache = DVD_FIXTURE_CACHE;
            // Indexed by the enum's numeric value, so this order must follow DvdFixtureKind's
            // declaration order.
            const char *const names[] = {"default-v2", "two-listed-sets-v1", "short-chapter-v1",
                                         "three-sets-v1"};
            const std::string dvd = cache + "/" + names[static_cast<int>(kind)];
            std::error_code error;
            fs::create_directories(cache, error);
            // One lock file for the whole cache serialises the check-and-build across processes.
            const int lock = open((cache + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (lock < 0) {
                errors = "cannot open the lock of " + cache;
                return;
            }
            while (flock(lock, LOCK_EX) < 0 && errno == EINTR) {
            }
            // The last file dvdauthor writes: the title set table.
            const std::string done = dvd + "/VIDEO_TS/VIDEO_TS.BUP";
            if (!fs::exists(done, error)) {
                // Made aside and renamed, so that no half-made fixture is found.
                const std::string making = cache + "/making-" + std::to_string(getpid());
                fs::remove_all(making, error);
                if (makeDvdFixture(making, kind, &errors)) {
                    // Any older folder is removed first, because renaming onto a non-empty
                    // directory fails.
                    fs::remove_all(dvd, error);
                    fs::rename(making, dvd, error);
                    if (error)
                        errors = "cannot rename " + making + ": " + error.message();
                }
                // After a successful rename this folder is already gone; otherwise it removes a
                // failed or unrenamed build.
                fs::remove_all(making, error);
            }
            flock(lock, LOCK_UN);
            close(lock);
            // `root` stays empty unless the completion marker exists, which is how callers detect
            // failure; `errors` then holds the reason.
            if (fs::exists(done, error))
                root = dvd;
        }
    };
    // Each made on its first use only.
    const auto shared = [](DvdFixtureKind k) -> const Shared & {
        switch (k) {
        case DvdFixtureKind::TwoListedSets: {
            static const Shared s(k);
            return s;
        }
        case DvdFixtureKind::ShortChapter: {
            static const Shared s(k);
            return s;
        }
        case DvdFixtureKind::ThreeSets: {
            static const Shared s(k);
            return s;
        }
        case DvdFixtureKind::Default:
            break;
        }
        // Serves Default and any value not matched above.
        static const Shared s(DvdFixtureKind::Default);
        return s;
    };
    const Shared &s = shared(kind);
    if (errors)
        *errors = s.errors;
    return s.root;
}
