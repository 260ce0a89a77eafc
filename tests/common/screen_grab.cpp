// A test tool: grabs the whole screen of the X display it runs on into
// OUTDIR/shot.png, anew every quarter second, until OUTDIR/done appears or
// 40 seconds have passed. It runs beside the program under Xvfb, so that a
// test sees what the program shows.
//
//   screen_grab OUTDIR
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QByteArray partial = QFile::encodeName(out.filePath(QStringLiteral("shot.partial.png")));
    const QByteArray shot = QFile::encodeName(out.filePath(QStringLiteral("shot.png")));
    QElapsedTimer clock;
    clock.start();
    while (!out.exists(QStringLiteral("done")) && clock.elapsed() < 40000) {
        QScreen *screen = QGuiApplication::primaryScreen();
        // Written aside and renamed, so that a reader never meets half a file.
        if (screen && screen->grabWindow(0).save(QString::fromLocal8Bit(partial), "PNG"))
            std::rename(partial.constData(), shot.constData());
        QThread::msleep(250);
    }
    return 0;
}
