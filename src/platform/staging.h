#pragma once
// The private folders a write stages its files in, beside their targets,
// and what proves such a folder the program's own: no other user can put
// anything in one, and none is removed that the program cannot show it made.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace platform {

// What identifies the state of a file: a rename keeps all of it, a write
// changes size or time, a new file has a new inode.
struct FileIdentity {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    static FileIdentity of(const QString &path); // size -1 when there is nothing
    static FileIdentity of(const struct stat &st);
    static FileIdentity ofOpen(int fd); // size -1 when it cannot be had
    bool exists() const { return size >= 0; }
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
    // Tests see devices and inodes as the numbers of 2^63 and more that
    // some file systems give: every identity read has `bits` set in both.
    static void setHighBitsForTest(quint64 bits);
};

// An open descriptor, closed with its owner.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(Descriptor &&o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Descriptor &operator=(Descriptor &&o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor();
    int release() { return std::exchange(fd, -1); }
};

// Whether the folder entry `entry` is named as the private folder a write of
// the file named `targetName` beside it stages in:
// ".<name>.fendelquist-save-XXXXXX". The name alone proves nothing.
bool isStagingFolderName(const QString &entry, const QString &targetName);

// Makes a staging folder for `target` beside it (mode 0700), opens it,
// locks it (flock, held while `fd` stays open) and then marks it as made
// here: a file in it names the folder's own device and inode, which no
// folder renamed to such a name carries. Returns 0, or the errno of the
// failure (nothing is then left).
int makeStagingFolder(const QString &target, QByteArray &path, Descriptor &fd);

// Whether the folder open at `fd` is a staging folder this program made: a
// private folder of the user's (no one else may change it) whose mark names
// that very folder.
bool isMarkedStagingFolder(int fd);
// Whether `name` is that of the mark in a staging folder.
bool isStagingMarkName(const QByteArray &name);

// Empties and removes the staging folder `fd` has open, at `path`: what is
// in it goes (the staged files, the second names of old files, another
// account's among them, and the mark last), and then the folder.
// The caller has proved the folder this program's own.
void removeStagingFolder(int fd, const QByteArray &path);

// Removes what writes of `targets` left when they were killed: the staging
// folders beside them that carry this program's mark for that very folder,
// that no live writer holds locked and that no journal of the user's in the same
// folder names (a commit cut off between its renames still needs them).
// Nothing else is touched: a folder of the user's named (or renamed by
// another) like a staging folder stays whole.
void removeLeftovers(const QStringList &targets);

// A small file the program keeps (a journal, a staging folder's mark), as
// opened and read through one descriptor: `st` is the status of the file
// read, for the caller's checks of its owner, names and rights.
struct SmallFile {
    Descriptor fd;
    struct stat st {};
    QByteArray text;
    bool whole = false; // read whole: at most the size asked for
};
// Opens `name` in the folder `dirFd` (AT_FDCWD: `name` is a path) without
// following a link or waiting on a pipe, and reads it whole when it is no
// larger than `maxBytes`. Nullopt unless it is a regular file.
std::optional<SmallFile> readSmallFile(int dirFd, const QByteArray &name, qint64 maxBytes);

// Low-level helpers the writing units share.
QByteArray nameBytes(const QString &path); // the file name, encoded
bool isPrivateFolder(const struct stat &st);
bool isOwnRegularFile(const struct stat &st);
bool isSameFile(const QByteArray &path, int fd);  // `path` names what `fd` has open
void unlinkIfSame(const QByteArray &path, int fd); // removes it only then

} // namespace platform
