// The source record of one task-list row: what the job builders, the size
// estimate and the preview read about the row's source.
#pragma once

#include <QString>

struct Toriginalinfo {
    QString sourcePath;   // full path of the media file (empty for DVD rows)
    QString frameSize;    // "320x240"
    QString durationText; // "hh:mm:ss", may be empty
    QString videoRate;    // source video bit rate in kb/s, decimal digits
    QString audioRate;    // source audio bit rate in kb/s, decimal digits
};
