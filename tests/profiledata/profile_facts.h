// What a profile's options line and extension make: the container and the
// codecs as ffprobe names them, the disc targets' fixed values, and the
// readable table of every selectable profile.
#pragma once

#include "engine/quality.h"

#include <QString>
#include <QStringList>
#include <set>

// Profile n as a first start loads it in file mode, from the "profiles.pop"
// of `programFolder` (ending in "/"), without any remembered choice.
ProfileQuality firstStartProfile(const QString &programFolder, int n);

// The loaded profile makes no video.
inline bool makesNoVideo(const ProfileQuality &p)
{
    return p.videoRates[0] == QLatin1String("*");
}

// The value after the last occurrence of any of `names` in `words`; empty
// when none occurs.
QString lastValue(const QStringList &words, const QStringList &names);

// The disc target of an options line ("pal-vcd" ...), empty when none.
struct DiscTarget {
    QString videoCodec, audioCodec;
    int width = 0, height = 0, sampleRate = 0;
    bool stereo = false; // the target forces two channels
};
bool discTarget(const QString &target, DiscTarget *facts);

// ffprobe's format_name for files of this extension (and -f option).
QString expectedFormatName(const QString &extension, const QString &format);
// ffprobe's codec_name of what an encoder named on the command line writes.
QString decoderName(const QString &encoder);
// The sample rates a codec (in that container) accepts.
std::set<int> acceptedSampleRates(const QString &audioCodec, const QString &formatName,
                                  const QString &format);

// The Markdown table of every selectable profile, from the definition file
// of `programFolder`.
QString profilesTable(const QString &programFolder);
