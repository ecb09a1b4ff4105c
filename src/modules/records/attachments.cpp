#include "modules/records/attachments.h"

#include <QFileInfo>
#include <QStringList>

#include "storage/vehiclefileset.h"

std::optional<QString> attachmentFile(const QString &stored) {
    if (stored.isEmpty())
        return std::nullopt;
    return resolveUnderFolder(networkFolder(), stored);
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
