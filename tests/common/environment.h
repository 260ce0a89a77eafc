// What every test program sets up before Qt starts: a scratch configuration
// home and a scratch state home (no test reads or writes the user's own
// settings or job logs) and a private runtime folder when the session has
// none.
#pragma once

#include <QFile>
#include <QTemporaryDir>

class TestEnvironment
{
public:
    TestEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qputenv("XDG_STATE_HOME", state_.path().toLocal8Bit());
        // CI shells often have no session; Qt wants a private runtime folder.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner |
                                                       QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        }
    }

private:
    QTemporaryDir config_;
    QTemporaryDir state_;
    QTemporaryDir runtime_;
};
