#include "base/handlertrace.h"

#include "base/applogs.h"
#include "base/fqexception.h"
#include "base/prompter.h"
#include "base/settingsini.h"

#include <QSet>
#include <QVarLengthArray>
#include <new>

namespace {

FailureBoxesOnce *&innermostScope() {
    static FailureBoxesOnce *scope = nullptr;
    return scope;
}

QSet<QString> &paintTimeErrors() {
    static QSet<QString> seen;
    return seen;
}

void trace(const QString &label) {
    if (settingsIni().readBool(Key::CollectLog))
        appLogs().appendApplog(appLogs().traceLine(label));
}

// Both log entries and both files. A log that cannot be written is reported
// after the error itself, so neither failure goes unseen.
QString logException(const FqException &e) {
    AppLogs &logs = appLogs();
    logs.appendErrorlog(logs.errorEntry(e.className(), e.message()));
    QString failure;
    try {
        logs.saveErrorlog();
    } catch (const FqException &saveError) {
        failure = saveError.message();
    }
    logs.appendApplog(QStringLiteral("ERROR - ") + logs.errorEntry(e.className(), e.message()));
    try {
        logs.saveApplog();
    } catch (const FqException &saveError) {
        if (failure.isEmpty())
            failure = saveError.message();
    }
    return failure;
}

// The body, with any other exception of the standard family (std::bad_alloc
// from a file that would not fit in memory) turned into one of ours: it is
// reported like any failure instead of ending the program without a word.
void runReported(const std::function<void()> &body) {
    try {
        body();
    } catch (const FqException &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw FqException(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"));
    } catch (const std::exception &e) {
        throw FqException(QString::fromLocal8Bit(e.what()), QStringLiteral("Exception"));
    }
}

QString boxText(const FqException &e) {
    return e.className() + QStringLiteral(": ") + e.message();
}

void showBox(const FqException &e) {
    FailureBoxesOnce::show(boxText(e));
}

} // namespace

bool HandlerTrace(const QString &label, const std::function<void()> &body, TraceForm form) {
    switch (form) {
    case TraceForm::None:
        body();
        return true;
    case TraceForm::TraceOnly:
        trace(label);
        body();
        return true;
    case TraceForm::BoxOnly:
        try {
            runReported(body);
            return true;
        } catch (const FqException &e) {
            showBox(e);
            return false;
        }
    case TraceForm::PaintTime:
        try {
            runReported(body);
            return true;
        } catch (const FqException &e) {
            const QString key = label + u'\n' + e.className() + u'\n' + e.message();
            if (!paintTimeErrors().contains(key)) {
                paintTimeErrors().insert(key);
                logException(e);
            }
            return false;
        }
    case TraceForm::Full:
    case TraceForm::ExceptionOnly:
        break;
    }
    try {
        if (form == TraceForm::Full)
            trace(label);
        runReported(body);
        return true;
    } catch (const FqException &e) {
        const QString logFailure = logException(e);
        showBox(e);
        if (!logFailure.isEmpty())
            FailureBoxesOnce::showPastFirst(logFailure);
        return false;
    }
}

EscapedReport logEscapedException(std::exception_ptr failure) {
    try {
        runReported([&] {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &) {
                throw;
            } catch (...) {
                throw FqException(QStringLiteral("An unknown exception"));
            }
        });
    } catch (const FqException &e) {
        return {boxText(e), logException(e)};
    }
    return {};
}

void reportEscapedException(std::exception_ptr failure) {
    const EscapedReport report = logEscapedException(failure);
    FailureBoxesOnce::show(report.box);
    if (!report.logFailure.isEmpty())
        FailureBoxesOnce::showPastFirst(report.logFailure);
}

void resetPaintTimeErrors() {
    paintTimeErrors().clear();
}

FailureBoxesOnce::FailureBoxesOnce(Rule rule) : rule_(rule), outer_(innermostScope()) {
    innermostScope() = this;
}

FailureBoxesOnce::~FailureBoxesOnce() {
    innermostScope() = outer_;
    if (left_ == 0)
        return;
    // A log the disk that caused the failures cannot take stays in memory.
    logException(FqException(
        rule_ == Rule::First
            ? QStringLiteral("%1 further failures of the same run were not shown").arg(left_)
            : QStringLiteral("%1 further failures of the same kind were not shown").arg(left_)));
}

void FailureBoxesOnce::show(const QString &text) {
    show(text, true);
}

void FailureBoxesOnce::showPastFirst(const QString &text) {
    show(text, false);
}

void FailureBoxesOnce::show(const QString &text, bool firstRules) {
    // Scopes of the rule First that have shown nothing yet leave the failure
    // to the scope around them; the innermost scope of the rule SameText has
    // the last word. A First scope counts a box only once it is shown.
    QVarLengthArray<FailureBoxesOnce *, 4> firsts;
    for (FailureBoxesOnce *scope = innermostScope(); scope; scope = scope->outer_) {
        if (scope->rule_ == Rule::First) {
            if (!firstRules)
                continue;
            if (!scope->shown_.isEmpty()) {
                ++scope->left_;
                return;
            }
            firsts.push_back(scope);
            continue;
        }
        if (scope->shown_.contains(text)) {
            ++scope->left_;
            return;
        }
        scope->shown_ << text;
        break;
    }
    for (FailureBoxesOnce *scope : firsts)
        scope->shown_ << text;
    prompter().error(text);
}
