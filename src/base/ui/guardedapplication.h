#pragma once
// The application object of the program and of its widget tests. Every event
// the application delivers passes through it: an exception that a handler
// let out (one without a wrapper of its own) is logged and shown as the
// handler wrapper does, and the program goes on, rather than ending with the
// user's unsaved records.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
