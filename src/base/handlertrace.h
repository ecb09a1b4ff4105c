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
#include <exception>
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

// Reports an exception that came out of code no wrapper held (a start-up
// that failed): logged and shown as the exception part of HandlerTrace does
// it; one outside the standard family is reported as an unknown exception.
void reportEscapedException(std::exception_ptr failure);

// The logging half of the same, for a caller that shows the boxes later (the
// guard over every event): the text of the error box and, when a log could
// not be written, the text of that failure (else empty).
struct EscapedReport {
    QString box;
    QString logFailure;
};
EscapedReport logEscapedException(std::exception_ptr failure);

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
// With the rule First, only the first failure shows a box (if the scope
// around it lets that one through) and every later one is only logged: one
// run of recompute steps over a cell that does not read gives one box, not
// one per step that reads the cell.
class FailureBoxesOnce {
public:
    enum class Rule { SameText, First };
    explicit FailureBoxesOnce(Rule rule = Rule::SameText);
    ~FailureBoxesOnce();
    FailureBoxesOnce(const FailureBoxesOnce &) = delete;
    FailureBoxesOnce &operator=(const FailureBoxesOnce &) = delete;

    // Shows `text` in an error box unless the scopes in force keep it back.
    static void show(const QString &text);
    // The same, past the scopes of the rule First: a failure to write the
    // logs is shown even when the failure it logged was the one shown.
    static void showPastFirst(const QString &text);

private:
    static void show(const QString &text, bool firstRules);
    Rule rule_;
    FailureBoxesOnce *outer_;
    QStringList shown_;
    int left_ = 0;
};
