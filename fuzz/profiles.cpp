// The profile definition file "profiles.pop": reading the four lines of a
// profile from the file, and what loading them does to the quality boxes and
// to the option builders of a job. Input: a profile number, the run mode,
// the selected items of the four boxes, then the file's content.
//
// Properties: the reader gives the lines an independent split of the bytes
// gives; list items are never empty and hold no blank; the builders run on
// whatever the file holds.
#include "engine/estimate.h"
#include "engine/options.h"
#include "fuzz_support.h"
#include "profiles/catalogue.h"
#include "profiles/profiledef.h"
#include "profiles/qualityboxes.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QList>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The file the reader opens: one file in memory, rewritten for every input.
int fileDescriptor = -1;
QString filePath;

bool putFile(const std::string &bytes)
{
    if (::ftruncate(fileDescriptor, 0) != 0)
        return false;
    return ::pwrite(fileDescriptor, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
}

// Line k (from 1) of the content, as the file's rules cut it: at LF, with a
// CR before the break dropped.
QList<QByteArray> linesOf(const std::string &bytes)
{
    QList<QByteArray> lines;
    QByteArray content(bytes.data(), qsizetype(bytes.size()));
    qsizetype begin = 0;
    while (begin < content.size()) {
        qsizetype lf = content.indexOf('\n', begin);
        const qsizetype next = lf < 0 ? content.size() : lf + 1;
        QByteArray line = content.mid(begin, (lf < 0 ? content.size() : lf) - begin);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        begin = next;
    }
    return lines;
}

void checkList(const QString &line)
{
    for (const QString &item : splitProfileList(line)) {
        FUZZ_CHECK(!item.isEmpty());
        FUZZ_CHECK(!item.contains(u' '));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quietQt();
    fileDescriptor = ::memfd_create("profiles.pop", 0);
    filePath = QStringLiteral("/proc/self/fd/%1").arg(fileDescriptor);
    return fileDescriptor < 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int n = input.ConsumeIntegralInRange<int>(0, 133);
    const RunMode mode = input.ConsumeBool() ? RunMode::Dvd : RunMode::File;
    std::array<int, 4> selected;
    for (int &index : selected)
        index = input.ConsumeIntegralInRange<int>(-1, 8);
    const std::string content = input.ConsumeRemainingBytesAsString();
    FUZZ_CHECK(putFile(content));

    const ProfileLines lines = readProfileLines(filePath, n);
    FUZZ_CHECK(lines.opened);
    const QList<QByteArray> expected = linesOf(content);
    const auto line = [&expected](qsizetype k) {
        return k >= 1 && k <= expected.size() ? std::optional(QString::fromLatin1(expected[k - 1]))
                                               : std::nullopt;
    };
    if (n >= 1) {
        FUZZ_CHECK(lines.hasSizeLine == line(4 * n - 2).has_value());
        FUZZ_CHECK(lines.hasRateLine == line(4 * n - 1).has_value());
        FUZZ_CHECK(lines.hasOptionsLine == line(4 * n).has_value());
        FUZZ_CHECK(!lines.hasSizeLine || lines.sizeLine == *line(4 * n - 2));
        FUZZ_CHECK(!lines.hasRateLine || lines.rateLine == *line(4 * n - 1));
        FUZZ_CHECK(!lines.hasOptionsLine || lines.optionsLine == *line(4 * n));
    }
    checkList(lines.sizeLine);
    checkList(lines.rateLine);

    // Loading the profile into the boxes, then a job's options from them.
    QualityChoices choices;
    choices.profile = n;
    choices.displayName = displayNameOf(n);
    const ProfileRules rules{n, mode, profileExtension(choices.displayName)};
    QualityBoxes boxes = QualityBoxes::designed();
    QString profileOpts;
    applyProfileLines(boxes, choices.videoRates, profileOpts, lines, rules);
    selectQualityChoices(boxes, {selected[0], selected[1], selected[2], selected[3]});
    QualityBox *const targets[] = {&choices.size, &choices.video, &choices.audio, &choices.channel};
    for (int box = 0; box < 4; ++box) {
        const ComboModel &model = boxes.box(box);
        FUZZ_CHECK(model.selected >= -1 && model.selected < model.items.size());
        *targets[box] = makeQualityBox(model.items, model.selected, model.enabled);
    }
    const Toriginalinfo row{QStringLiteral("/videos/clip.avi"), QStringLiteral("640x480"),
                            QStringLiteral("00:01:30"), QStringLiteral("1000"),
                            QStringLiteral("128")};
    estimateBitRate(choices, row);
    outputSizeText(choices, row);
    const QString sizeOpt = sizeOption(choices, row);
    aspectOption(choices, sizeOpt);
    videoOption(choices, row);
    sampleRateOption(choices, audioOption(choices, row));
    channelOption(choices);
    targetOption(choices);
    return 0;
}
