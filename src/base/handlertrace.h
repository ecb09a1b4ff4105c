#pragma once
// The wrapper every command handler runs in. It writes the handler's trace
// line to the application log (while the setting CollectLog is on) and turns
// an exception of the program's own family (FqException) into an entry in
// both logs, rewrites "error.log" and "app_error.log", and shows an error box
// "<class name>: <message>". Any other std::exception is reported the same
// way (std::bad_alloc as "EOutOfMemory: Out of memory"). The handler's
// caller then goes on.
#include <QString>
#include <QStringList>
#include <functional>

enum class TraceForm {
    Full,          // trace line and exception part
    ExceptionOnly, // exception part only (change handlers, export callbacks)
    TraceOnly,     // trace line only; an exception passes to the caller
    BoxOnly,       // error box only, nothing logged (openers of the shared ini files)
    None,          // the body alone
    // Paint-time handlers (cell formatting) run at every repaint: an exception
    // is logged once per distinct label, class and message and shows no box,
    // so a bad cell cannot flood the screen with modal boxes.
    PaintTime,
};

// Runs `body` under the trace label `label` ("mainfrm.openfilebtnClick").
// Returns true when the body ended without an exception.
bool HandlerTrace(const QString &label, const std::function<void()> &body,
                  TraceForm form = TraceForm::Full);

// The trace label of a main window handler: "mainfrm.<handler>".
inline QString mainfrmLabel(const char *handler) {
    return QStringLiteral("mainfrm.") + QLatin1String(handler);
}

// Forgets which paint-time errors have been logged (a new run; tests).
void resetPaintTimeErrors();

// While one lives, a failure whose box was already shown (same text) is only
// logged: one cause at start-up (a full disk, a settings file that cannot be
// written) gives one box instead of one per write. When it ends, the number
// of boxes left out goes to the logs. Scopes nest; the innermost counts.
class FailureBoxesOnce {
public:
    FailureBoxesOnce();
    ~FailureBoxesOnce();
    FailureBoxesOnce(const FailureBoxesOnce &) = delete;
    FailureBoxesOnce &operator=(const FailureBoxesOnce &) = delete;

    // Shows `text` in an error box unless this scope has shown it already.
    static void show(const QString &text);

private:
    FailureBoxesOnce *outer_;
    QStringList shown_;
    int left_ = 0;
};
