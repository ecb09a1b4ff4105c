#pragma once
// The attachment commands every record dialog and page shares: picking a file
// under the network folder, and opening a stored attachment with the desktop.
#include <QString>
#include <optional>

// Asks for a file under the network folder; the entry to store, or nullopt
// when the user cancelled or picked a file outside the folder (then told so).
std::optional<QString> pickAttachment();

// Whether a stored entry names an existing file under the network folder (the
// attachment commands are enabled for it).
bool attachmentExists(const QString &stored);

// Opens a stored attachment with the desktop's program for it. An entry
// outside the folder or a missing file is reported; a file that starts a
// program opens only when the user says so.
void openAttachment(const QString &stored);
