#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {
QString &overriddenFolder() {
    static QString folder;
    return folder;
}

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
    static const QString folder = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
            return withSeparator(exeDir);
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (data.isEmpty())
            data = QDir::homePath() + "/.local/share/fendelquist";
        QDir().mkpath(data);
        return withSeparator(data);
    }();
    return folder;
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
    const QUrl url = QUrl(pathOrUrl, QUrl::StrictMode);
    const bool isLink = url.isValid() && url.scheme().size() > 1; // not "c:" style paths
    const QString target = isLink ? url.toString() : QUrl::fromLocalFile(pathOrUrl).toString();
    // xdg-open takes the target as one argument; nothing is passed through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace platform
