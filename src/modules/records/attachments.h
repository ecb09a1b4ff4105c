#pragma once
// A record's attachment: a file under the network folder, stored relative to
// it so that the vehicles can move with the folder. What a stored entry names
// is resolved under the folder again; an absolute entry or one that climbs out
// of it names nothing.
#include <QString>
#include <optional>

class QFileInfo;

// The file a stored attachment entry names; nullopt for an entry that is not
// a path under the network folder, or a link there that leads out of it.
std::optional<QString> attachmentFile(const QString &stored);

// The entry to store for a file the user picked; nullopt when it does not lie
// under the network folder.
std::optional<QString> attachmentEntry(const QString &picked);

// A file that starts a program rather than shows a document (an executable,
// a script, a ".desktop" file): opening one as an attachment asks first.
bool startsAProgram(const QFileInfo &file);
