#pragma once
// Where an open vehicle lies. A save writes the vehicle only where it was
// opened (or last saved): a network share that is not mounted leaves its
// mount point behind as an empty folder, and a save there would put the
// vehicle on the local disk, hidden under the share once it is back. Save As
// to a place the user picks is the way elsewhere.
#include <QString>
#include <QStringList>
#include <span>

#include "storage/filestamp.h"

struct VehicleFileSet;

class VehiclePlace {
public:
    // The set's folder as it is now: the vehicle was opened or saved there.
    void note(const VehicleFileSet &set);
    void forget() { *this = {}; }

    // Why a save of `set` may not write into its folder now, in words for
    // the user; empty when it may. `known` are its module files as the
    // window read or last wrote them (in the order of VehicleModules): the
    // folder is missing, or none of the files known there is there now.
    QString refusal(const VehicleFileSet &set, std::span<const FileStamp> known) const;

    // Whether `refusal` is to be said: always by a save the user makes; by
    // AutoSave only once, until the folder or the refusal changes.
    bool toSay(const VehicleFileSet &set, const QString &refusal, bool automatic);

private:
    FileStamp folder_; // the folder as the open or the last save found it
    QString said_;     // the refusal said last, with the folder as it was then
    FileStamp saidFolder_;
};

// The files of `set` that are links: nothing read through one may be written
// into the folder (another user of it may have put it there, leading to a
// file of yours), so an open of such a set is refused.
QStringList linkedVehicleFiles(const VehicleFileSet &set);
// The refusal naming them.
QString linkedVehicleFilesText(const VehicleFileSet &set, const QStringList &links);
