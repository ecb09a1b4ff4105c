#pragma once
// Finding the last used vehicle again at start-up after the program folder
// moved: the stored path is remapped only by its place relative to the folder
// the program had when it stored it, never by guessing.
#include <QString>
#include <functional>

// The path to reopen, or an empty text when nothing should be opened.
// `stored` is the last used fuel file, `storedFolder` the program folder at the
// time it was stored (empty when unknown), `folder` the current program folder;
// both folders end with a separator. `exists` tells whether a file exists.
QString relocateLastUsedFile(const QString &stored, const QString &storedFolder,
                             const QString &folder,
                             const std::function<bool(const QString &)> &exists);
