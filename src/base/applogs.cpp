/*
 * Keeps the run's two logs in memory and writes them to files in the program folder. startRun
 * empties the application log, reloads the error log from disk and emits reset; each append adds
 * one line and emits one signal; the save calls rewrite the whole file from memory. Timestamps
 * come from a replaceable clock, formatted with the format settings in force.
 */
#include "base/applogs.h"

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/textcodec.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/platform.h"

#include <QFile>

AppLogs::AppLogs(QObject *parent)
    : QObject(parent), clock_([] { return QDateTime::currentDateTime(); }) {}

QStringList readLogLines(const QString &path) {
    const platform::FileRead read = platform::readRegularFile(path, MaxLogFileBytes);
    // A file that cannot be read, or exceeds MaxLogFileBytes, gives no lines rather than an error.
    if (!read.ok())
        return {};
    return textcodec::splitLines(textcodec::decode(read.bytes));
}

void writeLogLines(const QString &path, const QStringList &lines) {
    // The logs are the user's own, as the settings are.
    const QString reason =
        platform::replaceFile(path, textcodec::utf16LeLines(lines), {}, /*shared=*/false);
    if (!reason.isEmpty())
        throw EInOutError(QStringLiteral("Unable to write to %1. %2").arg(path, reason));
}

bool AppLogs::startRun() {
    applog_.clear();
    const QString path = errorLogPath();
    const bool exists = QFile::exists(path);
    // A missing file leaves the error log empty; the return value tells the caller whether the
    // file existed.
    errorlog_ = exists ? readLogLines(path) : QStringList();
    emit reset();
    return exists;
}

void AppLogs::appendApplog(const QString &line) {
    applog_.append(line);
    emit applogAppended(line);
}

void AppLogs::appendErrorlog(const QString &line) {
    errorlog_.append(line);
    emit errorlogAppended(line);
}

QString AppLogs::traceLine(const QString &label) const {
    const QDateTime now = clock_();
    const FormatSettings &f = formatSettings();
    return f.formatDate(now.date()) + u' ' + f.formatTime(now.time()) + QStringLiteral(" > ") +
           label;
}

QString AppLogs::errorEntry(const QString &className, const QString &message) const {
    return formatSettings().formatDateTime(clock_()) + u' ' + className + QStringLiteral(": ") +
           message;
}

void AppLogs::saveErrorlog() const {
    writeLogLines(errorLogPath(), errorlog_);
}

void AppLogs::saveApplog() const {
    writeLogLines(platform::programFile(QLatin1String(AppLogFile)), applog_);
}

QString AppLogs::errorLogPath() {
    return platform::programFile(QLatin1String(ErrorLogFile));
}

void AppLogs::setClock(std::function<QDateTime()> clock) {
    // An empty function falls back to the system clock, so clock_ is never left empty.
    clock_ = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

AppLogs &appLogs() {
    // One shared instance, made on the first call.
    static AppLogs logs;
    return logs;
}
