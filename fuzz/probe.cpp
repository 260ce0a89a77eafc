// The probe's reading of the encoder's description: the output in chunks as
// the reader takes them (Latin-1 up to a zero byte), the consume step, the
// five values, and what adding a file makes of them (the rates filled in,
// the source record, the duration, the size estimate and a job's options).
// Input: the chunk size, the choices of the boxes, then the output.
//
// Properties: the reading ends whatever the output holds; the values are no
// longer than the rules allow; the record's rates are whole numbers.
#include "engine/estimate.h"
#include "engine/jobrecord.h"
#include "engine/options.h"
#include "fuzz_support.h"
#include "profiles/catalogue.h"
#include "sources/gettime.h"
#include "sources/tasklist.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t chunk = input.ConsumeIntegralInRange<size_t>(1, 2048);
    const int profile = input.ConsumeIntegralInRange<int>(0, 133);
    const int sizeIndex = input.ConsumeIntegralInRange<int>(-1, 6);
    const int qualityIndex = input.ConsumeIntegralInRange<int>(-1, 6);
    const std::string output = input.ConsumeRemainingBytesAsString();

    probeDuration.clear();
    probeTotalRate.clear();
    probeVideoRate.clear();
    probeAudioRate.clear();
    probeFrameSize.clear();
    QString pending;
    for (size_t at = 0; at < output.size(); at += chunk) {
        const size_t count = std::min(chunk, output.size() - at);
        const char *bytes = output.data() + at;
        const void *zero = std::memchr(bytes, 0, count);
        const size_t length = zero ? static_cast<const char *>(zero) - bytes : count;
        pending += QLatin1StringView(bytes, qsizetype(length));
        handleProbeOutput(pending);
        FUZZ_CHECK(!pending.contains(u'\r') && !pending.contains(u'\n'));
    }

    ProbeValues values = probeValues();
    FUZZ_CHECK(values.duration.size() <= 8);
    for (const QString *rate : {&values.totalRate, &values.videoRate, &values.audioRate})
        FUZZ_CHECK(rate->size() <= 10);
    FUZZ_CHECK(values.frameSize.size() <= 21);
    durationToSeconds(values.duration);
    if (!parseWholeNumber(values.totalRate))
        return 0; // the file is left out
    fillMissingRates(values);
    Toriginalinfo row = sourceRecordFor(QStringLiteral("/videos/clip.avi"), values);
    FUZZ_CHECK(parseWholeNumber(row.videoRate).has_value());
    FUZZ_CHECK(parseWholeNumber(row.audioRate).has_value());

    // The row's estimate and a job's options for a profile and its boxes.
    QualityChoices choices;
    choices.profile = profile;
    choices.displayName = displayNameOf(profile);
    choices.videoRates = {QStringLiteral("1500"), QStringLiteral("1200"), QStringLiteral("800"),
                          QStringLiteral("500"), QStringLiteral("300")};
    QStringList sizes{QStringLiteral("320x240"), QStringLiteral("640x480"),
                      QStringLiteral("The original width and height")};
    choices.size = makeQualityBox(sizes, sizeIndex, true);
    QStringList rates = designedRateItems();
    rates << QStringLiteral("The Original Video Quliay");
    choices.video = makeQualityBox(rates, qualityIndex, true);
    rates.last() = QStringLiteral("The Original Audio Quliay");
    choices.audio = makeQualityBox(rates, qualityIndex, true);
    choices.channel = makeQualityBox(designedChannelItems(), 1, true);
    estimateBitRate(choices, row);
    outputSizeText(choices, row);
    const QString sizeOpt = sizeOption(choices, row);
    aspectOption(choices, sizeOpt);
    videoOption(choices, row);
    sampleRateOption(choices, audioOption(choices, row));
    return 0;
}
