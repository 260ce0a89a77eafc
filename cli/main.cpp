// clipforge-cli: converts media files with an output profile from the
// command line, over the same core as the window (probe, builders, runner,
// batch step). It finds "register.dat" and "profiles.pop" beside its real
// executable, wherever a link to it lies.
#include "cli/convert.h"
#include "cli/dvd.h"
#include "cli/options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe that hands a stop signal to the event loop.
int signalPipe = -1;

void onStopSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &number, 1);
}

// Ctrl+C (SIGINT), SIGTERM and SIGHUP reach `conversion` as an interrupt
// through the event loop. The encoder runs in a process group of its own,
// so a terminal's Ctrl+C reaches this program alone, and the conversion
// asks the encoder to stop. Returns the number of the first stop signal
// through `first`. A closed output pipe does not end the program, so that
// no encoder is left behind.
bool catchStopSignals(CliConversion &conversion, int &first, QObject *owner)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    signalPipe = ends[1];
    auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [&conversion, &first, ends] {
        unsigned char number = 0;
        while (::read(ends[0], &number, 1) == 1) {
            if (first == 0)
                first = number;
            conversion.interrupt();
        }
    });
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const CliParse parse = parseCliArguments(QCoreApplication::arguments().mid(1));
    if (!parse.ok()) {
        err << "clipforge-cli: " << parse.error << "\n" << cliUsage();
        return exitUsage;
    }
    const CliOptions &options = parse.options;
    if (options.mode == CliOptions::Mode::Help) {
        out << cliUsage();
        return exitConverted;
    }
    if (options.mode == CliOptions::Mode::ListProfiles) {
        out << profileListText();
        return exitConverted;
    }

    // The program folder: where the executable really lies (the path the
    // kernel gives for it has every link resolved).
    const QString programFolder =
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QLatin1Char('/');
    // A first start's choices: the designed boxes and the profile's
    // defaults; the window's quality memory is neither read nor written.
    const bool dvd =
        options.mode == CliOptions::Mode::DvdList || options.mode == CliOptions::Mode::DvdConvert;
    ProfileQuality quality = loadProfileQuality(options.profile, programFolder, IniFile(),
                                                dvd ? RunMode::Dvd : RunMode::File);
    if (!quality.error.isEmpty()) {
        err << "clipforge-cli: " << quality.error << "\n";
        return exitFailed;
    }
    if (options.mode == CliOptions::Mode::ProfileHelp) {
        out << cliUsage() << "\n" << profileItemsText(quality);
        return exitConverted;
    }
    const QString choiceError = applyCliChoices(quality, options);
    if (!choiceError.isEmpty()) {
        err << "clipforge-cli: " << choiceError << "\n" << cliUsage();
        return exitUsage;
    }

    DvdSource source;
    TaskRows rows;
    if (dvd) {
        source.titleMode = !options.chapters;
        const QString message = loadDvdPath(source, rows, options.dvd, quality.choices());
        if (!message.isEmpty()) {
            err << message << "\n";
            return exitFailed;
        }
        if (rows.isEmpty()) {
            err << "clipforge-cli: " << options.dvd
                << ": the DVD lists no title or chapter to convert\n";
            return exitFailed;
        }
        if (options.mode == CliOptions::Mode::DvdList) {
            out << dvdListText(source, rows);
            return exitConverted;
        }
        const QString rowError = chooseDvdRows(source, rows, options);
        if (!rowError.isEmpty()) {
            err << "clipforge-cli: " << rowError << "\n" << cliUsage();
            return exitUsage;
        }
    }

    // A relative output folder is the caller's, as on any command line
    // (the window's own rule takes it from the home folder).
    QString outputFolder = options.output;
    if (QDir::isRelativePath(outputFolder) && outputFolder != QLatin1String("~") &&
        !outputFolder.startsWith(QLatin1String("~/")))
        outputFolder = QDir::current().absoluteFilePath(outputFolder);
    CliConversion conversion(programFolder, quality, outputFolder, out, err,
                             ::isatty(STDOUT_FILENO) == 1);
    int signal = 0;
    catchStopSignals(conversion, signal, &application);
    const int status = dvd ? conversion.runDvd(rows) : conversion.run(options.files);
    if (status == exitInterrupted && signal != 0)
        return 128 + signal;
    return status;
}
