/*
 * Keeps the four quality boxes as plain models, each a list of items with a selected index that is
 * -1 for none, and fills them from a profile's lines. applyProfileLines runs fillSizeList, then
 * applyVideoLine, then stores the options line. That order matters: applyVideoLine reads the size
 * list's item count to tell an audio profile. Video rate items go to the VideoRates slots in
 * reverse order. selectQualityChoices then applies stored selections by box index.
 */
#include "profiles/qualityboxes.h"

#include "profiles/catalogue.h"

QStringList designedRateItems()
{
    return {QStringLiteral("Higher quality"), QStringLiteral("High quality"),
            QStringLiteral("Normal"), QStringLiteral("Low Quliay"), QStringLiteral("Lower Quliay")};
}

QStringList designedChannelItems()
{
    return {QStringLiteral("Mono"), QStringLiteral("Stereo")};
}

QString ComboModel::shownText() const
{
    // A selection of -1, or one past the list, shows empty text.
    return selected >= 0 && selected < items.size() ? items[selected] : QString();
}

QString ComboModel::lastItem() const
{
    return items.isEmpty() ? QString() : items.last();
}

// The selection stays on the same item: with selected 3, removing index 1 leaves 2. Removing the
// selected item clears it.
void ComboModel::removeAt(int i)
{
    if (i < 0 || i >= items.size())
        return;
    items.removeAt(i);
    if (selected == i)
        selected = -1;
    else if (selected > i)
        --selected;
}

void ComboModel::clear()
{
    items.clear();
    selected = -1;
}

void ComboModel::select(int i)
{
    // An index out of range clears the selection rather than keeping the old one.
    selected = i >= 0 && i < items.size() ? i : -1;
}

QualityBoxes QualityBoxes::designed()
{
    QualityBoxes boxes;
    boxes.cb_videobitrate.items = designedRateItems();
    boxes.cb_audiobitrate.items = designedRateItems();
    boxes.cb_channel.items = designedChannelItems();
    // The channel box starts on its second item, "Stereo".
    boxes.cb_channel.selected = 1;
    return boxes;
}

ComboModel &QualityBoxes::box(int i)
{
    // Indexes 0 to 3 are size, video rate, audio rate and channel, the order of
    // selectQualityChoices' array; i must lie in 0 to 3.
    ComboModel *const boxes[4] = {&cb_size, &cb_videobitrate, &cb_audiobitrate, &cb_channel};
    return *boxes[i];
}

const ComboModel &QualityBoxes::box(int i) const
{
    return const_cast<QualityBoxes *>(this)->box(i);
}

void fillSizeList(QualityBoxes &boxes, const QString &line, const ProfileRules &rules)
{
    ComboModel &size = boxes.cb_size;
    size.clear();
    for (const QString &item : splitProfileList(line))
        size.add(item);
    // Disc profiles throw away the list from the line and offer only PAL and NTSC.
    if (isDiscProfile(rules.currentProfile)) {
        size.clear();
        size.add(QStringLiteral("PAL"));
        size.add(QStringLiteral("NTSC"));
    }
    // The comparison is exact: ".MP4" is not ".mp4".
    if (!isListProfile(rules.currentProfile) && size.items.size() >= 2 &&
        rules.extension != QLatin1String(".mp4") && rules.currentProfile <= 111)
        size.add(originalSizeItem);
    // An empty list gets the "No Video" item, selected, so it then has exactly one item, which
    // applyVideoLine reads as an audio profile when the rate line is "*".
    if (size.items.isEmpty()) {
        size.add(noVideoItem);
        size.select(0);
    }
}

void applyVideoLine(QualityBoxes &boxes, VideoRates &rates, const QString &line,
                    const ProfileRules &rules)
{
    ComboModel &video = boxes.cb_videobitrate;
    ComboModel &audio = boxes.cb_audiobitrate;
    const int p = rules.currentProfile;
    // Returns before touching the rate lists or the stored rates.
    if (isDiscProfile(p)) {
        // The disc targets fix every rate themselves.
        video.enabled = false;
        audio.enabled = false;
        boxes.cb_channel.enabled = false;
        return;
    }
    video.enabled = true;
    audio.enabled = true;
    boxes.cb_channel.enabled = true;

    if (!isListProfile(p)) {
        if (rules.extension != QLatin1String(".mp4")) {
            if (rules.runMode == RunMode::File) {
                // The lastItem checks keep repeated calls from adding the original-quality items
                // twice.
                if (video.lastItem() != originalVideoItem)
                    video.add(originalVideoItem);
                if (audio.lastItem() != originalAudioItem)
                    audio.add(originalAudioItem);
            }
        } else {
            // For ".mp4" the original-quality items are removed, but only from the end of each
            // list.
            if (video.lastItem() == originalVideoItem)
                video.removeAt(static_cast<int>(video.items.size()) - 1);
            if (audio.lastItem() == originalAudioItem)
                audio.removeAt(static_cast<int>(audio.items.size()) - 1);
        }
    }

    if (line == QLatin1String("*") && boxes.cb_size.items.size() == 1) {
        // No video: slots 1 to 4 keep their values. A second audio profile
        // in a row selects the "No Video" item the first one left instead
        // of adding another.
        rates[0] = QStringLiteral("*");
        const int left = static_cast<int>(video.items.indexOf(noVideoItem));
        if (left < 0)
            video.add(noVideoItem);
        video.select(left < 0 ? static_cast<int>(video.items.size()) - 1 : left);
        boxes.cb_size.enabled = false;
        video.enabled = false;
    } else {
        boxes.cb_size.enabled = true;
        video.enabled = true;
        // The "No Video" item an audio profile left goes; the original-quality
        // items the steps above kept or added stay as they are.
        for (int i = static_cast<int>(video.items.size()) - 1; i >= 0; --i)
            if (video.items[i] == noVideoItem)
                video.removeAt(i);
        // Only this branch changes the stored rates, so "*" with a real size list leaves them
        // unchanged.
        storeVideoRates(rates, line);
    }
}

void storeVideoRates(VideoRates &rates, const QString &line)
{
    const QStringList items = splitProfileList(line);
    // The items fill the slots from the top: "2000 1500 1000" sets rates[4], rates[3] and
    // rates[2], and leaves the lower slots as they were; any items past the fifth are ignored.
    for (qsizetype k = 0; k < items.size() && k < 5; ++k)
        rates[4 - k] = items[k];
}

void applyProfileLines(QualityBoxes &boxes, VideoRates &rates, QString &profileOpts,
                       const ProfileLines &lines, const ProfileRules &rules)
{
    // Each step runs only when its line was read, so a cut-short file leaves the later boxes and
    // options as they were.
    if (lines.hasSizeLine)
        fillSizeList(boxes, lines.sizeLine, rules);
    if (lines.hasRateLine)
        applyVideoLine(boxes, rates, lines.rateLine, rules);
    if (lines.hasOptionsLine)
        profileOpts = lines.optionsLine;
}

void selectQualityChoices(QualityBoxes &boxes, const std::array<std::optional<int>, 4> &choices)
{
    // An empty choice leaves that box's selection untouched.
    for (int i = 0; i < 4; ++i)
        if (choices[i])
            boxes.box(i).select(*choices[i]);
}
