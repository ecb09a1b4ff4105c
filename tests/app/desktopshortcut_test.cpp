/*
 * Tests the desktop shortcut code on an XDG-style home. desktopEntryExec must build Exec values
 * that split back into the exact program path and arguments. CreateShortcut must write, replace
 * and remove .desktop files in the desktop, applications and autostart folders, and stay silent
 * except when a shortcut to remove is missing. XdgHome points HOME and the XDG variables at a
 * temporary folder while a test runs and puts the old values back afterwards. execArguments splits
 * an Exec value as the tests expect a desktop to.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/desktopshortcut.h"
#include "testsupport.h"

namespace {
// A home of its own: XDG folders under a temporary folder, the desktop
// folder named in user-dirs.dirs as desktops do.
class XdgHome {
public:
    XdgHome() {
        // Each variable is saved before it is overwritten, so the destructor can set it back. dir_
        // is a member, so the temporary folder already exists here.
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"})
            saved_.push_back({v, qgetenv(v)});
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
        QDir().mkpath(dir_.path() + "/config");
        QFile dirs(dir_.path() + "/config/user-dirs.dirs");
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        // The desktop folder has a space in its name and sits under $HOME, so finding it needs
        // user-dirs.dirs to be read and $HOME expanded. The folder itself is not created here,
        // which gives the first NoFolder cases.
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/My Desk\"\n");
    }
    ~XdgHome() {
        for (const auto &[name, value] : saved_)
            qputenv(name, value);
    }
    QString path(const QString &rel) const { return dir_.path() + '/' + rel; }
    void make(const QString &rel) const { QDir().mkpath(path(rel)); }

private:
    QTemporaryDir dir_;
    std::vector<std::pair<const char *, QByteArray>> saved_;
};

// The arguments a desktop would run from an Exec value: the string escapes
// undone, then the quoting (as the Desktop Entry rules define both).
QStringList execArguments(const QString &exec) {
    // The first pass undoes string escapes: \n, \t and \r become control characters, and any other
    // escaped character stands for itself. A backslash at the very end is kept as it is.
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'\\' && i + 1 < exec.size()) {
            const QChar n = exec[++i];
            unescaped += n == u'n'   ? QChar(u'\n')
                         : n == u't' ? QChar(u'\t')
                         : n == u'r' ? QChar(u'\r')
                                     : n;
        } else {
            unescaped += exec[i];
        }
    }
    QStringList args;
    QString cur;
    bool quoted = false, any = false;
    // The second pass splits on unquoted spaces. "%%" gives a literal percent, and a backslash
    // inside quotes takes the next character literally. `any` records that an argument has begun,
    // so "" yields an empty argument while a run of spaces yields none.
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%') {
            cur += u'%';
            ++i;
            any = true;
        } else if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
            cur += unescaped[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any)
                args << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any)
        args << cur;
    return args;
}
} // namespace

TEST(DesktopShortcut, ExecLinesCarryAwkwardPathsIntact) {
    // These paths hold spaces, percent signs, quotes, a backslash, a dollar sign, backquotes and a
    // newline. Each must come back unchanged as the first argument.
    const QString programs[] = {
        "/opt/fendelquist/fendelquist", "/home/kim/My Programs/fendelquist",
        "/home/kim/100% \"real\"/fq",   "/home/kim/back\\slash/$HOME/`id`/fq",
        "/home/kim/new\nline/fq",
    };
    for (const QString &p : programs) {
        const QString exec = desktopEntryExec(p, {"Create_Shortcut", "a b"});
        // The Exec value must stay on one line, so the newline in the last path has to appear in
        // escaped form.
        EXPECT_FALSE(exec.contains(u'\n')) << exec;
        EXPECT_EQ(execArguments(exec), QStringList({p, "Create_Shortcut", "a b"})) << exec;
    }
    // A plain path is still quoted, and an argument without spaces is left bare.
    EXPECT_EQ(desktopEntryExec("/opt/fq/fendelquist", {"Create_Shortcut"}),
              "\"/opt/fq/fendelquist\" Create_Shortcut");
}

TEST(DesktopShortcut, WritesReplacesAndRemovesInTheUserFolders) {
    XdgHome home;
    ScriptedPrompter prompts;
    const QString target = "/opt/fendel quist/fendelquist";
    // No desktop folder yet: nothing happens and nothing is said.
    EXPECT_EQ(CreateShortcut(target, "Create_Shortcut", "Desktop", false),
              ShortcutOutcome::NoFolder);
    // A folder name outside the known ones is also expected to give NoFolder.
    EXPECT_EQ(CreateShortcut(target, "Create_Shortcut", "Nowhere", false),
              ShortcutOutcome::NoFolder);
    home.make("My Desk");
    EXPECT_EQ(CreateShortcut(target, "Create_Shortcut", "Desktop", false),
              ShortcutOutcome::Written);
    const QString file = home.path("My Desk/fendelquist.desktop");
    const QByteArray first = fileBytes(file);
    EXPECT_EQ(first, "[Desktop Entry]\nType=Application\nVersion=1.0\nName=fendelquist\n"
                     "Exec=\"/opt/fendel quist/fendelquist\" Create_Shortcut\nTerminal=false\n");
    EXPECT_TRUE(QFileInfo(file).isExecutable());
    // A second time replaces the file, leaving no temporary beside it.
    QFile::resize(file, 3);
    EXPECT_EQ(CreateShortcut(target, "Create_Shortcut", "Desktop", false),
              ShortcutOutcome::Written);
    EXPECT_EQ(fileBytes(file), first);
    // QDir::Hidden is included, so a leftover dot-named temporary would also be counted.
    EXPECT_EQ(QDir(home.path("My Desk")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    home.make("data/applications");
    home.make("config/autostart");
    // With no arguments, the file is named after the program's base name without its suffix:
    // "/usr/bin/fq.bin" gives fq.desktop.
    EXPECT_EQ(CreateShortcut("/usr/bin/fq.bin", "", "Start Menu", false), ShortcutOutcome::Written);
    EXPECT_TRUE(QFileInfo::exists(home.path("data/applications/fq.desktop")));
    EXPECT_EQ(CreateShortcut("/usr/bin/fq.bin", "", "Startup", false), ShortcutOutcome::Written);
    EXPECT_TRUE(QFileInfo::exists(home.path("config/autostart/fq.desktop")));

    // The first removal deletes the file without a prompt. The second finds nothing, returns
    // NotFound, and only then shows a prompt.
    EXPECT_EQ(CreateShortcut(target, {}, "Desktop", true), ShortcutOutcome::Removed);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(CreateShortcut(target, {}, "Desktop", true), ShortcutOutcome::NotFound);
    EXPECT_EQ(prompts.texts(), QStringList({"ShortCut No Longer Exists"}));
}
