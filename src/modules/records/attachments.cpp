#include "modules/records/attachments.h"

#include <QFileInfo>
#include <QStringList>

#include "storage/vehiclefileset.h"

std::optional<QString> attachmentFile(const QString &stored) {
    if (stored.isEmpty())
        return std::nullopt;
    const QString folder = networkFolder();
    const auto file = resolveUnderFolder(folder, stored);
    if (!file)
        return std::nullopt;
    // A link stored inside a shared folder may lead anywhere: what it leads
    // to must lie under the folder as well (a missing file has no canonical
    // path and is reported as missing by the caller).
    const QString real = QFileInfo(*file).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty() && !realFolder.isEmpty() && !pathIsUnder(real, realFolder))
        return std::nullopt;
    return file;
}

std::optional<QString> attachmentEntry(const QString &picked) {
    return relativePathUnder(networkFolder(), picked);
}

bool startsAProgram(const QFileInfo &file) {
    static const QStringList suffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("zsh"),     QStringLiteral("csh"),      QStringLiteral("ksh"),
        QStringLiteral("py"),      QStringLiteral("pl"),       QStringLiteral("rb"),
        QStringLiteral("php"),     QStringLiteral("jar"),      QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("appimage"), QStringLiteral("exe"),
        QStringLiteral("bat"),     QStringLiteral("cmd"),      QStringLiteral("com"),
        QStringLiteral("msi"),     QStringLiteral("js"),       QStringLiteral("vbs")};
    return file.isExecutable() || suffixes.contains(file.suffix(), Qt::CaseInsensitive);
}
