#pragma once
// The one exception family of the program. Handlers are wrapped by
// HandlerTrace, which logs and shows "<class name>: <message>", so every
// exception carries the class name the logs show.
#include <QByteArray>
#include <QString>
#include <exception>

class FqException : public std::exception {
public:
    explicit FqException(const QString &message,
                         const QString &className = QStringLiteral("Exception"))
        : message_(message), className_(className), what_(message.toUtf8()) {}

    QString className() const { return className_; }
    QString message() const { return message_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QString className_;
    QByteArray what_;
};

// Subclasses named after the failure, as the logs show them.
#define FQ_DECLARE_EXCEPTION(Name)                                                                 \
    class Name : public FqException {                                                              \
    public:                                                                                        \
        explicit Name(const QString &message) : FqException(message, QStringLiteral(#Name)) {}     \
    };

FQ_DECLARE_EXCEPTION(EConvertError)     // a text that is no number or date
FQ_DECLARE_EXCEPTION(EInOutError)       // reading or writing a file failed
FQ_DECLARE_EXCEPTION(EFCreateError)     // a file could not be created
FQ_DECLARE_EXCEPTION(EFOpenError)       // a file could not be opened
FQ_DECLARE_EXCEPTION(EIniFileException) // a settings file could not be written
FQ_DECLARE_EXCEPTION(EReadError)        // a file's content is malformed
FQ_DECLARE_EXCEPTION(EAbort)            // an operation stopped on purpose
FQ_DECLARE_EXCEPTION(EZeroDivide)       // a number divided by zero
FQ_DECLARE_EXCEPTION(EInvalidOp)        // zero divided by zero
FQ_DECLARE_EXCEPTION(EOverflow)         // a result beyond the number range

#undef FQ_DECLARE_EXCEPTION

// Divides as the figures of the program need it: a zero divisor is an error
// the user sees, never an infinite or undefined number written into a cell.
inline double checkedDivide(double dividend, double divisor) {
    if (divisor == 0.0) {
        if (dividend == 0.0 || dividend != dividend)
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    return dividend / divisor;
}
