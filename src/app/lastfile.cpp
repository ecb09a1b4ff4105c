#include "app/lastfile.h"

#include <QStringList>

QString relocateLastUsedFile(const QString &stored, const QString &storedFolder,
                             const QString &folder,
                             const std::function<bool(const QString &)> &exists) {
    if (stored.isEmpty())
        return {};
    if (exists(stored))
        return stored;
    // Only a file that lay under the old program folder follows the folder;
    // any other missing path stays missing.
    if (storedFolder.isEmpty() || folder.isEmpty() || storedFolder == folder ||
        !stored.startsWith(storedFolder))
        return {};
    const QString relative = stored.mid(storedFolder.size());
    if (relative.isEmpty())
        return {};
    for (const QString &part : relative.split(u'/'))
        if (part == QStringLiteral(".."))
            return {};
    const QString moved = folder + relative;
    return exists(moved) ? moved : QString();
}
