// The nine IFO functions over IFO files described in a test: each path is a
// title set of titles (a playing time and cells) and stream descriptions.
// For shapes no DVD authoring tool writes, such as a title with a playing
// time but no cells.
#pragma once

#include "dvd/ifofunctions.h"

#include <map>
#include <string>
#include <vector>

struct FakeCell {
    uint32_t start = 0;
    uint32_t end = 0;
    int seconds = 1;
};

struct FakeTitle {
    int seconds = 1; // the title's playing time
    std::vector<FakeCell> cells;
};

struct FakeIfoFile {
    std::string video = "MPEG-2 720x576 PAL 4:3";
    std::vector<std::string> audio = {"English AC3 2ch 48kHz (0x80)"};
    std::vector<std::string> subpictures;
    std::vector<FakeTitle> titles;
};

// The files the fake functions read, by path; a path not held fails to open.
extern std::map<std::string, FakeIfoFile> fakeIfoFiles;
// How many handles are open now.
extern int fakeOpenHandles;

// The table of the fake functions.
const IfoFunctions &fakeIfoFunctions();

// A cell of `seconds` from position `start` to `start` + `span`.
inline FakeCell fakeCell(uint32_t start, uint32_t span, int seconds = 2)
{
    return {start, start + span, seconds};
}
