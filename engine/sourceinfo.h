// The source record of one task-list row: what the job builders, the size
// estimate and the preview read about the row's source.
#pragma once

#include <QString>
#include <cstdint>

struct Toriginalinfo {
    QString sourcePath;   // full path of the media file (empty for DVD rows)
    QString frameSize;    // "320x240"
    QString durationText; // "hh:mm:ss", may be empty
    QString videoRate;    // source video bit rate in kb/s, decimal digits
    QString audioRate;    // source audio bit rate in kb/s, decimal digits
};

// What a DVD row converts: the chosen streams, the run of sectors and the
// title set's IFO file. A DVD job's input reference is made from it.
struct TConvertInfo {
    QString audioCode = QStringLiteral("0");    // "0x80"; "0": the first stream (or none)
    QString subtitleCode = QStringLiteral("0"); // "0x20"; "0": no subtitle
    int32_t startPos = 0;                       // first sector of the run
    int32_t endPos = 0;                         // last sector of the run
    QString ifoPath;                            // full path of the title set's IFO file
};
