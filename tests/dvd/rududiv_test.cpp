// librududiv.so as a foreign caller uses it: loaded with dlopen, its ten
// functions taken by name; its numbers against the reading library's and
// lsdvd's; damaged and foreign files; the fuzz loop.
#include "dvd_support.h"

#include "dvd/ifo/disc.h"

#include "common/dvd_fixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The fixture's IFO file of a title set: 1 gives the fixture path followed by
// /VIDEO_TS/VTS_01_0.IFO.
std::string ifoPath(int titleSet)
{
    char name[32];
    std::snprintf(name, sizeof name, "/VIDEO_TS/VTS_%02d_0.IFO", titleSet);
    return fixture() + name;
}

class RududivTest : public ::testing::Test
{
protected:
    // gtest makes a fresh RududivTest, and so a fresh dlopen, for each test. When loading failed,
    // the ASSERT in SetUp stops the test and names the library path.
    void SetUp() override { ASSERT_TRUE(lib.loaded()) << RUDUDIV_LIBRARY; }
    Rududiv lib;
};

TEST_F(RududivTest, ExportsTheTenFunctionsAndNothingElse)
{
    ScratchFolder scratch;
    const std::string list = scratch.path() + "/symbols";
    std::string errors;
    // nm -D --defined-only prints one 'address kind name' line per exported symbol, and the lines
    // are parsed word by word; the set must be exactly the ten functions.
    ASSERT_TRUE(runTool({"nm", "-D", "--defined-only", RUDUDIV_LIBRARY}, &errors, {}, list))
        << errors;
    std::istringstream lines(readFile(list));
    std::set<std::string> names;
    std::string address, kind, name;
    while (lines >> address >> kind >> name)
        names.insert(name);
    const std::set<std::string> expected = {
        "ifoOpen",          "ifoGetNumPGCI",  "ifoGetPGCIInfo",  "ifoGetPGCICells",
        "ifoGetVideoDesc",  "ifoGetNumAudio", "ifoGetAudioDesc", "ifoGetNumSubPic",
        "ifoGetSubPicDesc", "ifoClose"};
    EXPECT_EQ(names, expected);
    // dlsym with a library handle also searches the libraries that library loaded as dependencies,
    // so a libdvdread function must not be found here.
    EXPECT_FALSE(dlsym(lib.library, "DVDOpen2")) << "libdvdread is not reached through it";
}

TEST_F(RududivTest, ListsTitlesCellsAndStreamsAsTheReadingLibrary)
{
    // For title sets 1 and 2, every number and text the library gives must match what
    // dvd::readTitleSetFile reads from the same IFO file.
    for (int number = 1; number <= 2; ++number) {
        SCOPED_TRACE(number);
        const auto set = dvd::readTitleSetFile(ifoPath(number));
        ASSERT_TRUE(set);
        const ifoHandle handle = lib.ifoOpen(ifoPath(number).c_str(), 0);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(lib.ifoGetNumPGCI(handle), int32_t(set->chains.size()));
        for (int32_t t = 0; t < lib.ifoGetNumPGCI(handle); ++t) {
            const dvd::ProgramChain &chain = set->chains[std::size_t(t)];
            // Filled with 9s so that any field the library leaves unwritten shows up; unused must
            // come back as 0.
            ifoTime time = {9, 9, 9, 9};
            const int32_t cells = lib.ifoGetPGCIInfo(handle, t, &time);
            ASSERT_EQ(cells, int32_t(chain.cells.size()));
            // Only whole seconds are compared.
            EXPECT_EQ(time.hours * 3600 + time.minutes * 60 + time.seconds,
                      chain.time.wholeSeconds());
            EXPECT_EQ(time.unused, 0);
            // Cells are read as raw 17-byte records, which pins the layout byte by byte whatever
            // ifoCell declares. One extra record of 0xaa serves as a canary: with 2 cells the
            // buffer is 51 bytes and byte 34 must stay 0xaa.
            std::vector<uint8_t> table(std::size_t(cells) * 17 + 17, 0xaa);
            EXPECT_EQ(lib.ifoGetPGCICells(handle, t, reinterpret_cast<ifoCell *>(table.data())),
                      cells);
            for (int32_t c = 0; c < cells; ++c) {
                const uint8_t *record = table.data() + std::size_t(c) * 17;
                const dvd::Cell &cell = chain.cells[std::size_t(c)];
                // The sector numbers are little-endian 32-bit values at bytes 0 and 4. Bytes 8 to
                // 12 and byte 16 are zero, and bytes 13 to 15 hold the hours, minutes and seconds.
                const auto le = [](const uint8_t *p) {
                    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                           uint32_t(p[3]) << 24;
                };
                EXPECT_EQ(le(record), cell.firstSector);
                EXPECT_EQ(le(record + 4), cell.lastSector);
                for (int z = 8; z <= 12; ++z)
                    EXPECT_EQ(record[z], 0) << "byte " << z;
                EXPECT_EQ(record[13], cell.time.hours);
                EXPECT_EQ(record[14], cell.time.minutes);
                EXPECT_EQ(record[15], cell.time.seconds);
                EXPECT_EQ(record[16], 0);
            }
            EXPECT_EQ(table[std::size_t(cells) * 17], 0xaa) << "nothing written past the cells";
        }
        // Each text must equal what the reading library's description function gives for the same
        // stream.
        EXPECT_EQ(std::string(lib.ifoGetVideoDesc(handle)), dvd::videoDescription(set->video));
        ASSERT_EQ(lib.ifoGetNumAudio(handle), int32_t(set->audio.size()));
        for (int32_t a = 0; a < lib.ifoGetNumAudio(handle); ++a)
            EXPECT_EQ(std::string(lib.ifoGetAudioDesc(handle, a)),
                      dvd::audioDescription(set->audio[std::size_t(a)]));
        ASSERT_EQ(lib.ifoGetNumSubPic(handle), int32_t(set->subpictures.size()));
        for (int32_t s = 0; s < lib.ifoGetNumSubPic(handle); ++s)
            EXPECT_EQ(std::string(lib.ifoGetSubPicDesc(handle, s)),
                      dvd::subpictureDescription(set->subpictures[std::size_t(s)]));
        lib.ifoClose(handle);
    }
}

// The texts a caller relies on: the frame size as the second word, the
// stream id as the four characters before the first ")".
TEST_F(RududivTest, TextsCarryFrameSizeAndStreamIds)
{
    const ifoHandle first = lib.ifoOpen(ifoPath(1).c_str(), 0);
    const ifoHandle second = lib.ifoOpen(ifoPath(2).c_str(), 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Two open handles must differ; the texts below are those of the fixture's two title sets.
    EXPECT_NE(first, second);
    EXPECT_STREQ(lib.ifoGetVideoDesc(first), "MPEG-2 720x576 PAL 4:3");
    EXPECT_STREQ(lib.ifoGetAudioDesc(first, 0), "English AC3 2ch 48kHz (0x80)");
    EXPECT_STREQ(lib.ifoGetAudioDesc(first, 1), "German MPEG-1 2ch 48kHz (0xc1)");
    EXPECT_STREQ(lib.ifoGetSubPicDesc(first, 0), "English (0x20)");
    EXPECT_STREQ(lib.ifoGetVideoDesc(second), "MPEG-2 720x576 PAL 16:9");
    // Title set 2 has no audio but at least two subtitle streams, and its second is 0x21.
    EXPECT_EQ(lib.ifoGetNumAudio(second), 0);
    EXPECT_STREQ(lib.ifoGetSubPicDesc(second, 1), "Spanish (0x21)");
    lib.ifoClose(first);
    lib.ifoClose(second);
}

TEST_F(RududivTest, AgreesWithLsdvd)
{
    // lsdvd lists three titles across the fixture's title sets. Each title is checked in its own
    // set, with its 1-based title number turned into the 0-based index.
    const std::vector<LsdvdTitle> titles = lsdvdTitles(fixture());
    ASSERT_EQ(titles.size(), 3u);
    for (const LsdvdTitle &title : titles) {
        SCOPED_TRACE(title.number);
        const ifoHandle handle = lib.ifoOpen(ifoPath(title.titleSet).c_str(), 0);
        ASSERT_NE(handle, 0u);
        const int32_t t = title.titleInSet - 1;
        ifoTime time;
        const int32_t cells = lib.ifoGetPGCIInfo(handle, t, &time);
        // lsdvd's length in seconds is truncated so it can be compared with the whole seconds of
        // the library's time.
        EXPECT_EQ(time.hours * 3600 + time.minutes * 60 + time.seconds, int(title.length));
        ASSERT_EQ(cells, int32_t(title.cellLengths.size()));
        std::vector<ifoCell> table(static_cast<std::size_t>(cells));
        lib.ifoGetPGCICells(handle, t, table.data());
        // Only the seconds of each cell are compared, against lsdvd's length modulo 60: a cell of
        // 75.4 s gives 15.
        for (int32_t c = 0; c < cells; ++c)
            EXPECT_EQ(table[std::size_t(c)].cellTime.seconds,
                      int(title.cellLengths[std::size_t(c)]) % 60);
        const std::string video = lib.ifoGetVideoDesc(handle);
        // 'MPEG-2 ' takes seven characters, so the second word starts at 7: 'MPEG-2 720x576 PAL
        // 4:3' gives '720x576', which is matched against lsdvd's width and height.
        EXPECT_EQ(video.substr(7, video.find(' ', 7) - 7),
                  std::to_string(title.width) + "x" + std::to_string(title.height));
        for (std::size_t a = 0; a < title.audioIds.size(); ++a) {
            const std::string text = lib.ifoGetAudioDesc(handle, int32_t(a));
            const std::size_t close = text.find(')');
            ASSERT_NE(close, std::string::npos);
            // The four characters before ')' are the id, as '0x80' in '(0x80)'. std::stoi with
            // base 16 accepts the 0x prefix and gives 128.
            EXPECT_EQ(std::stoi(text.substr(close - 4, 4), nullptr, 16), title.audioIds[a]);
        }
        for (std::size_t s = 0; s < title.subtitleIds.size(); ++s) {
            const std::string text = lib.ifoGetSubPicDesc(handle, int32_t(s));
            EXPECT_EQ(std::stoi(text.substr(text.find(')') - 4, 4), nullptr, 16),
                      title.subtitleIds[s]);
        }
        lib.ifoClose(handle);
    }
}

TEST_F(RududivTest, UnknownHandlesAndIndexesGiveNothing)
{
    const ifoHandle handle = lib.ifoOpen(ifoPath(1).c_str(), 0);
    ASSERT_NE(handle, 0u);
    // Handle 0, a handle never issued and the largest value all give zero counts, empty texts and
    // a zeroed time, and closing them must not stop the test.
    for (const ifoHandle h : {ifoHandle(0), ifoHandle(handle + 1000), ifoHandle(0xffffffff)}) {
        EXPECT_EQ(lib.ifoGetNumPGCI(h), 0);
        ifoTime time = {1, 2, 3, 4};
        EXPECT_EQ(lib.ifoGetPGCIInfo(h, 0, &time), 0);
        EXPECT_EQ(time.hours + time.minutes + time.seconds + time.unused, 0);
        EXPECT_EQ(lib.ifoGetPGCICells(h, 0, nullptr), 0);
        EXPECT_STREQ(lib.ifoGetVideoDesc(h), "");
        EXPECT_EQ(lib.ifoGetNumAudio(h), 0);
        EXPECT_STREQ(lib.ifoGetAudioDesc(h, 0), "");
        EXPECT_EQ(lib.ifoGetNumSubPic(h), 0);
        EXPECT_STREQ(lib.ifoGetSubPicDesc(h, 0), "");
        lib.ifoClose(h);
    }
    // Title set 1 has two chains, so 2 is one past the last. For bad indexes a null time or table
    // is accepted.
    for (const int32_t index : {-1, 2, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(lib.ifoGetPGCIInfo(handle, index, nullptr), 0) << index;
        EXPECT_EQ(lib.ifoGetPGCICells(handle, index, nullptr), 0) << index;
        EXPECT_STREQ(lib.ifoGetAudioDesc(handle, index), "") << index;
        EXPECT_STREQ(lib.ifoGetSubPicDesc(handle, index), "") << index;
    }
    // With a good index a null time is accepted, and the cell count still comes back.
    EXPECT_EQ(lib.ifoGetPGCIInfo(handle, 0, nullptr), 3) << "the time is optional";
    lib.ifoClose(handle);
    EXPECT_EQ(lib.ifoGetNumPGCI(handle), 0) << "a closed handle is gone";
    const ifoHandle again = lib.ifoOpen(ifoPath(1).c_str(), 0);
    EXPECT_NE(again, handle) << "handles are not reused at once";
    lib.ifoClose(again);
}

TEST_F(RududivTest, FilesThatAreNoTitleSetIfoGiveNoTitles)
{
    // Works on a copy of the fixture without BUP files, so nothing can fall back on a backup.
    // Files that are not a title set IFO may open, but an open handle must report no titles.
    ScratchFolder scratch;
    const std::string disc = scratch.path() + "/DISC";
    ASSERT_TRUE(copyFolder(fixture(), disc));
    const std::string folder = disc + "/VIDEO_TS/";
    fs::remove(folder + "VTS_01_0.BUP");
    fs::remove(folder + "VTS_02_0.BUP");
    const std::string ifo = readFile(folder + "VTS_01_0.IFO");
    writeFile(folder + "VTS_01_0.IFO", ifo.substr(0, 2500));
    writeFile(folder + "VTS_02_0.IFO", "This is not an IFO file at all.\n");
    writeFile(folder + "VTS_03_0.IFO", "");
    // An intact copy placed outside VIDEO_TS under another title set's name.
    writeFile(scratch.path() + "/VTS_05_0.IFO", ifo);
    const std::string paths[] = {
        folder + "VTS_01_0.IFO", // truncated, no backup
        folder + "VTS_02_0.IFO", // text
        folder + "VTS_03_0.IFO", // empty
        folder + "VIDEO_TS.IFO", // the video manager, not a title set
        folder + "VTS_01_1.VOB", // a VOB
        folder + "VTS_09_0.IFO", // missing
        folder,                  // a folder
        "",
    };
    for (const std::string &path : paths) {
        const ifoHandle handle = lib.ifoOpen(path.c_str(), 0);
        if (handle != 0) {
            EXPECT_EQ(lib.ifoGetNumPGCI(handle), 0) << path;
            lib.ifoClose(handle);
        }
    }
    EXPECT_EQ(lib.ifoOpen(nullptr, 0), 0u);

    // A good IFO file under another title set number is read as that one.
    const ifoHandle copy = lib.ifoOpen((scratch.path() + "/VTS_05_0.IFO").c_str(), 0);
    // The copy of title set 1 still reports its two chains.
    EXPECT_EQ(lib.ifoGetNumPGCI(copy), 2);
    lib.ifoClose(copy);
}

TEST_F(RududivTest, ManyHandlesAtOnceFromSeveralThreads)
{
    // Four threads each hold 25 handles open before closing them, alternating between title sets 1
    // and 2, so up to 100 handles are live at once. Every handle that fails to open or shows no
    // chain counts as a failure.
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<ifoHandle> open;
            for (int i = 0; i < 25; ++i) {
                const ifoHandle h = lib.ifoOpen(ifoPath(1 + (i + t) % 2).c_str(), 0);
                if (h == 0 || lib.ifoGetNumPGCI(h) < 1)
                    ++failures;
                open.push_back(h);
            }
            for (const ifoHandle h : open)
                lib.ifoClose(h);
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

// Mutated copies of a title set's IFO file, with no BUP beside them, through
// ifoOpen and every getter, in a program where libdvdread is loaded globally
// behind librududiv.so: no crash, no hang.
TEST(RududivFuzz, MutatedIfoFilesNeitherCrashNorHang)
{
    // The fuzz program runs in a child process, so a crash or a hang is seen from outside and the
    // progress file names the mutation.
    ScratchFolder scratch;
    const std::string progress = scratch.path() + "/progress";
    const std::string output = scratch.path() + "/output";
    const int mutations = 3000;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // In the child, standard output and standard error go to the output file before exec. If
        // exec fails, _exit with 127 skips the test runner's exit handlers.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        // The arguments are the IFO file of title set 1, a DISC folder that the program makes
        // inside the scratch folder, a fixed seed, the mutation count and the progress file.
        execl(IFO_FUZZ_PROGRAM, IFO_FUZZ_PROGRAM, ifoPath(1).c_str(),
              (scratch.path() + "/DISC").c_str(), "20240601", std::to_string(mutations).c_str(),
              progress.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    // Polls every 20 ms for up to 120 seconds. On timeout the child is killed and reaped, and the
    // progress file gives the mutation it was on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "hung at mutation " << readFile(progress);
    }
    const std::string printed = readFile(output);
    // A signal means a crash. Exit code 2 means the program could not set up, and 3 means a
    // description getter returned null.
    ASSERT_TRUE(WIFEXITED(status))
        << "died of signal " << WTERMSIG(status) << " at mutation " << readFile(progress) << "\n"
        << printed;
    ASSERT_EQ(WEXITSTATUS(status), 0) << printed;
    // The program ran in the situation it is meant for.
    EXPECT_NE(printed.find("global ifoClose: "), std::string::npos) << printed;
    // The global ifoClose must come from librududiv.so, which the program links before libdvdread.
    EXPECT_NE(printed.find("librududiv.so"), std::string::npos) << printed;
    EXPECT_NE(printed.find("libdvdread loaded globally: yes"), std::string::npos) << printed;
    EXPECT_NE(printed.find("libdvdread private: yes"), std::string::npos) << printed;
    EXPECT_NE(printed.find("mutations: " + std::to_string(mutations)), std::string::npos)
        << printed;
    // The program's report is printed into the test log.
    std::cout << printed;
}

} // namespace
