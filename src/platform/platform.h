#pragma once
// The desktop layer: where the program keeps its files, who is logged on, and
// handing files, folders, links and companion programs to the desktop.
#include <QString>
#include <QStringList>

namespace platform {

// The folder where the program keeps its settings, logs, shared tables,
// "backup/" and "language/". The executable's folder when it is writable,
// else the user's data folder. Tests and packaged builds may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder);

// `name` inside the program folder.
QString programFile(const QString &name);

// The logged-on user's login name (owner of the network lock).
QString userName();

// Hands a file, folder or link (URL) to the desktop; does not wait.
bool openWithDesktop(const QString &pathOrUrl);

// Starts a companion program detached, with an argument list (never a shell
// string). Returns false when it could not be started.
bool startDetached(const QString &program, const QStringList &arguments = {},
                   const QString &workingFolder = {});

} // namespace platform
