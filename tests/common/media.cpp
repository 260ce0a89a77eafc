/*
 * Makes and inspects media for tests by running ffmpeg and ffprobe as child processes. Each of
 * them goes through run, which reports success only for a normal exit with code 0. makeClip builds
 * lavfi inputs from a ClipRecipe. ffprobe and firstStream pick streams out of the JSON, and
 * pictureBars decodes one grey frame to measure its dark edges.
 */
#include "common/media.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
bool run(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return false;
    // Closing stdin gives the child end of input at once, so it cannot block waiting to read.
    process.closeWriteChannel();
    // A child still running after five minutes is killed and reaped, and the run counts as a
    // failure.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

bool runFfmpeg(const QStringList &args, QString *errors)
{
    QByteArray err;
    const bool ok = run(QStringLiteral("ffmpeg"),
                        QStringList{"-hide_banner", "-nostdin", "-y", "-v", "error"} + args, nullptr,
                        &err);
    if (errors)
        *errors = QString::fromLocal8Bit(err);
    return ok;
}

bool makeClip(const QString &path, const ClipRecipe &recipe)
{
    QStringList args;
    const QString seconds = QString::number(recipe.seconds);
    // A picture source that already has options gets the rest after ':', and one without gets them
    // after '='. For example, the default "testsrc2" becomes
    // "testsrc2=size=320x240:rate=25:duration=2".
    if (!recipe.size.isEmpty())
        args << "-f"
             << "lavfi"
             << "-i"
             << recipe.picture +
                    (recipe.picture.contains(QLatin1Char('=')) ? QStringLiteral(":")
                                                             : QStringLiteral("=")) +
                    QStringLiteral("size=%1:rate=%2:duration=%3")
                        .arg(recipe.size)
                        .arg(recipe.rate)
                        .arg(seconds);
    if (recipe.audio)
        args << "-f" << "lavfi" << "-i"
             << QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(recipe.sampleRate).arg(seconds);
    if (recipe.audio)
        args << "-ac" << QString::number(recipe.channels);
    args << recipe.codecArgs << path;
    return runFfmpeg(args);
}

QJsonObject ffprobe(const QString &path)
{
    QByteArray out;
    if (!run(QStringLiteral("ffprobe"),
             {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path}, &out,
             nullptr))
        return {};
    return QJsonDocument::fromJson(out).object();
}

QJsonObject firstStream(const QJsonObject &probe, const QString &type)
{
    for (const QJsonValue &stream : probe.value(QStringLiteral("streams")).toArray())
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return stream.toObject();
    return {};
}

PictureBars pictureBars(const QString &path, double seconds)
{
    PictureBars bars;
    const QJsonObject video = firstStream(ffprobe(path), QStringLiteral("video"));
    const int width = video.value(QStringLiteral("width")).toInt();
    const int height = video.value(QStringLiteral("height")).toInt();
    QByteArray frame;
    // The -ss before -i seeks in the input. The frame comes back as 8-bit grey, one byte per
    // pixel, row by row. Fewer than width × height bytes counts as a failure and leaves every
    // field at -1.
    if (width <= 0 || height <= 0 ||
        !run(QStringLiteral("ffmpeg"),
             {"-v", "error", "-nostdin", "-ss", QString::number(seconds), "-i", path, "-frames:v",
              "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
             &frame, nullptr) ||
        frame.size() < qsizetype(width) * height)
        return bars;
    const auto luma = [&](int x, int y) {
        return static_cast<unsigned char>(frame[y * width + x]);
    };
    const auto darkColumn = [&](int x) {
        long sum = 0;
        for (int y = 0; y < height; ++y)
            sum += luma(x, y);
        // Dark means an average luma below 40; for a height of 240, the column's sum must stay
        // under 9600.
        return sum < 40L * height;
    };
    const auto darkRow = [&](int y) {
        long sum = 0;
        for (int x = 0; x < width; ++x)
            sum += luma(x, y);
        return sum < 40L * width;
    };
    bars.width = width;
    bars.height = height;
    bars.left = bars.right = bars.top = bars.bottom = 0;
    // Each edge is counted inward on its own, so an all-dark picture gives left and right both
    // equal to width.
    while (bars.left < width && darkColumn(bars.left))
        ++bars.left;
    while (bars.right < width && darkColumn(width - 1 - bars.right))
        ++bars.right;
    while (bars.top < height && darkRow(bars.top))
        ++bars.top;
    while (bars.bottom < height && darkRow(height - 1 - bars.bottom))
        ++bars.bottom;
    return bars;
}

bool decodesCleanly(const QString &path, QString *errors)
{
    QString err;
    const bool ok = runFfmpeg({"-i", path, "-f", "null", "-"}, &err);
    if (errors)
        *errors = err;
    // Exit code 0 is not enough: any message printed at the error level also makes the decode
    // fail.
    return ok && err.trimmed().isEmpty();
}

QString programFile(const QString &name)
{
    // The name is appended with no separator, so PROGRAM_DIR has to end with one.
    return QStringLiteral(PROGRAM_DIR) + name;
}
