#pragma once
// The application object of the program and of its widget tests. Every event
// the application delivers passes through it: an exception that a handler
// let out (one without a wrapper of its own) is logged and shown as the
// handler wrapper does, and the program goes on, rather than ending with the
// user's unsaved records.
//
// The failure is logged at once; its box opens once the event is done (a
// queued call), never inside it: a modal box inside a paint event, or inside
// the half-unwound handler of a click, runs a nested event loop where none
// may run. A burst of the same failure gives one box: while its box is due
// or open, and until the failure has been quiet for a moment after the box
// closed (a paint that fails again as the box uncovers the window), the same
// failure is only logged.
//
// Every dialog it shows opens at the size of its content (openingSize()).
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

protected:
    // Each exception the guard caught, as its box reads, at once (before the
    // box is shown or left out). The widget tests fail the running test here.
    virtual void caught(const QString &boxText);

private:
    void showOnce(const QString &text, bool pastFirst);
    // Per failure in a burst: the time since its box closed or it last came
    // back after that; not yet started while its box is due or on screen.
    QHash<QString, QElapsedTimer> bursts_;
};
