/*
 * Answers where the program keeps its files, who the user is, and hands files and programs to the
 * desktop. programFolder takes the executable's folder when inspectExecutableFolder and
 * isPortableCopy find a writable portable copy, else the user's data folder, which it creates;
 * that choice is made once per process, but an override from setProgramFolder is checked first on
 * every call. The launch hook and the identity override are function-local statics set by tests;
 * while either is set, launches or user queries answer from it rather than from the system.
 */
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {
LaunchHook &launchHook() {
    static LaunchHook hook;
    return hook;
}

// Only the pointer is kept, so the UserIdentity given to setUserIdentityForTest must outlive every
// later call that reads it.
const UserIdentity *&identityOverride() {
    static const UserIdentity *identity = nullptr;
    return identity;
}

QString &overriddenFolder() {
    static QString folder;
    return folder;
}

// cleanPath drops a trailing slash, so one separator is added back: "/opt/app/" and "/opt/app"
// both give "/opt/app/", to which programFile appends names directly.
QString withSeparator(QString folder) {
    folder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}
} // namespace

QString programFolder() {
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    // Computed on the first call without an override and never again; clearing the override with
    // an empty folder returns to this first answer.
    static const QString folder = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        // A marker in a read-only folder does not count, because isPortableCopy also needs the
        // folder writable.
        if (!exeDir.isEmpty() && isPortableCopy(inspectExecutableFolder(exeDir)))
            return withSeparator(exeDir);
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (data.isEmpty())
            data = QDir::homePath() + "/.local/share/fendelquist";
        // Created here so that settings and logs can be written into it on first start.
        QDir().mkpath(data);
        return withSeparator(data);
    }();
    return folder;
}

ExecutableFolder inspectExecutableFolder(const QString &folder) {
    const auto kind = [&](const char *name) {
        const QFileInfo entry(QDir(folder).filePath(QLatin1String(name)));
        if (!entry.exists())
            return EntryKind::Missing;
        return entry.isDir() ? EntryKind::Folder : EntryKind::File;
    };
    ExecutableFolder found;
    found.writable = QFileInfo(folder).isWritable();
    found.portableMarker = kind("fendelquist.portable");
    found.settingsFile = kind("fendelquist.ini");
    return found;
}

bool isPortableCopy(const ExecutableFolder &folder) {
    // A "fendelquist.portable" or "fendelquist.ini" that is a folder marks nothing; only a file
    // there does.
    return folder.writable && (folder.portableMarker == EntryKind::File ||
                               folder.settingsFile == EntryKind::File);
}

void setProgramFolder(const QString &folder) {
    overriddenFolder() = folder.isEmpty() ? QString() : withSeparator(folder);
}

QString programFile(const QString &name) { return programFolder() + name; }

QString userName() {
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool openWithDesktop(const QString &pathOrUrl) {
    if (launchHook())
        return launchHook()(QString(), pathOrUrl, {});
    const QUrl url = QUrl(pathOrUrl, QUrl::StrictMode);
    const bool isLink = url.isValid() && url.scheme().size() > 1; // not "c:" style paths
    const QString target = isLink ? url.toString(QUrl::FullyEncoded)
                                  : QUrl::fromLocalFile(pathOrUrl).toString(QUrl::FullyEncoded);
    // xdg-open takes the target as one argument; nothing is passed through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingFolder) {
    if (launchHook())
        return launchHook()(program, QString(), arguments);
    return QProcess::startDetached(program, arguments, workingFolder);
}

void setLaunchHookForTest(LaunchHook hook) {
    launchHook() = std::move(hook);
}

bool isAdministrator(unsigned userId, const QStringList &groupNames) {
    if (userId == 0)
        return true;
    for (const QString &g : groupNames)
        if (g == QLatin1String("sudo") || g == QLatin1String("wheel") ||
            g == QLatin1String("admin"))
            return true;
    return false;
}

unsigned currentUserId() {
    if (const UserIdentity *id = identityOverride())
        return id->userId;
    return unsigned(geteuid());
}

QStringList currentGroupNames() {
    if (const UserIdentity *id = identityOverride())
        return id->groupNames;
    QStringList names;
    // With a size of 0, getgroups only reports how many groups there are, so the vector can be
    // sized before the real call.
    const int count = getgroups(0, nullptr);
    if (count < 0)
        return names;
    std::vector<gid_t> groups(size_t(count) + 1);
    const int got = getgroups(int(groups.size()), groups.data());
    if (got < 0)
        return names;
    groups.resize(size_t(got));
    // The effective group is appended because the supplementary list may leave it out;
    // removeDuplicates drops it again where it was already listed.
    groups.push_back(getegid());
    for (gid_t gid : groups)
        if (const group *g = getgrgid(gid); g && g->gr_name)
            names << QString::fromLocal8Bit(g->gr_name);
    names.removeDuplicates();
    return names;
}

void setUserIdentityForTest(const UserIdentity *identity) {
    identityOverride() = identity;
}

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString applicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString autostartFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a config folder the answer is empty rather than "/autostart" at the root.
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

} // namespace platform
