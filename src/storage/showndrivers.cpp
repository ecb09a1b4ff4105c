#include "storage/showndrivers.h"

#include <QDir>
#include <QFileInfo>

#include "base/formatconversion.h"
#include "storage/driverdatabase.h"

bool samePath(const QString &a, const QString &b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

void ShownDrivers::nowFrom(const QString &file, bool copy, const QByteArray &stamp,
                           const FileStamp &onDisk, const QString &readOnly) {
    loaded_ = true;
    dirty_ = false;
    copy_ = copy;
    file_ = file;
    stamp_ = stamp;
    onDisk_ = onDisk;
    formats_ = formatSettings();
    readOnly_ = readOnly;
    unreachable_.clear();
    if (copy) {
        knownCopy_ = file;
        knownCopyStamp_ = stamp;
    }
}

void ShownDrivers::unreachable(const QString &file, const QString &why) {
    loaded_ = false;
    dirty_ = false;
    copy_ = false;
    file_ = file;
    stamp_.clear();
    onDisk_ = {};
    formats_ = formatSettings();
    readOnly_.clear();
    unreachable_ = why;
}

// Only the file read, in the formats they were read in (a start reads them
// before the settings' formats apply), can be shown as it is. Only a file
// of the same size and time can still be the one read: its bytes are then
// compared by their stamp, which costs a read but no parse.
bool ShownDrivers::shows(const QString &file, const FileStamp &now) const {
    return !dirty_ && isFrom(file) && now.exists && now == onDisk_ &&
           DriverDatabase::stamp(file) == stamp_;
}

bool ShownDrivers::isFrom(const QString &file) const {
    return loaded_ && samePath(file, file_) && sameValueFormats(formats_, formatSettings());
}

QByteArray ShownDrivers::knownCopyStamp(const QString &copy) const {
    return !knownCopy_.isEmpty() && samePath(knownCopy_, copy) ? knownCopyStamp_
                                                               : QByteArray("none");
}

void ShownDrivers::declined(const QString &file, const QByteArray &now) {
    declined_ = Declined{file, now, edits_};
}

bool ShownDrivers::declinedBefore(const QString &file, const QByteArray &now) const {
    return declined_ && samePath(declined_->file, file) && declined_->stamp == now &&
           declined_->edits == edits_;
}
