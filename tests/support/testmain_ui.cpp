// Test entry for widget tests: offscreen unless the caller chose a platform,
// with the program's own guard over every event.
#include <gtest/gtest.h>

#include "base/prompter.h"
#include "base/ui/guardedapplication.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
