// The text rules of DVD rows: playing times, captions, stream codes and the
// frame size read from the IFO functions' descriptions.
#pragma once

#include "dvd/rududiv/rududiv.h"

#include <QString>
#include <cstdint>

// hours × 3600 + minutes × 60 + seconds of an IFO time.
int32_t playSeconds(const ifoTime &time);

// "01" to "09", then "10", "11", ...: the decimal text of `number` with a
// "0" in front when it is below 10.
QString twoDigits(int number);

// The stream code of a stream description: the (up to) four characters
// just before its first ")" ("English AC3 2ch 48kHz (0x80)" gives "0x80");
// "0" when the description holds no ")".
QString trackCode(const QString &description);

// The frame size of a video description: its second blank-separated word
// ("MPEG-2 720x576 PAL 4:3" gives "720x576"); empty when no blank follows
// that word.
QString frameSizeWord(const QString &description);

// Captions of DVD rows: "Title_" + twoDigits(position) for a title row at
// `position` in the whole list (from 1), "  Chapter_" + twoDigits(cell + 1)
// (two leading blanks) for the chapter row of cell `cell` (from 0).
QString titleCaption(int position);
QString chapterCaption(int cell);

// The caption without its leading blanks: the base of a DVD job's output
// file name ("  Chapter_02" gives "Chapter_02").
QString dvdOutputCaption(const QString &caption);

// What the information boxes of Add DVD and Add IFO say.
inline constexpr const char *cantFindDvdMessage = "Can't find DVD disc.";
inline constexpr const char *invalidIfoMessage =
    "The selected IFO File is invalid, please choose another one.";
