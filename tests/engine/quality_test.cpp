// Loading a profile's quality choices: the boxes, the rates, the options
// line, the remembered choices and the job's choices from one function.
#include "config/qualitymemory.h"
#include "engine/quality.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder with a "profiles.pop" of four lines for every number:
// audio-only numbers (15 to 25) have no sizes and "*"; the others three
// sizes, the rates "n1" (lowest) to "n5" and the options "-opts n".
class ProgramFolder
{
public:
    // Builds the text of profiles.pop in memory, four lines per number: "# n", the sizes line, the
    // rates line and "-opts n". For n = 2 that is "# 2", "176x144 320x240 640x480(VGA)", "21 22 23
    // 24 25" and "-opts 2". For n = 17 the sizes line is empty and the rates line is "*".
    ProgramFolder()
    {
        QByteArray text;
        // 132 numbers give a file of 528 lines, and the cut-file test loads number 132 from the
        // last of them.
        for (int n = 1; n <= 132; ++n) {
            const QByteArray num = QByteArray::number(n);
            const bool audio = n >= 15 && n <= 25;
            text += "# " + num + "\n";
            text += audio ? QByteArray() : QByteArray("176x144 320x240 640x480(VGA)");
            text += "\n";
            text += audio ? QByteArray("*")
                          : num + "1 " + num + "2 " + num + "3 " + num + "4 " + num + "5";
            text += "\n-opts " + num + "\n";
        }
        // If the file cannot be opened nothing is written, and every load from this folder then
        // ends with an error.
        QFile file(dir_.filePath(QStringLiteral("profiles.pop")));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    // Ends in a slash because callers append "profiles.pop" straight onto it, as the cut-file test
    // does.
    QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
    // The folder and its file are removed when the fixture is destroyed, so each test writes its
    // own copy.
    QTemporaryDir dir_;
};

TEST(ProfileQuality, AFirstStartLoadsTheLinesAndTheDefaults)
{
    const ProgramFolder folder;
    // An empty IniFile gives no remembered choices, and RunMode::File picks the file-mode
    // defaults.
    const ProfileQuality p = loadProfileQuality(2, folder.path(), IniFile(), RunMode::File);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.profile, 2);
    EXPECT_EQ(p.displayName, QStringLiteral("AVI-DivX Movie(*.avi)"));
    EXPECT_EQ(p.profileOpts, QStringLiteral("-opts 2"));
    // The rates line "21 22 23 24 25" comes out reversed, with the highest rate first.
    EXPECT_EQ(p.videoRates, (VideoRates{"25", "24", "23", "22", "21"}));
    // The size box holds the sizes line split on spaces, with originalSizeItem appended.
    EXPECT_EQ(p.boxes.cb_size.items,
              (QStringList{"176x144", "320x240", "640x480(VGA)", originalSizeItem}));
    // Profile 2's file-mode defaults: 4, 5, 5, 1 (index 4 is beyond the size box).
    EXPECT_EQ(p.boxes.cb_size.selected, -1);
    // Selecting the default 5 in the video and audio boxes shows their original-quality items.
    EXPECT_EQ(p.boxes.cb_videobitrate.shownText(), originalVideoItem);
    EXPECT_EQ(p.boxes.cb_audiobitrate.shownText(), originalAudioItem);
    EXPECT_EQ(p.boxes.cb_channel.shownText(), QStringLiteral("Stereo"));

    const QualityChoices c = p.choices();
    EXPECT_EQ(c.profile, 2);
    // choices() carries the class as classifyProfile computes it from the number and the loaded
    // display name.
    EXPECT_EQ(c.profileClass, classifyProfile(2, p.displayName));
    EXPECT_TRUE(c.video.original);
    // The channel default 1 appears both as the shown "Stereo" and as the index in the choices.
    EXPECT_EQ(c.channel.index, 1);
}

TEST(ProfileQuality, TheRunModeAndTheMemoryChooseTheItems)
{
    const ProgramFolder folder;
    QTemporaryDir home;
    IniFile memory(home.filePath(QStringLiteral("pro test.ini")));
    // Remembers the indexes 2, 0, 3 and 0 under profile 1 only, and the third case below reads
    // them back.
    writeQualityChoices(memory, 1, {2, 0, 3, 0});
    const struct {
        int n;
        RunMode mode;
        bool withMemory;
        std::array<int, 4> selected;
    } cases[] = {
        {1, RunMode::File, false, {0, 5, 5, 1}},
        {1, RunMode::Dvd, false, {0, 2, 2, 1}},
        {1, RunMode::File, true, {2, 0, 3, 0}},
        {17, RunMode::File, false, {0, 5, 2, 1}}, // audio only: "No Video" in both boxes
    };
    for (const auto &c : cases) {
        const ProfileQuality p =
            loadProfileQuality(c.n, folder.path(), c.withMemory ? memory : IniFile(), c.mode);
        for (int box = 0; box < 4; ++box)
            EXPECT_EQ(p.boxes.box(box).selected, c.selected[box]) << c.n << " box " << box;
    }
    // Loading never writes the memory.
    const ProfileQuality p = loadProfileQuality(2, folder.path(), memory, RunMode::File);
    // Profile 2 had nothing remembered, and its load left no "size" key in group "2".
    EXPECT_FALSE(memory.valueExists(QStringLiteral("2"), QStringLiteral("size")));
    EXPECT_TRUE(p.error.isEmpty());
}

TEST(ProfileQuality, WhatTheLastLoadLeftCarriesOver)
{
    const ProgramFolder folder;
    const ProfileQuality asf = loadProfileQuality(1, folder.path(), IniFile(), RunMode::File);
    // A list profile keeps the original-quality items an earlier profile left.
    const ProfileQuality after =
        loadProfileQuality(27, folder.path(), IniFile(), RunMode::File, asf);
    EXPECT_EQ(after.boxes.cb_videobitrate.lastItem(), originalVideoItem);
    const ProfileQuality fresh = loadProfileQuality(27, folder.path(), IniFile(), RunMode::File);
    // Loaded without an earlier result, the same profile's video rate box holds only
    // designedRateItems().
    EXPECT_EQ(fresh.boxes.cb_videobitrate.items, designedRateItems());
    // A number without a display name keeps the shown name (and extension).
    const ProfileQuality unnamed =
        loadProfileQuality(26, folder.path(), IniFile(), RunMode::File, asf);
    // The file gives each number only a "# n" line, so names come from the code. Number 26 has
    // none, so it keeps asf's name while its number and options line change to 26's.
    EXPECT_EQ(unnamed.displayName, asf.displayName);
    EXPECT_EQ(unnamed.profile, 26);
    EXPECT_EQ(unnamed.profileOpts, QStringLiteral("-opts 26"));
    // The audio-only profile's "*" leaves the rate slots 1 to 4 as they were.
    const ProfileQuality audio =
        loadProfileQuality(17, folder.path(), IniFile(), RunMode::File, asf);
    // asf read "11 12 13 14 15" as {"15", "14", "13", "12", "11"}, and only slot 0 takes profile
    // 17's "*".
    EXPECT_EQ(audio.videoRates, (VideoRates{"*", "14", "13", "12", "11"}));
    // The empty sizes line of an audio-only profile disables the size box.
    EXPECT_FALSE(audio.boxes.cb_size.enabled);
}

TEST(ProfileQuality, AnUnreadableFileChangesNothing)
{
    const ProgramFolder folder;
    const ProfileQuality asf = loadProfileQuality(1, folder.path(), IniFile(), RunMode::File);
    QTemporaryDir empty;
    // The empty temporary folder has no profiles.pop, so opening it fails.
    const ProfileQuality failed =
        loadProfileQuality(2, empty.path() + QLatin1Char('/'), IniFile(), RunMode::File, asf);
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Cannot open file")))
        << failed.error.toStdString();
    // The failed load returns the earlier result whole: profile 1, its name, options, rates and
    // all four boxes.
    EXPECT_EQ(failed.profile, 1);
    EXPECT_EQ(failed.displayName, asf.displayName);
    EXPECT_EQ(failed.profileOpts, asf.profileOpts);
    EXPECT_EQ(failed.videoRates, asf.videoRates);
    for (int box = 0; box < 4; ++box)
        EXPECT_EQ(failed.boxes.box(box), asf.boxes.box(box));
}

// A file that is missing, empty or ends before the profile's four lines are
// whole loads nothing; the error is one line naming the file and what to do.
TEST(ProfileQuality, AMissingEmptyOrCutFileLoadsNothing)
{
    const ProgramFolder folder;
    const ProfileQuality asf = loadProfileQuality(1, folder.path(), IniFile(), RunMode::File);
    // Reads the fixture text back so the cases can cut it at line boundaries.
    QFile whole(folder.path() + QStringLiteral("profiles.pop"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray text = whole.readAll();
    // The byte offset just after line `lines`.
    const auto after = [&text](int lines) {
        qsizetype at = 0;
        for (int i = 0; i < lines; ++i)
            at = text.indexOf('\n', at) + 1;
        return at;
    };
    const struct {
        const char *name;
        bool present;
        QByteArray bytes;
        int n;
        const char *says; // null: loads
    } cases[] = {
        {"missing", false, {}, 2, "Cannot open file \"%1\"."},
        {"empty", true, {}, 2, "The profile file \"%1\" is empty."},
        {"cut before", true, text.left(after(5)), 2,
         "The profile file \"%1\" ends before the lines of profile 2."},
        {"cut in the options line", true, text.left(after(8) - 3), 2,
         "The profile file \"%1\" ends before the lines of profile 2."},
        {"ends with profile 2", true, text.left(after(8)), 2, nullptr},
        {"last without line break", true, text.chopped(1), 132, nullptr},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("profiles.pop"));
        // The missing case writes no file, and the empty case writes zero bytes.
        if (c.present) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        const ProfileQuality loaded =
            loadProfileQuality(c.n, dir.path() + QLatin1Char('/'), IniFile(), RunMode::File, asf);
        if (!c.says) {
            EXPECT_TRUE(loaded.error.isEmpty()) << c.name << loaded.error.toStdString();
            EXPECT_EQ(loaded.profileOpts, QStringLiteral("-opts %1").arg(c.n)) << c.name;
            continue;
        }
        // The message's %1 is the full path of profiles.pop in the case's folder.
        EXPECT_TRUE(loaded.error.contains(QString::fromLatin1(c.says).arg(path)))
            << c.name << loaded.error.toStdString();
        EXPECT_TRUE(loaded.error.endsWith(QStringLiteral(" Please reinstall the program.")))
            << loaded.error.toStdString();
        // The whole error stays on one line, with the reinstall advice last.
        EXPECT_FALSE(loaded.error.contains(QLatin1Char('\n')));
        EXPECT_EQ(loaded.profile, 1) << c.name;
        EXPECT_EQ(loaded.profileOpts, asf.profileOpts) << c.name;
    }
}

TEST(ProfileQuality, TheClassIsComputedOnceForTheBuilders)
{
    const ProgramFolder folder;
    const struct {
        int n;
        RateSource rates;
        bool amr;
        const char *extension;
    } cases[] = {
        {1, RateSource::SizeBased, false, ".asf"}, {8, RateSource::SizeBased, true, ".3gp"},
        {27, RateSource::List, false, ".mp4"},     {71, RateSource::List, true, ".amr"},
        {113, RateSource::Disc, false, ".mpg"},    {123, RateSource::SizeBased, false, ".MP4"},
    };
    for (const auto &c : cases) {
        // choices() exposes the class computed at load. The cases cover all three rate sources and
        // both amr values, and the extension keeps its letter case, such as ".MP4" for 123.
        const QualityChoices choices =
            loadProfileQuality(c.n, folder.path(), IniFile(), RunMode::File).choices();
        EXPECT_EQ(choices.profileClass.rates, c.rates) << c.n;
        EXPECT_EQ(choices.profileClass.amr, c.amr) << c.n;
        EXPECT_EQ(choices.profileClass.extension, QString::fromLatin1(c.extension)) << c.n;
    }
}

} // namespace
