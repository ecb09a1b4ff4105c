// Test entry for widget tests: offscreen unless the caller chose a platform,
// with the program's own guard over every event. An exception that reaches
// the guard fails the running test unless the test expects one, and so does
// a window a test leaves open for the tests after it.
#include <QApplication>
#include <QWidget>
#include <clocale>
#include <gtest/gtest.h>

#include "base/ui/guardedapplication.h"
#include "expecthandlerexception.h"
#include "leakwatch.h"

namespace {
class TestApplication : public GuardedApplication {
public:
    using GuardedApplication::GuardedApplication;

protected:
    void caught(const QString &boxText) override { noteHandlerException(boxText); }
};

// Closes the windows still shown: a modal one would take every later
// test's clicks, another the focus.
QStringList closeWindowsLeftOpen() {
    QStringList left;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        left << QStringLiteral("a %1 \"%2\" open%3")
                    .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(),
                         w->isModal() ? QStringLiteral(" (modal)") : QString());
        w->close();
        w->hide(); // one that refuses to close
    }
    return left;
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // as the program does at its start
    ::testing::InitGoogleTest(&argc, argv);
    watchForLeaks(closeWindowsLeftOpen);
    return RUN_ALL_TESTS();
}
