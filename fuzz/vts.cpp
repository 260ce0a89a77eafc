// The DVD input reference "vts://TT*START*END*AUDIO*SUB*/ROOT": reading it
// back, and writing it from the pieces of an IFO path. Input: a text read as
// a reference, then the same bytes taken as an IFO path and the pieces of a
// range.
//
// Properties: a reference that reads back keeps its root whole (everything
// after the "*/" that ends its fifth field), its sectors are whole numbers and its codes are
// texts without "*"; a reference written from any IFO path whose file name
// is VTS_nn_0.IFO and whose folder is named "video_ts" reads back with the
// same title set, sectors, codes and root.
#include "dvd/ifo/reference.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string text = input.ConsumeRandomLengthString(512);

    std::string why;
    if (const auto reference = dvd::readVtsReference(text, &why)) {
        const std::string tail = "*/" + reference->root;
        FUZZ_CHECK(text.size() >= tail.size());
        FUZZ_CHECK(text.compare(text.size() - tail.size(), tail.size(), tail) == 0);
        FUZZ_CHECK(reference->audio.find('*') == std::string::npos);
        FUZZ_CHECK(reference->subtitle.find('*') == std::string::npos);
    } else {
        FUZZ_CHECK(!why.empty());
    }
    // Stream codes: "0" or an id from 0x20 to 0xff, nothing else.
    if (const auto code = dvd::readStreamCode(text))
        FUZZ_CHECK(*code == 0 || (*code >= 0x20 && *code <= 0xff));

    // A written reference reads back: a folder without "*" or "video_ts" in
    // its name, the title set's VIDEO_TS folder and IFO file below it.
    std::string folder = "/" + input.ConsumeRandomLengthString(64);
    for (char &c : folder) {
        if (c == '*' || c == '\0')
            c = '_';
    }
    if (folder.find("*/") != std::string::npos)
        return 0;
    std::string lower = folder;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("video_ts") != std::string::npos)
        return 0;
    const int titleSet = input.ConsumeIntegralInRange<int>(1, 99);
    const int64_t start = input.ConsumeIntegral<uint32_t>();
    const int64_t end = input.ConsumeIntegral<uint32_t>();
    const std::string audio = input.ConsumeBool() ? "0" : "0x80";
    const std::string subtitle = input.ConsumeBool() ? "0" : "0x21";
    char name[32];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", titleSet);
    // The VIDEO_TS folder of the file system's root stands right below "/".
    const std::string ifoPath = (folder == "/" ? "" : folder) + "/VIDEO_TS/" + name;

    const std::string written = dvd::writeVtsReference(ifoPath, start, end, audio, subtitle);
    const auto back = dvd::readVtsReference(written, &why);
    if (folder == "/") {
        // The root of "/VIDEO_TS/..." is empty: not a reference a reader takes.
        FUZZ_CHECK(!back || back->root.empty());
        return 0;
    }
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(std::stoi(back->titleSet) == titleSet);
    FUZZ_CHECK(back->start == start && back->end == end);
    FUZZ_CHECK(back->audio == audio && back->subtitle == subtitle);
    FUZZ_CHECK(back->root == folder);
    return 0;
}
