#pragma once
// What identifies one state of a file on disk without reading it: device,
// inode, size and modification time. A save by anyone replaces a vehicle file
// by a new one (a new inode), and any other write changes size or time, so a
// differing stamp means someone wrote the file.
#include <QString>
#include <QtGlobal>

struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    static FileStamp of(const QString &path);
    static FileStamp ofDescriptor(int fd);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
