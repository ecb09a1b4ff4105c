/*
 * Keeps the recent-files list in memory, most recent first and at most maxFiles_ long, and moves
 * it to and from an ini section keyed by slot number. add, moveToTop, remove and setMaxFiles emit
 * listChanged only when something changes; load emits it every time.
 */
#include "storage/recentfiles.h"

#include <QFileInfo>

#include "base/inifile.h"

RecentFiles::RecentFiles(QObject *parent) : QObject(parent) {}

void RecentFiles::setMaxFiles(int n) {
    // The list is not trimmed here, so count() can exceed the new limit until the next add.
    const int clamped = qBound(1, n, Limit);
    if (clamped == maxFiles_)
        return;
    maxFiles_ = clamped;
    emit listChanged();
}

void RecentFiles::load(const IniFile &ini) {
    files_.clear();
    for (int i = 1; i <= maxFiles_; ++i) {
        const QString f = ini.readString(QString::fromLatin1(Section), QString::number(i), {});
        // An empty slot ends the list, so keys after a gap are ignored.
        if (f.isEmpty())
            break;
        files_ << f;
    }
    emit listChanged();
}

void RecentFiles::save(IniFile &ini) const {
    IniFile::Batch batch(ini); // one rewrite of the file for the whole list
    // Slots past the list are written empty, which clears entries left over from a longer list.
    for (int i = 1; i <= maxFiles_; ++i)
        batch.writeString(QString::fromLatin1(Section), QString::number(i),
                          i <= files_.size() ? files_.at(i - 1) : QString());
    batch.commit();
}

void RecentFiles::add(const QString &file) {
    // File names on this system differ by letter case, so two spellings are
    // two files.
    const qsizetype at = files_.indexOf(file);
    if (at == 0)
        return;
    if (at >= 0)
        files_.removeAt(at);
    files_.prepend(file);
    while (files_.size() > maxFiles_)
        files_.removeLast();
    emit listChanged();
}

void RecentFiles::moveToTop(int index) {
    if (index <= 0 || index >= files_.size())
        return;
    files_.move(index, 0);
    emit listChanged();
}

void RecentFiles::remove(int index) {
    if (index < 0 || index >= files_.size())
        return;
    files_.removeAt(index);
    emit listChanged();
}

QString RecentFiles::caption(int index, bool fullPath) const {
    const QString &f = files_.at(index);
    // Index 0 gives "&1  name"; index must be within the list.
    return QStringLiteral("&%1  %2").arg(index + 1).arg(fullPath ? f : QFileInfo(f).fileName());
}
