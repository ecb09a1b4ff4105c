/*
 * Delivers every event inside a catch-all: notify() logs the escaped exception, passes its box
 * text to caught(), then to showOnce(), with a second box when the log itself failed. showOnce()
 * keys bursts_ by box text: an invalid timer means the box is due or open, a started one counts
 * the quiet since it closed.
 */
#include "base/ui/guardedapplication.h"

#include <exception>

#include <QScopeGuard>

#include "base/handlertrace.h"
#include "base/ui/scrollpanel.h"

namespace {
// A failure that comes back sooner than this after its box closed belongs to
// the same burst.
constexpr qint64 BurstGapMs = 2000;
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {
    openDialogsAtTheirContentSize(this);
}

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
    // Entries quiet for two seconds or more end their burst, so the same text coming back later
    // opens a new box.
    for (auto it = bursts_.begin(); it != bursts_.end();) {
        if (it->isValid() && it->elapsed() >= BurstGapMs)
            it = bursts_.erase(it);
        else
            ++it;
    }
    if (const auto burst = bursts_.find(text); burst != bursts_.end()) {
        // Only a closed box's timer restarts; while the box is due or open a repeat is just
        // dropped here.
        if (burst->isValid())
            burst->start();
        return;
    }
    bursts_.insert(text, QElapsedTimer());
    QMetaObject::invokeMethod(
        this,
        [this, text, pastFirst] {
            // The quiet starts when the box closes, however it closes.
            const auto closed = qScopeGuard([&] { bursts_[text].start(); });
            if (pastFirst)
                FailureBoxesOnce::showPastFirst(text);
            else
                FailureBoxesOnce::show(text);
        },
        Qt::QueuedConnection);
}
