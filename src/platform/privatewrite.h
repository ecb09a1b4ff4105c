#pragma once
// Files made by a library that writes by name (the workbook, the PDF): the
// library writes into a folder no other user can enter, and the finished
// bytes go on through a device only this process holds, so that nothing
// another user may rename or link steers where the library writes.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace platform {

// Has `write` make the file `name` in a private folder made for it (the
// user's own, mode 0700, in the user's temporary folder, checked by its
// descriptor) and reached by that descriptor, so that whatever is renamed
// or linked in the folders above it the path leads into that folder.
// `write` gets the file's path and the folder's (for the library's own
// temporary files) and returns the reason of a failure, empty on success,
// or throws. `check`, when given, then sees the finished bytes and returns
// why they are not to be used. The bytes are written to `to`; the folder
// and all in it go. Returns the reason of a failure, empty on success.
QString writeThroughPrivateFile(
    const QString &name, QIODevice &to,
    const std::function<QString(const QString &file, const QString &folder)> &write,
    const std::function<QString(const QByteArray &bytes)> &check = {});

// Tests act as another user at the moment the library is handed its file:
// the hook runs just before `write`, given the private folder's name in the
// temporary folder and the file's name in it.
void setPrivateWriteHookForTest(
    std::function<void(const QString &folder, const QString &name)> hook);

} // namespace platform
