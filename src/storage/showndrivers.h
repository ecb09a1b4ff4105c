#pragma once
// Which list of drivers the drivers grid shows, and what became of it since.
// Every way in and out (the start, an open, New, a switch of the database,
// a save, Save As) asks this record, and changes it only through its
// transitions: so the file a save writes the drivers into is always the
// one the next open of the vehicle reads them from.
#include <QByteArray>
#include <QString>
#include <optional>

#include "base/formatsettings.h"
#include "storage/filestamp.h"

class ShownDrivers {
public:
    // The grid holds `file` as read or last written here: `stamp` its bytes,
    // `onDisk` its file then (unset: read it again at the next open), in the
    // formats in force, unedited. `copy`: the copy kept beside the open
    // vehicle. `readOnly` says why it may not be saved over (see
    // VehicleFiles::driversReadOnlyReason).
    void nowFrom(const QString &file, bool copy, const QByteArray &stamp, const FileStamp &onDisk,
                 const QString &readOnly = {});
    // The grid stands for no file: `file` could not be reached, `why` says
    // why. Nothing is written from it as a list; edits typed stay pending.
    void unreachable(const QString &file, const QString &why);
    // Emptied by another hand, the grid no longer holds the file's rows.
    void lost() { loaded_ = false; }
    // The user changed a driver.
    void edited() {
        dirty_ = true;
        ++edits_;
    }
    // Shown otherwise than as it lies (converted, or with a box still to
    // tell): the next way in reads it again.
    void readAgainNext() { onDisk_ = {}; }

    bool loaded() const { return loaded_; }
    bool dirty() const { return dirty_; }
    bool fromCopy() const { return copy_; }
    const QString &file() const { return file_; }
    const QByteArray &stamp() const { return stamp_; }
    const QString &readOnly() const { return readOnly_; }
    // Why the file could not be reached; empty when it was read.
    const QString &unreachableWhy() const { return unreachable_; }

    // The grid shows `file` as it is on disk (`now`), in the formats in
    // force, unedited.
    bool shows(const QString &file, const FileStamp &now) const;
    // The grid holds what was read from `file`, in the formats in force
    // (edited or not).
    bool isFrom(const QString &file) const;

    // The copy beside a vehicle as this window last read or wrote it, by
    // its stamp ("none": unknown here, as if absent): a save replaces no
    // other unasked.
    QByteArray knownCopyStamp(const QString &copy) const;

    // The user declined to replace `file` as it is now (`now`) with the
    // drivers shown: an automatic save does not ask again until the file
    // or the edits change.
    void declined(const QString &file, const QByteArray &now);
    bool declinedBefore(const QString &file, const QByteArray &now) const;
    void answeredYes() { declined_.reset(); }

private:
    bool loaded_ = false;
    bool dirty_ = false;
    bool copy_ = false;
    QString file_;
    QByteArray stamp_;
    FileStamp onDisk_;
    FormatSettings formats_;
    QString readOnly_;
    QString unreachable_;
    quint64 edits_ = 0; // counts the user's changes, for declined()
    QString knownCopy_;
    QByteArray knownCopyStamp_;
    struct Declined {
        QString file;
        QByteArray stamp;
        quint64 edits = 0;
    };
    std::optional<Declined> declined_;
};

// One file by either spelling: a link to it, or another path there, is it.
bool samePath(const QString &a, const QString &b);
