/*
 * Helpers for the DVD tests. Rududiv opens a shared library at run time and looks up ten ifo
 * functions, and it drops the library when any of them is missing. lsdvdTitles runs "lsdvd -x"
 * with its output sent to a file in a scratch folder, then parses that text line by line into
 * LsdvdTitle records. The remaining helpers read and write files, copy folders and give the shared
 * DVD fixture's root.
 */
#include "dvd_support.h"

#include "common/dvd_fixture.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// With no library, the pointer is set to null rather than left as it was.
template <typename Function> void take(void *library, const char *name, Function &function)
{
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// Reads "h:m:s", for example "01:02:03.5" gives 3723.5 seconds. Any field that sscanf cannot read
// stays 0.
double clockSeconds(const std::string &text)
{
    int h = 0, m = 0;
    double s = 0;
    std::sscanf(text.c_str(), "%d:%d:%lf", &h, &m, &s);
    return h * 3600 + m * 60 + s;
}

} // namespace

Rududiv::Rududiv()
{
    // RTLD_NOW resolves every symbol at load time, so a broken library fails here rather than on
    // its first call.
    library = dlopen(RUDUDIV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    take(library, "ifoOpen", ifoOpen);
    take(library, "ifoGetNumPGCI", ifoGetNumPGCI);
    take(library, "ifoGetPGCIInfo", ifoGetPGCIInfo);
    take(library, "ifoGetPGCICells", ifoGetPGCICells);
    take(library, "ifoGetVideoDesc", ifoGetVideoDesc);
    take(library, "ifoGetNumAudio", ifoGetNumAudio);
    take(library, "ifoGetAudioDesc", ifoGetAudioDesc);
    take(library, "ifoGetNumSubPic", ifoGetNumSubPic);
    take(library, "ifoGetSubPicDesc", ifoGetSubPicDesc);
    take(library, "ifoClose", ifoClose);
    // A null library marks the whole set as unusable. Pointers that were found stay set, so
    // library is the value to check.
    if (!ifoOpen || !ifoGetNumPGCI || !ifoGetPGCIInfo || !ifoGetPGCICells || !ifoGetVideoDesc ||
        !ifoGetNumAudio || !ifoGetAudioDesc || !ifoGetNumSubPic || !ifoGetSubPicDesc || !ifoClose) {
        if (library)
            dlclose(library);
        library = nullptr;
    }
}

Rududiv::~Rududiv()
{
    if (library)
        dlclose(library);
}

std::vector<LsdvdTitle> lsdvdTitles(const std::string &root)
{
    std::string out;
    ScratchFolder scratch;
    const std::string file = scratch.path() + "/lsdvd.txt";
    // If lsdvd cannot be run, an empty list comes back.
    if (!runTool({"lsdvd", "-x", root}, &out, {}, file))
        return {};
    std::istringstream lines(readFile(file));
    const std::regex title(R"(^Title: (\d+), Length: ([0-9:.]+) )");
    const std::regex vts(R"(VTS: (\d+), TTN: (\d+),.* Width: (\d+), Height: (\d+))");
    const std::regex cell(R"(^\s+Cell: \d+, Length: ([0-9:.]+))");
    const std::regex audio(R"(^\s+Audio: \d+,.*Stream id: 0x([0-9a-f]+))");
    const std::regex subtitle(R"(^\s+Subtitle: \d+,.*Stream id: 0x([0-9a-f]+))");
    std::vector<LsdvdTitle> titles;
    std::string line;
    std::smatch m;
    // Each "Title:" line starts a new record, and the lines after it fill that record until the
    // next one. Audio and subtitle stream ids are parsed as hexadecimal, so "0x80" gives 128.
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, title)) {
            titles.emplace_back();
            titles.back().number = std::stoi(m[1]);
            titles.back().length = clockSeconds(m[2]);
        } else if (titles.empty()) {
            continue; // the banner
        } else if (std::regex_search(line, m, vts)) {
            titles.back().titleSet = std::stoi(m[1]);
            titles.back().titleInSet = std::stoi(m[2]);
            titles.back().width = std::stoi(m[3]);
            titles.back().height = std::stoi(m[4]);
        } else if (std::regex_search(line, m, cell)) {
            titles.back().cellLengths.push_back(clockSeconds(m[1]));
        } else if (std::regex_search(line, m, audio)) {
            titles.back().audioIds.push_back(std::stoi(m[1], nullptr, 16));
        } else if (std::regex_search(line, m, subtitle)) {
            titles.back().subtitleIds.push_back(std::stoi(m[1], nullptr, 16));
        }
    }
    return titles;
}

ScratchFolder::ScratchFolder()
{
    // mkdtemp fills in the X's in place. On failure path_ stays empty, and the destructor then
    // removes nothing.
    char folder[] = "/tmp/clipforge-dvd-test-XXXXXX";
    if (mkdtemp(folder))
        path_ = folder;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    if (!path_.empty())
        fs::remove_all(path_, error);
}

std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // good() reports whether the open and the write both succeeded.
    return file.good();
}

bool copyFolder(const std::string &from, const std::string &to)
{
    std::error_code error;
    // The error_code overload turns a copy failure into a false return instead of an exception.
    fs::copy(from, to, fs::copy_options::recursive, error);
    return !error;
}

const std::string &fixture()
{
    // An empty root records a non-fatal test failure along with the error text, but the empty root
    // is still returned.
    std::string errors;
    const std::string &root = sharedDvdFixture(&errors);
    EXPECT_FALSE(root.empty()) << "the DVD fixture could not be made: " << errors;
    return root;
}
