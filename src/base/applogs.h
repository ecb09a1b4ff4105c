#pragma once
// The application log and the error log of the run. The application log
// starts empty at every start and reaches "app_error.log" only when an
// exception is logged; the error log starts from "error.log" and only grows.
// Both files are written whole, as UTF-16LE with a byte-order mark and CR LF.
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>

class AppLogs : public QObject {
    Q_OBJECT
public:
    static constexpr const char *ErrorLogFile = "error.log";
    static constexpr const char *AppLogFile = "app_error.log";

    explicit AppLogs(QObject *parent = nullptr);

    const QStringList &applog() const { return applog_; }
    const QStringList &errorlog() const { return errorlog_; }

    // Start of a run: empties the application log and loads the error log
    // from "error.log" in the program folder (any byte-order mark, else UTF-8
    // or 8-bit text). Returns whether the file existed.
    bool startRun();

    void appendApplog(const QString &line);
    void appendErrorlog(const QString &line);

    // "<date> <time> > <label>" with the formats in force.
    QString traceLine(const QString &label) const;
    // "<date> <time> <class name>: <message>".
    QString errorEntry(const QString &className, const QString &message) const;

    // Rewrite the files whole; throw EInOutError when the file cannot be written.
    void saveErrorlog() const;
    void saveApplog() const;

    // The full path of "error.log" (for the "Open Error.log file" command).
    static QString errorLogPath();

    // The clock the log lines take their date and time from (tests fix it).
    void setClock(std::function<QDateTime()> clock);

signals:
    void applogAppended(const QString &line);
    void errorlogAppended(const QString &line);
    void reset(); // both logs were replaced by startRun()

private:
    QStringList applog_;
    QStringList errorlog_;
    std::function<QDateTime()> clock_;
};

// The logs of the process.
AppLogs &appLogs();

// A log larger than this is not read (nothing is shown of it).
inline constexpr qint64 MaxLogFileBytes = 256 * 1024 * 1024;

// Reads a log or list file of the program's own kind into lines; none when
// it cannot be read or is no regular file.
QStringList readLogLines(const QString &path);
// Writes lines as UTF-16LE with a byte-order mark, each ended by CR LF.
// Throws EInOutError when the file cannot be written.
void writeLogLines(const QString &path, const QStringList &lines);
