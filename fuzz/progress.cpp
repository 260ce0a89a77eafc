// The progress lines of a job, on both sides of the pipe. The encoder
// program cuts FFmpeg's console into lines and rewrites the clock time of a
// progress record as seconds; the converter reads the output in chunks of up
// to 256 bytes (Latin-1 up to a zero byte), takes the encoded seconds at
// every line end and shows them on the progress scale. Input: the chunk
// size, the job's duration and progress base, then the console bytes.
//
// Properties: every line the encoder program prints ends in CR or CR LF and
// holds no other line end; a rewritten record is still a progress record;
// the reading ends whatever the output holds.
#include "encoder/progress.h"
#include "engine/convertTh.h"
#include "engine/jobrecord.h"
#include "engine/process.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>

namespace {

void checkPrinted(const encoder::ConsoleLine &line)
{
    const std::string printed = encoder::outputLine(line);
    FUZZ_CHECK(!printed.empty() && printed.back() != '\0');
    const std::string_view end = printed.ends_with("\r\n") ? "\r\n" : "\r";
    FUZZ_CHECK(printed.ends_with(end));
    const std::string_view text(printed.data(), printed.size() - end.size());
    FUZZ_CHECK(text.find_first_of("\r\n") == std::string_view::npos);
    if (encoder::isProgressRecord(line.text))
        FUZZ_CHECK(encoder::isProgressRecord(text));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t chunk = input.ConsumeIntegralInRange<size_t>(1, 256);
    const int32_t duration = input.ConsumeIntegral<int32_t>();
    const int32_t base = input.ConsumeIntegralInRange<int32_t>(0, 10000);
    const std::string console = input.ConsumeRemainingBytesAsString();

    // The encoder program's side.
    encoder::LineSplitter splitter;
    for (size_t at = 0; at < console.size(); at += chunk)
        for (const encoder::ConsoleLine &line :
             splitter.feed(std::string_view(console).substr(at, chunk)))
            checkPrinted(line);
    if (const auto rest = splitter.finish())
        checkPrinted(*rest);

    // The converter's side, on the same bytes.
    QString pending;
    for (size_t at = 0; at < console.size(); at += chunk) {
        const size_t count = std::min(chunk, console.size() - at);
        const char *bytes = console.data() + at;
        const void *zero = std::memchr(bytes, 0, count);
        const size_t length = zero ? static_cast<const char *>(zero) - bytes : count;
        pending += QLatin1StringView(bytes, qsizetype(length));
        consumeLines(pending, [&pending, duration, base] {
            const int32_t seconds = parseEncodedSeconds(pending);
            if (seconds == 0)
                return;
            // As the window shows it once the encoder reports: the position
            // above the base, the base added, kept on the scale.
            int32_t value = jobPosition(seconds, base, duration);
            value += base;
            percentText(std::clamp<int32_t>(value, 0, 10000));
        });
    }
    return 0;
}
