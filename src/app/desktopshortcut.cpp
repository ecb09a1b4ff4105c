/*
 * Builds and removes desktop entry launchers for a program. folderFor turns a location name into a
 * folder. CreateShortcut names the file after the target's base name and writes the text that
 * desktopEntry composes. desktopEntryExec quotes each argument first and then escapes the whole
 * joined line, so a backslash added by quoting is doubled. For example, the argument a"b becomes
 * "a\"b" and then "a\\"b". The outcome starts as Failed, so a throw inside the handler wrapper
 * leaves that value to be returned.
 */
#include "app/desktopshortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/prompter.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"

namespace {
// Characters that make an argument need quotes on an Exec line.
bool needsQuotes(const QString &arg) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted so that it stays an argument (as "") instead of vanishing from
    // the line.
    if (arg.isEmpty())
        return true;
    for (QChar c : arg)
        if (reserved.contains(c))
            return true;
    return false;
}

QString quoteArgument(const QString &arg, bool always) {
    QString out;
    // The program is always quoted because the caller passes true; an argument is quoted only when
    // it holds a reserved character.
    const bool quoted = always || needsQuotes(arg);
    if (quoted)
        out += u'"';
    for (QChar c : arg) {
        // A percent is doubled whether or not it is quoted, and never gets a backslash, so "50%"
        // comes out as 50%%.
        if (c == u'%') {
            out += QStringLiteral("%%"); // a literal percent, not a field code
            continue;
        }
        // Only inside quotes do these four characters get a backslash; an unquoted argument cannot
        // contain them, since each one forces quotes.
        if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
    }
    if (quoted)
        out += u'"';
    return out;
}

// The escapes of a string value, applied after the quoting.
QString escapeValue(const QString &value) {
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString folderFor(const QString &location) {
    if (location == QLatin1String("Desktop"))
        return platform::desktopFolder();
    if (location == QLatin1String("Start Menu"))
        return platform::applicationsFolder();
    if (location == QLatin1String("Startup"))
        return platform::autostartFolder();
    return {};
}
} // namespace

QString desktopEntryExec(const QString &program, const QStringList &arguments) {
    QStringList parts{quoteArgument(program, true)};
    for (const QString &a : arguments)
        parts << quoteArgument(a, false);
    // The value escapes run over the joined line, after all quoting, so quoting backslashes are
    // escaped too.
    return escapeValue(parts.join(u' '));
}

QByteArray desktopEntry(const QString &program, const QStringList &arguments) {
    // completeBaseName drops only the last suffix, so "app.bin.sh" gives "app.bin"; the shortcut
    // file takes the same name.
    const QString name = QFileInfo(program).completeBaseName();
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(name) + u'\n';
    text += QStringLiteral("Exec=") + desktopEntryExec(program, arguments) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

ShortcutOutcome CreateShortcut(const QString &target, const QString &arguments,
                               const QString &location, bool remove) {
    ShortcutOutcome outcome = ShortcutOutcome::Failed;
    HandlerTrace(QStringLiteral("CreateShortcut"), [&] {
        const QString folder = folderFor(location);
        // An unknown location gives an empty folder; a folder that is not a directory is treated
        // the same way, and nothing is written.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            outcome = ShortcutOutcome::NoFolder;
            return;
        }
        const QString path = QDir(folder).filePath(QFileInfo(target).completeBaseName() +
                                                   QStringLiteral(".desktop"));
        if (remove) {
            if (QFileInfo::exists(path)) {
                if (!QFile::remove(path))
                    throw EInOutError(QStringLiteral("Unable to delete %1").arg(path));
                outcome = ShortcutOutcome::Removed;
            } else {
                prompter().warning(QStringLiteral("ShortCut No Longer Exists"));
                outcome = ShortcutOutcome::NotFound;
            }
            return;
        }
        FileSetWriter writer;
        // The single arguments string is split with QProcess's own quoting rules before each piece
        // is quoted again.
        writer.addBytes(desktopEntry(target, QProcess::splitCommand(arguments)), path);
        writer.commit();
        // Desktops start only launchers marked executable.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        outcome = ShortcutOutcome::Written;
    });
    return outcome;
}
