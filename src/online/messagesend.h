#pragma once
// Sending one message: "newmessage.txt" in the program folder (Windows-1252,
// CR LF, the message file's lines) uploaded by FTP into the message folder
// under the next free number, then the counter raised to that number.
#include "online/specfile.h"

#include <QDate>
#include <QStringList>

namespace online {
inline constexpr const char *NewMessageName = "newmessage.txt";
inline constexpr const char *CounterName = "mesid.txt";
inline constexpr int MaxNumberTries = 5;
} // namespace online

struct OutgoingMessage {
    QDate date;
    QString from, userId, toName, toCode, subject, text;
    QString command; // "N116", "U154" or empty (one user only)
};

// The lines of message file `number` (line 8 signs a command for that
// number; 0, before the number is known, signs it for none).
QStringList outgoingLines(const OutgoingMessage &message, int number);

// The remote path of a file of the message folder: HostDir + "/fendelquist/message/" + name.
QString remoteMessagePath(const QString &hostDir, const QString &name);

struct SendOutcome {
    enum Kind { Sent, NoSpecFile, NoCounter, Failed } kind = Failed;
    QString error; // Failed: why, naming the step (never a secret)
    int number = 0; // Sent: the message's number
};

// Writes "newmessage.txt", then sends it. Status lines 98, 99, 90, 105, 106
// and at the end 103. On anything but Sent, "newmessage.txt" stays. Throws
// FqException only when "newmessage.txt" cannot be written or the counter
// is no number.
SendOutcome SendMessage(const OutgoingMessage &message, const online::StatusSink &status,
                        const CancelFlag *cancel = nullptr);
