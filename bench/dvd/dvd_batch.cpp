// A DVD batch through the program against the same encoder command lines run
// directly: clipforge-cli --dvd converting the titles of a DVD (the window's
// DVD source, job builder, runner and batch step), against running
// "register.dat" with the command lines those steps make, one after the
// other (goal: at most 1.02 times as long). Runs alternate (each side going
// first every other run), each into a fresh folder; medians, and the fastest
// run of each side (on a shared machine other work only ever adds time).
//
//   build/bench/bench_dvd_batch [RUNS=8] [PROFILE=27] [DVD_FOLDER]   (default:
//   the tests' fixture of two listed title sets, 10.8 s and 4.2 s)
#include "cli/dvd.h"
#include "common/dvd_fixture.h"
#include "dvd/dvdjob.h"
#include "dvd_bench.h"
#include "engine/quality.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::atoi(argv[1]) : 8;
    const int profile = argc > 2 ? std::atoi(argv[2]) : 27;
    std::string errors;
    const std::string root =
        argc > 3 ? std::string(argv[3]) : sharedDvdFixture(DvdFixtureKind::TwoListedSets, &errors);
    if (root.empty()) {
        std::fprintf(stderr, "no DVD fixture: %s\n", errors.c_str());
        return 1;
    }
    const QString program = QStringLiteral(PROGRAM_DIR);
    const ProfileQuality quality = loadProfileQuality(profile, program, IniFile(), RunMode::Dvd);
    if (!quality.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(quality.error));
        return 1;
    }
    DvdSource source;
    TaskRows rows;
    const QString message =
        loadDvdPath(source, rows, QString::fromStdString(root), quality.choices());
    if (!message.isEmpty() || rows.isEmpty()) {
        std::fprintf(stderr, "cannot load the DVD: %s\n", qPrintable(message));
        return 1;
    }
    intputrec fixed;
    fixed.encoderPath = program + QStringLiteral("register.dat");
    fixed.workDir = program;
    fixed.profileOpts = quality.profileOpts;

    std::vector<double> direct, batch;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir outDirect, outBatch;
        // The command lines of every row, into a folder of their own.
        std::vector<std::vector<std::string>> lines;
        for (int row = 0; row < rows.count(); ++row) {
            const FileJob job =
                fillDvdJob(quality.choices(), rows.at(row), outDirect.path(), fixed);
            std::vector<std::string> line = {job.record.encoderPath.toStdString()};
            for (const QString &word : encoderArguments(job.record))
                line.push_back(QFile::encodeName(word).toStdString());
            lines.push_back(line);
        }
        const auto runDirect = [&] {
            direct.push_back(secondsOf([&] {
                for (const auto &line : lines)
                    failures += !runTool(line, nullptr, {}, "/dev/null");
            }));
        };
        const auto runBatch = [&] {
            batch.push_back(secondsOf([&] {
                failures += !runTool({(program + QStringLiteral("clipforge-cli")).toStdString(),
                                      "--dvd", root, "--profile", std::to_string(profile),
                                      "--output", outBatch.path().toStdString()},
                                     nullptr, {}, "/dev/null");
            }));
        };
        // Each side goes first every other run.
        if (i % 2 == 0) {
            runDirect();
            runBatch();
        } else {
            runBatch();
            runDirect();
        }
    }
    const auto fastest = [](const std::vector<double> &v) {
        return *std::min_element(v.begin(), v.end());
    };
    std::printf("DVD %s: %d rows, profile %d, %d runs per side, alternating%s\n", root.c_str(),
                rows.count(), profile, runs, failures ? " (SOME RUNS FAILED)" : "");
    std::printf("register.dat command lines run directly:  median %7.3f s, fastest %7.3f s\n",
                median(direct), fastest(direct));
    std::printf("clipforge-cli --dvd batch:                 median %7.3f s, fastest %7.3f s\n",
                median(batch), fastest(batch));
    std::printf(
        "ratio program / direct:                    median %7.3f, fastest %7.3f (goal <= 1.02)\n",
        median(batch) / median(direct), fastest(batch) / fastest(direct));
    return failures ? 1 : 0;
}
