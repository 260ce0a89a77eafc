// What clipforge-cli adds to a batch of short jobs: the wall time of
// clipforge-cli converting N short clips, against running the encoder
// program directly with the same command lines, one after the other. The
// command lines are made by the command line's own steps (probe, job
// builder), so both sides run exactly the same encoder work:
//  - the N probes and the N jobs that clipforge-cli runs (its own cost is
//    what remains: its start, the profile load, the runner, the output);
//  - the N jobs alone (what a user running the encoder by hand would run).
// Runs alternate; the fastest run of each side is the figure (on a shared
// machine the other processes only ever add time), the medians are printed
// beside it.
//
//   build/bench/bench_cli [clips=20] [runs=7]
#include "cli/convert.h"
#include "engine/process.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

constexpr int profile = 27; // iPod 320x240, MPEG-4 Visual and AAC

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool makeClip(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner",
                                            "-nostdin",
                                            "-y",
                                            "-v",
                                            "error",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "testsrc2=size=320x240:rate=25:duration=1",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "sine=frequency=440:sample_rate=44100:duration=1",
                                            "-c:v",
                                            "mpeg4",
                                            "-c:a",
                                            "libmp3lame",
                                            "-ac",
                                            "2",
                                            path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// Runs the encoder program with `arguments` in the program folder, reading
// all it prints, and waits for its end.
void runEncoder(const QString &programFolder, const QStringList &arguments)
{
    ChildProcess child =
        startChild(programFolder + QStringLiteral("register.dat"), arguments, programFolder);
    QString said;
    QObject context;
    readOutput(child, 4096, said, &context, [&said] { said.clear(); });
    waitForChildEnd(child.pid);
    releaseChild(child);
}

// The probe and job argument vectors clipforge-cli runs for `files` into
// `outputFolder`.
struct Plan {
    QList<QStringList> probes;
    QList<QStringList> jobs;
};

Plan planFor(const QString &programFolder, const ProfileQuality &quality, const QStringList &files,
             const QString &outputFolder)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QTextStream quiet(&sink);
    CliConversion conversion(programFolder, quality, outputFolder, quiet, quiet, false);
    conversion.prepareOutputFolder();
    conversion.probeFiles(files);
    Plan plan;
    for (int row = 0; row < conversion.rows().count(); ++row) {
        plan.probes << QStringList{"-i", conversion.rows().at(row).source.sourcePath};
        plan.jobs << encoderArguments(conversion.jobFor(row).record);
    }
    return plan;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int clips = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    const QString programFolder = QStringLiteral(PROGRAM_DIR);

    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < clips; ++i) {
        const QString path =
            dir.filePath(QStringLiteral("clip%1.avi").arg(i, 2, 10, QLatin1Char('0')));
        if (!makeClip(path)) {
            std::fprintf(stderr, "cannot make the clips with ffmpeg\n");
            return 1;
        }
        files << path;
    }
    const ProfileQuality quality =
        loadProfileQuality(profile, programFolder, IniFile(), RunMode::File);
    if (!quality.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(quality.error));
        return 1;
    }

    std::vector<double> cliTimes, directTimes, jobTimes;
    for (int run = 0; run <= runs; ++run) {
        // The same command lines, each run into folders of its own.
        const QString directOut = dir.filePath(QStringLiteral("direct%1").arg(run));
        const Plan plan = planFor(programFolder, quality, files, directOut);
        if (plan.jobs.size() != clips) {
            std::fprintf(stderr, "the encoder read %lld of %d clips\n",
                         static_cast<long long>(plan.jobs.size()), clips);
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < clips; ++i) {
            runEncoder(programFolder, plan.probes[i]);
            runEncoder(programFolder, plan.jobs[i]);
        }
        const double direct = clock.nsecsElapsed() / 1e9;

        QDir(directOut).removeRecursively();
        QDir().mkpath(directOut);
        clock.restart();
        for (const QStringList &job : plan.jobs)
            runEncoder(programFolder, job);
        const double jobsOnly = clock.nsecsElapsed() / 1e9;

        QProcess cli;
        cli.setProcessChannelMode(QProcess::MergedChannels);
        clock.restart();
        cli.start(programFolder + QStringLiteral("clipforge-cli"),
                  QStringList{"--profile", QString::number(profile), "--output",
                              dir.filePath(QStringLiteral("cli%1").arg(run))} +
                      files);
        cli.waitForFinished(-1);
        const double viaCli = clock.nsecsElapsed() / 1e9;
        if (cli.exitCode() != 0) {
            std::fprintf(stderr, "clipforge-cli failed:\n%s\n", cli.readAll().constData());
            return 1;
        }
        if (run == 0)
            continue; // a warm-up of the file cache and the loaders
        std::printf("  run %d: clipforge-cli %.3f s, probes and jobs %.3f s, jobs %.3f s\n", run,
                    viaCli, direct, jobsOnly);
        std::fflush(stdout);
        directTimes.push_back(direct);
        jobTimes.push_back(jobsOnly);
        cliTimes.push_back(viaCli);
    }

    const auto fastest = [](const std::vector<double> &v) {
        return *std::min_element(v.begin(), v.end());
    };
    const double cli = fastest(cliTimes);
    const double direct = fastest(directTimes);
    const double jobs = fastest(jobTimes);
    std::printf("clipforge-cli on %d clips of 1 s (profile %d), fastest of %d runs (median)\n",
                clips, profile, runs);
    std::printf("  clipforge-cli:                   %7.3f s (%.3f s)\n", cli, median(cliTimes));
    std::printf("  the same %d probes and %d jobs:  %7.3f s (%.3f s)  clipforge-cli %.3f x "
                "(%.3f x), goal at most 1.03\n",
                clips, clips, direct, median(directTimes), cli / direct,
                median(cliTimes) / median(directTimes));
    std::printf("  the same %d jobs alone:          %7.3f s (%.3f s)  clipforge-cli %.3f x "
                "(%.3f x)\n",
                clips, jobs, median(jobTimes), cli / jobs, median(cliTimes) / median(jobTimes));
    return 0;
}
