#include "base/ui/guardedapplication.h"

#include <exception>

#include "base/handlertrace.h"

namespace {
// A failure that comes back sooner than this after its box closed belongs to
// the same burst.
constexpr qint64 BurstGapMs = 2000;
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const EscapedReport report = logEscapedException(std::current_exception());
        caught(report.box);
        showOnce(report.box, false);
        if (!report.logFailure.isEmpty())
            showOnce(report.logFailure, true);
        return false;
    }
}

void GuardedApplication::caught(const QString &) {}

void GuardedApplication::showOnce(const QString &text, bool pastFirst) {
    for (auto it = bursts_.begin(); it != bursts_.end();) {
        if (!it->boxOpen && it->quiet.elapsed() >= BurstGapMs)
            it = bursts_.erase(it);
        else
            ++it;
    }
    Burst &burst = bursts_[text];
    const bool partOfBurst = burst.boxOpen || burst.quiet.isValid();
    burst.quiet.start();
    if (partOfBurst)
        return;
    burst.boxOpen = true;
    QMetaObject::invokeMethod(
        this,
        [this, text, pastFirst] {
            struct Closed {
                GuardedApplication *app;
                const QString &text;
                ~Closed() {
                    Burst &burst = app->bursts_[text];
                    burst.boxOpen = false;
                    burst.quiet.start();
                }
            } closed{this, text};
            if (pastFirst)
                FailureBoxesOnce::showPastFirst(text);
            else
                FailureBoxesOnce::show(text);
        },
        Qt::QueuedConnection);
}
