#pragma once
// The desktop layer: where the program keeps its files, who is logged on, and
// handing files, folders, links and companion programs to the desktop.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The folder where the program keeps its settings, logs, shared tables,
// "backup/" and "language/". The executable's folder when that is a portable
// copy (see isPortableCopy), else the user's data folder, created on first
// start. Tests and packaged builds may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder);

// What stands in the executable's folder under one of the names that mark a
// portable copy.
enum class EntryKind { Missing, File, Folder };
struct ExecutableFolder {
    bool writable = false;
    EntryKind portableMarker = EntryKind::Missing; // "fendelquist.portable"
    EntryKind settingsFile = EntryKind::Missing;   // "fendelquist.ini"
};
ExecutableFolder inspectExecutableFolder(const QString &folder);

// Whether the program keeps its files beside the executable: the folder is
// writable and holds the file "fendelquist.portable", or a "fendelquist.ini"
// that an earlier run of a copy kept there. A build tree or an unpacked
// archive without either leaves the user's files in the data folder.
bool isPortableCopy(const ExecutableFolder &folder);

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

// Tests see what would be handed to the desktop or started instead of
// launching it: while a hook is set, openWithDesktop and startDetached call it
// (program empty for openWithDesktop) and return its answer.
using LaunchHook = std::function<bool(const QString &program, const QString &target,
                                      const QStringList &arguments)>;
void setLaunchHookForTest(LaunchHook hook);

// Whether a user with this user id and these group names administers the
// machine: root, or a member of "sudo", "wheel" or "admin".
bool isAdministrator(unsigned userId, const QStringList &groupNames);
// The logged-on user's id and the names of every group the process holds.
unsigned currentUserId();
QStringList currentGroupNames();
// Tests stand in for the user: while set, the two functions above answer from it.
struct UserIdentity {
    unsigned userId = 0;
    QStringList groupNames;
};
void setUserIdentityForTest(const UserIdentity *identity);

// The user's folders for shortcuts: the desktop, the applications menu and
// the programs started at log-in (empty when the desktop has none).
QString desktopFolder();
QString applicationsFolder();
QString autostartFolder();

} // namespace platform
