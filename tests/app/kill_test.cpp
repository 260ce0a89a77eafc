// The window program killed by SIGKILL: no encoder program it started
// outlives it. The program runs offscreen as a child of the test, from a
// program folder of the test's own.
#include "app/scratch_program.h"
#include "common/fake_encoder.h"
#include "common/files.h"
#include "common/media.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Killed while the real encoder program describes a file named at the start
// (made to wait for ever on a named pipe): the encoder program ends with the
// window within two seconds.
TEST(KilledWindow, KillNineDuringAProbeLeavesNoEncoder)
{
    if (placeholderEncoder(programFile(QString())))
        GTEST_SKIP() << "the program folder holds the placeholder encoder";
    adoptOrphans();
    ScopedConfigHome home;
    ScratchProgram program;
    ASSERT_TRUE(program.copied);
    // The window program finds its folder where its file really lies.
    const QString window = program.folder() + QStringLiteral("clipforge");
    QFile::remove(window);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_DIR "clipforge"), window));
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("never written"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(program.encoderWaitingOn(pipe));
    const QString source = dir.filePath(QStringLiteral("a.avi"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(window, {source});
    ASSERT_TRUE(run.waitForStarted());
    for (QDeadlineTimer deadline(20000);
         !deadline.hasExpired() && processesMentioning(pipe).isEmpty(); QThread::msleep(20)) {
    }
    const QList<pid_t> encoders = processesMentioning(pipe);
    ASSERT_EQ(encoders.size(), 1) << run.readAll().toStdString();
    EXPECT_EQ(encoders, childrenOf(static_cast<pid_t>(run.processId())));
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_TRUE(allEnded(encoders, 2000));
}
