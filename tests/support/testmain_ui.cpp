// Test entry for widget tests: offscreen unless the caller chose a platform,
// with the program's own guard over every event. An exception that reaches
// the guard fails the running test unless the test expects one.
#include <gtest/gtest.h>

#include "base/ui/guardedapplication.h"
#include "expecthandlerexception.h"

namespace {
class TestApplication : public GuardedApplication {
public:
    using GuardedApplication::GuardedApplication;

protected:
    void caught(const QString &boxText) override { noteHandlerException(boxText); }
};
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
