#include "base/ui/guardedapplication.h"

#include <exception>

#include "base/handlertrace.h"

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportEscapedException(QStringLiteral("Application.notify"), std::current_exception());
        return false;
    }
}
