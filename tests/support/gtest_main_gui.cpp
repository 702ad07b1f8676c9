// Test entry for forms tests: a widgets application on the offscreen platform.

#include "platform/os/system_info.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ReadTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
