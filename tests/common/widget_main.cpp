// The main of the widget test programs: a headless QApplication, the "C"
// numeric locale that libmpv needs, a scratch settings folder, and a desktop
// layer that records instead of opening boxes, browsers or file managers.
#include "common/environment.h"
#include "common/recording_desktop.h"

#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment environment;
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    // Tests may install their own recorder; this one catches everything else.
    RecordingDesktop recorder;
    setDesktop(&recorder);
    const int result = RUN_ALL_TESTS();
    setDesktop(nullptr);
    return result;
}
