// A DVD-Video folder made at test time with ffmpeg, spumux and dvdauthor
// (Debian packages ffmpeg and dvdauthor). Qt-free, so that core test
// programs and benchmarks use it as well as widget tests.
//
// Layout with the default recipe (PAL, 720x576, noise in the picture so that
// the video keeps near its bit rate and every cell of title set 1's first
// program chain spans well over 1000 sectors; at this video rate the first
// VOBU of a later cell carries about 0.35 s of audio from before the cell,
// as on real discs):
//
//   title set 1 (4:3): audio 0 AC3 448k 2ch "en" (0x80), audio 1 MPEG-1
//     audio 384k 2ch "de" (0xc1), subpicture 0 "en" (0x20);
//     program chain 1: three cells of `cellSeconds` each (chapters), one
//       subtitle (a white box in a black frame, lower middle of the picture)
//       shown from 1 s to 1 s before the chain's end;
//     program chain 2: one cell of `shortSeconds` at a low bit rate (fewer
//       than 1000 sectors), no subtitle;
//   title set 2 (16:9): no audio; subpictures "fr" (0x20) and "es" (0x21),
//     both shown from 0.5 s to 1 s before the end; one program chain of
//     one cell of `wideSeconds`.
#pragma once

#include <string>
#include <vector>

struct DvdFixtureRecipe {
    double cellSeconds = 3.6; // a whole number of 0.6 s GOPs
    double shortSeconds = 3;
    double wideSeconds = 3;
    int videoKbps = 5000;
};

// Where the subtitle's box lies in the picture (720x576), for checks of a
// burned subtitle.
struct SubtitleBox {
    int x = 160;
    int y = 400;
    int width = 400;
    int height = 100;
};

// Makes the DVD folder `root` (VIDEO_TS inside it; `root` must not exist
// yet or be empty). False on failure, with the failing tool's messages in
// `errors`.
bool makeDvdFixture(const std::string &root, const DvdFixtureRecipe &recipe = {},
                    std::string *errors = nullptr);

// Other shapes, each cheap to make and cached like the default one.
enum class DvdFixtureKind {
    Default, // the layout above
    // The layout above with title set 2's title 4.2 s long, so that it spans
    // over 1000 sectors (the default's 3 s do not): both title sets give a
    // row in the DVD ripper's lists.
    TwoListedSets,
    // One title set (4:3, the default's two audio streams, no subpicture),
    // one program chain of three cells: 3.6 s, 1.2 s, 3.6 s at 5 Mb/s, so
    // that the second cell lasts a whole second but spans fewer than 1000
    // sectors (a chapter too short to list).
    ShortChapter,
    // Three title sets of one program chain each, ten cells (chapters) of
    // 2.4 s at 8 Mb/s per chain (each well over 1000 sectors): 30 chapters.
    ThreeSets,
};

// Makes a fixture of `kind` at `root` (see makeDvdFixture).
bool makeDvdFixture(const std::string &root, DvdFixtureKind kind, std::string *errors = nullptr);

// The default fixture, made once for every test program of the build: the
// first caller makes it under the build's fixture folder (other processes
// wait for it), later callers and later runs find it there. The folder that
// holds VIDEO_TS, or an empty text when it could not be made (the reason in
// `errors`). Tests read it and never change it: copy it first.
const std::string &sharedDvdFixture(std::string *errors = nullptr);
// The same for a fixture of `kind`.
const std::string &sharedDvdFixture(DvdFixtureKind kind, std::string *errors = nullptr);

// Runs `argv` (argv[0] on PATH) without a shell, standard input from
// `inputPath` and standard output to `outputPath` when given (/dev/null
// otherwise), with `environment` added ("NAME=value"). True when it exits 0;
// its standard error (and output when not redirected) in `messages`.
bool runTool(const std::vector<std::string> &argv, std::string *messages = nullptr,
             const std::string &inputPath = {}, const std::string &outputPath = {},
             const std::vector<std::string> &environment = {});
