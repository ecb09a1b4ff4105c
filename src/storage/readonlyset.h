#pragma once
// A vehicle opened read-only (the record of its formats damaged past working
// out) writes nothing of its set but its own lock. While its mark lives, a
// write of any of the set's files is refused where every writer of them
// passes: the staging of FileSetWriter and the write guard of the vehicle's
// settings file (vehicleSettingsFile); the lock alone is written through
// vehicleLockFile, which does not ask.
#include <QString>
#include <QStringList>

class ReadOnlySet {
public:
    // Marks `files` read-only, for the reason `why` (the box the open
    // showed), while this object lives.
    ReadOnlySet(const QStringList &files, const QString &why);
    ~ReadOnlySet();
    ReadOnlySet(const ReadOnlySet &) = delete;
    ReadOnlySet &operator=(const ReadOnlySet &) = delete;

    // Why `path` may not be written ("Nothing was written. <why>"); empty
    // when it may. A path reached through another spelling or a link to its
    // folder is the same file.
    static QString refusal(const QString &path);
    // Throws EAbort with the refusal, when there is one.
    static void refuseWrite(const QString &path);
};
