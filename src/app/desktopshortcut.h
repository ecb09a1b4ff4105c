#pragma once
// Shortcuts to a program in the user's desktop folders: a desktop entry file
// "<program name>.desktop" in the desktop folder ("Desktop"), the
// applications menu ("Start Menu") or the programs started at log-in
// ("Startup").
#include <QString>
#include <QStringList>

enum class ShortcutOutcome {
    Written,
    Removed,
    NoFolder, // unknown location or a folder that does not exist: nothing done
    NotFound, // asked to remove a shortcut that is not there (the user is told)
    Failed,   // the wrapper reported the failure
};

// The Exec value of a desktop entry that starts `program` with `arguments`,
// quoted and escaped so that blanks, quotes, "%" and backslashes reach the
// program as they stand.
QString desktopEntryExec(const QString &program, const QStringList &arguments);

// The whole desktop entry file.
QByteArray desktopEntry(const QString &program, const QStringList &arguments);

// Writes (or with `remove` deletes) the shortcut to `target` in `location`,
// inside the handler wrapper. Removing a missing shortcut warns "ShortCut No
// Longer Exists".
ShortcutOutcome CreateShortcut(const QString &target, const QString &arguments,
                               const QString &location, bool remove);
