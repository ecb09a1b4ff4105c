#pragma once
// The journal of a file set's commit: one format, one parser. It names, for
// every target, the file staged for it (where, and what identifies it and
// its private folder) and what it replaces: the identity of the file that
// stood there, and how that file keeps a second name until the commit is
// done (a hard link, or, where the file system refuses links, a rename), or
// that none stood. So a journal is followed only while every target is
// still what it recorded or already the staged file: it never puts an older
// save over a newer one.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/staging.h"

namespace platform {

struct JournalEntry {
    enum Old { None, Link, Moved };
    QString staged; // absolute paths
    QString target;
    FileIdentity stagedId;
    quint64 folderDevice = 0; // the staging folder's identity
    quint64 folderInode = 0;
    Old old = None;
    FileIdentity oldId; // what stood at the target (size -1 where nothing did)
};

// The text of a journal at `journal` naming `entries`; its first line is the
// program's mark.
QByteArray encodeJournal(const QString &journal, const std::vector<JournalEntry> &entries);

// The entries of the journal text `text` at `journal`; nullopt with `why`
// when a line does not read.
std::optional<std::vector<JournalEntry>> parseJournal(const QString &journal,
                                                      const QByteArray &text, QString *why);

// The names a journal of a set may have: `journal` itself, and the user's
// own beside it (".Golf.journal.1000"), used where something the user may
// neither follow nor move (another user's file, a folder, a link) stands
// at the first. Readers look at both, in that order.
QStringList journalNames(const QString &journal);

// Whether a journal of the user's own (a regular file) stands at a name of
// `journal`: a commit to finish. Another account's is none: this account
// can neither follow nor move it.
bool ownJournalPending(const QString &journal);

// Whether another account's journal of the set (at `journal`, or at that
// account's own name beside it) records a commit cut off between its
// renames: some targets are its new files, others not yet. Only that
// account can finish it (its staging folders are private), and until then
// the set mixes two saves. False where there is no such journal, or none
// this account may read (journals are readable by the group that shares
// the set's files).
bool othersCommitCutOff(const QString &journal);

// A journal file as found at a journal's name.
struct JournalFile {
    enum State {
        Missing,
        Read,    // a journal this program wrote: its text is in `text`
        Unsound, // a regular file of the user's that is not one: set it aside
        Foreign  // not the user's own regular file: neither followed nor moved
    } state = Missing;
    QByteArray text;
    QString why;
    Descriptor fd; // open on it when read
    FileIdentity identity;
};
// Opens the journal at `path`: followed only as a regular file of the
// user's with one link, that no one else may write (it is made 0600, or 0640 for a set shared with the group),
// beginning with the mark of this version.
JournalFile openJournal(const QString &path);

// Moves the journal `fd` has open at `path` aside, under a name no reader
// takes as a journal (".Golf.journal.set-aside-<time>"). Returns that name,
// empty when it could not be moved.
QString setJournalAside(const QString &path, int fd);

// The staging folders in `folder` that a journal there names (any of this
// program's journals there, of any version, also those set aside: what
// they name may hold the only copy of a file a cut-off commit moved).
QStringList stagingFoldersInJournals(const QString &folder, int dirFd);

} // namespace platform
