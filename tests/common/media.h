// Real media for tests: small clips made with ffmpeg's lavfi sources at test
// time, and ffprobe's view of a file.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Runs ffmpeg with `args` (after "-hide_banner -nostdin -y -v error") and
// returns true when it exits 0.
bool runFfmpeg(const QStringList &args, QString *errors = nullptr);

struct ClipRecipe {
    double seconds = 2.0;
    QString size = QStringLiteral("320x240"); // empty: no video stream
    int rate = 25;
    bool audio = true;
    int sampleRate = 44100;
    int channels = 2;
    // Codec options placed before the output name, such as
    // {"-c:v", "mpeg4", "-c:a", "libmp3lame"}; empty: the container's defaults.
    QStringList codecArgs;
    // The lavfi picture source, with its own options when it has any
    // ("color=c=0xb0b0b0" for a flat grey picture).
    QString picture = QStringLiteral("testsrc2");
};

// Makes a clip (the recipe's picture, a sine tone) at `path`; true on success.
bool makeClip(const QString &path, const ClipRecipe &recipe = {});

// ffprobe's JSON (-show_format -show_streams) for `path`; empty on failure.
QJsonObject ffprobe(const QString &path);
// The first stream of `type` ("video" or "audio") in ffprobe's JSON; empty when none.
QJsonObject firstStream(const QJsonObject &probe, const QString &type);

// The black bars of a decoded picture: how many columns (rows) from each
// edge are dark (an average luma below 40 of 255), in the frame decoded at
// `seconds` into the file; all -1 when no frame could be decoded.
struct PictureBars {
    int width = -1, height = -1;
    int left = -1, right = -1, top = -1, bottom = -1;
};
PictureBars pictureBars(const QString &path, double seconds = 0.5);

// True when ffmpeg decodes the whole file without an error message.
bool decodesCleanly(const QString &path, QString *errors = nullptr);

// A file in the program folder (build/bin/).
QString programFile(const QString &name);
