// The file task list's rules: the add dialog's filters, the folder scan, the
// probe of an added file and the rates filled in after it.
#pragma once

#include "engine/jobrecord.h"
#include "engine/sourceinfo.h"
#include "sources/gettime.h"

#include <QString>
#include <QStringList>
#include <optional>

// The filters of the add-files dialog as Qt name filters, the first one
// ("All Support Format") the default: the twelve of the file converter,
// then "Audio Files" (mp3, wav, ogg, flac, m4a, aac, wma, amr), so that the
// audio editions can pick audio sources. Each keeps its label and patterns.
QStringList addFilesFilters();

// The folder scan takes entries whose extension (from the last dot, any
// letter case) is one of ".avi", ".mpg", ".vob", ".mpeg", ".3gp", ".mp4",
// ".flv", ".rm", ".m4v", ".rmvb", ".wmv", ".asf", ".qt", ".asx".
bool isFolderScanEntry(const QString &entryName);

// Fills missing values in this order: a missing video rate becomes the
// total (when the audio rate is missing too) or total - audio; a missing
// audio rate becomes total - video; an audio rate of exactly "0" becomes
// "128"; a missing frame size "320x240". A rate that cannot be subtracted
// (not a whole number, see parseWholeNumber) leaves the missing one empty.
void fillMissingRates(ProbeValues &values);

// The source record of a file row from the filled probe values: video and
// audio rates rewritten as decimal whole numbers, or "768" and "128" when
// they are not whole numbers.
Toriginalinfo sourceRecordFor(const QString &path, const ProbeValues &values);

// Adding one file: probes `path` with the encoder program of `job` (its
// `encoderPath`, in its `workDir`), waits for the probe, and returns the
// file's source record from the filled values. Only a regular file (or a
// link to one) is probed: a named pipe or a device could keep the encoder
// waiting for ever. Nothing when the path is no regular file, or the probe
// found no whole-number total bit rate; then `whyLeftOut`, when given,
// receives why: leftOutReason(path), or "no answer from the encoder program"
// for a probe ended at its time limit, or why the encoder could not start.
std::optional<Toriginalinfo> probeSourceFile(const QString &path, const intputrec &job,
                                             QString *whyLeftOut = nullptr);

// True when `path` is a regular file, or a link that leads to one.
bool isRegularFile(const QString &path);

// Why a file was left out, as the list of left-out files says it: "no such
// file", "a folder", "a named pipe", "a device", "a socket", "empty file",
// "cannot be read", or "not a media file".
QString leftOutReason(const QString &path);

// The reason of a file whose probe was ended at its time limit.
inline constexpr const char *noAnswerReason = "no answer from the encoder program";

// A file an add left out, and why.
struct LeftOutFile {
    QString path;
    QString reason;
};

// The one message after an add that left files out: each file's name and
// why, one per line (the first 20, then how many more).
QString leftOutMessage(const QList<LeftOutFile> &files);
