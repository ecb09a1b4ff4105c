#include "storage/readonlyset.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <vector>

#include "base/fqexception.h"

namespace {

struct Mark {
    const ReadOnlySet *owner;
    QSet<QString> files;
    QString why;
};

// The marks of the vehicles open read-only in this process (one window: at
// most one at a time).
std::vector<Mark> &marks() {
    static std::vector<Mark> all;
    return all;
}

// The file as its folder really is: a file not there yet (an indicator
// file a write would create) still counts.
QString key(const QString &path) {
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + u'/' + info.fileName();
}

} // namespace

ReadOnlySet::ReadOnlySet(const QStringList &files, const QString &why) {
    Mark m{this, {}, why};
    for (const QString &f : files)
        m.files.insert(key(f));
    marks().push_back(std::move(m));
}

ReadOnlySet::~ReadOnlySet() {
    std::erase_if(marks(), [this](const Mark &m) { return m.owner == this; });
}

QString ReadOnlySet::refusal(const QString &path) {
    if (marks().empty())
        return {};
    const QString k = key(path);
    for (const Mark &m : marks())
        if (m.files.contains(k))
            return QStringLiteral("Nothing was written. ") + m.why;
    return {};
}

void ReadOnlySet::refuseWrite(const QString &path) {
    if (const QString why = refusal(path); !why.isEmpty())
        throw EAbort(why);
}
