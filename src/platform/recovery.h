#pragma once
// Putting the staged files of a commit in place, and taking them back, as a
// running commit and the recovery of one cut off both do.
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/filesetjournal.h"

namespace platform {

struct Placing {
    JournalEntry entry;
    int folderFd = -1; // its staging folder, open (-1: gone, its file in place)
};

struct Placed {
    int failed = -1; // the entry whose rename failed
    int error = 0;
    bool restored = true; // every file put back after a failure
    QStringList renamed;
};

// Moves aside every old file recorded as moved (a file system without
// links), then renames each staged file not yet in place to its target;
// `point` runs before each of those renames with the number done. A rename
// refused puts every target back from its second name (and a new file that
// replaced nothing back into its staging folder).
Placed placeEntries(const std::vector<Placing> &entries, const std::function<void(int)> &point);

// The second name of the old file of the staged `name`, in its folder.
QByteArray oldName(const QString &staged);

// Syncs the folder a journal was removed from (see syncFolder), through
// one of `targets` in it, or the lock file held meanwhile, where the
// folder cannot be listed: 0, or the errno of the failure.
int syncJournalFolder(const QString &journalFolder, const QStringList &targets);

} // namespace platform
