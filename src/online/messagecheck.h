#pragma once
// The message exchange with the maker's server: the installation's identity,
// the administrator test, and the check that fetches the rule file, the
// counter and every new message file into the messages grid ("admin.ams").
#include "online/netclient.h"
#include "online/specfile.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

class GridModel;

namespace online {
inline constexpr const char *MessageStoreName = "admin.ams";
inline constexpr const char *BlockMarkerName = "netrule.ini";
inline constexpr const char *AllUsersCode = "A001";
inline constexpr const char *DeveloperCode = "B002";
inline constexpr const char *BlockCommand = "N116";
inline constexpr const char *ReleaseCommand = "U154";
// A line of a message, rule or counter file is read up to this length.
inline constexpr int MaxMessageLine = 4096;
inline constexpr qint64 MaxMessageFileBytes = 64 * 1024;
} // namespace online

// Writes [Settings] UserMode: "Admin" for the administrator installation
// (UserType "Admin", the administrator's UserID, "admin.ini" and "admin.dat"
// beside the program), else "User".
void AdminModeTest();

// Creates [Settings] UserID from the date and time now when the key is
// missing (an empty key stays).
void EnsureUserID(const std::function<QDateTime()> &clock = &QDateTime::currentDateTime);

// The message lines of a message file (8-bit text or with a byte-order
// mark), each cut to MaxMessageLine characters.
QStringList messageLines(const QByteArray &bytes);

// A message number or counter: a plain non-negative decimal that fits an
// int; none for anything else ("abc", "-5", "99999999999").
std::optional<int> messageNumber(const QString &text);

// A command's signature (line 8) covers the message number and the
// addressee as well as lines 0 to 7, so that an old command posted again
// under a new number counts for nothing.
enum class CommandSignature {
    Valid,         // signed with the administrator's key for this number and addressee
    WithoutNumber, // signed in the older form, over lines 0 to 7 alone: not obeyed
    None,          // no signature, or one that does not verify
};
// How line 8 of message file `number` signs it for `addressee` with the
// administrator's public key of the settings.
CommandSignature commandSignature(const QStringList &lines, int number, const QString &addressee);
// Whether the settings name a private key file that signs commands.
bool canSignCommands();
// The signature line for lines 0 to 7 of message file `number`, addressed to
// line 4, with the private key file of the settings; throws FqException when
// there is no usable key.
QString signCommand(const QStringList &lines, int number);

// What the window shows and switches while a check runs.
struct MessageCheckUi {
    online::StatusSink status;                  // a status line; -1 clears the panel
    std::function<void(bool)> setSending;       // NewMessage1 and sendmailbtn
    std::function<void(int, bool)> setRecipient; // composer's to1 (1), to2 (2), to3 (3)
    std::function<void()> stopTimer;            // mestimer
    const CancelFlag *cancel = nullptr;         // stops after the current message
};

// The check. Handles its own failures: CheckAdminMes is switched off (with
// message 85) when it was on, the timer stopped, the error logged and shown;
// LastAdminMesID and "admin.ams" then stay as they were. Returns whether it
// ended without a failure.
bool CheckMessages(GridModel &messages, const MessageCheckUi &ui);
