// The DVD job: the input reference of a DVD row and the job record of a
// row, filled from the user's choices, the row and the output folder.
#pragma once

#include "engine/filejob.h"
#include "engine/options.h"
#include "sources/taskrows.h"

#include <QString>

// The reference "vts://TT*START*END*AUDIO*SUB*/ROOT" of a row, made by the
// DVD reading library's writer: TT the title set (characters 5 and 6 of the
// IFO file's name), START and END the row's run of positions, AUDIO and SUB
// its stream codes, ROOT the path before the IFO file's folder "video_ts"
// (any letter case). An IFO file that lies in no folder named "video_ts"
// (files copied into a folder of another name, or a disc whose VIDEO_TS is
// the mount point's top) gets its own folder as ROOT, which the reading
// library opens as well, so that its rows convert and play too.
QString vtsReference(const TConvertInfo &info);

// Fills the job record for the DVD row `row` as a file job is filled (see
// fillFileJob): the output folder (created when missing), the row's
// reference as input, the output name from the row's caption without its
// leading blanks and the profile's extension ("Title_03.mp4",
// "Chapter_02.mp4", then "_1", "_2", ... for names in use), and the option
// slots. Not ready when the output folder text is empty.
FileJob fillDvdJob(const QualityChoices &choices, const TaskRow &row,
                   const QString &outputFolderText, const intputrec &record);
