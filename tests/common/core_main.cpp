// The main of the core test programs: a QCoreApplication (no widget, no
// window system), the "C" numeric locale and a scratch settings folder.
#include "common/environment.h"

#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
