/*
 * Decides whether a save may write into a vehicle's folder, whether to tell the user when it may
 * not, and which of the vehicle's files are symbolic links. note stamps the folder when the
 * vehicle is opened or saved. refusal compares the folder as it is now with that stamp and with
 * the module files the window knew to exist. toSay keeps the last refusal and its folder, so an
 * AutoSave repeats a refusal only when one of them changes. The link check stands apart:
 * linkedVehicleFiles finds the links and linkedVehicleFilesText words the refusal of the open.
 */
#include "storage/vehicleplace.h"

#include <QDir>
#include <QFileInfo>

#include "storage/vehiclefileset.h"

namespace {
// A missing folder matches nothing, not even another missing folder. Two stamps match only when
// both exist and share device and inode.
bool sameFolder(const FileStamp &a, const FileStamp &b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

QString wayOn() {
    return QStringLiteral("It may lie on a network share that is not mounted. Nothing was written "
                          "there, and the records stay here, unsaved: mount the share and save "
                          "again, or save them elsewhere with Save As.");
}
} // namespace

// Clearing the whole object also clears the remembered refusal, so the first refusal after an open
// or a save is always said.
void VehiclePlace::note(const VehicleFileSet &set) {
    *this = {};
    folder_ = FileStamp::of(set.folder());
}

QString VehiclePlace::refusal(const VehicleFileSet &set, std::span<const FileStamp> known) const {
    const QString folder = QDir::toNativeSeparators(set.folder());
    const FileStamp now = FileStamp::of(set.folder());
    if (!now.exists)
        return QStringLiteral("%1 was not saved: its folder is missing:\n%2\n")
                   .arg(set.vehicleName(), folder) +
               wayOn();
    // A share mounted again may come back as another device: what decides
    // is whether the vehicle's files are there, not the folder's number.
    bool anyKnown = false;
    // The loop stops at the shorter of known and VehicleModules. Drivers is skipped, and so is
    // every module whose file was not known to exist; one known file still present is enough to
    // let the save go on.
    for (size_t i = 0; i < known.size() && i < VehicleModules.size(); ++i) {
        if (VehicleModules[i] == Module::Drivers || !known[i].exists)
            continue;
        anyKnown = true;
        if (QFileInfo::exists(set.moduleFile(VehicleModules[i])))
            return {};
    }
    // When no module file was known to exist, nothing can be missing, so the save is allowed.
    if (!anyKnown)
        return {};
    // The longer wording is used only when the noted folder existed and now differs from it by
    // device or inode.
    const QString where = folder_.exists && !sameFolder(folder_, now)
                              ? QStringLiteral("its files are missing from its folder, which is no "
                                               "longer the folder it was opened from:")
                              : QStringLiteral("its files are missing from its folder:");
    return QStringLiteral("%1 was not saved: %2\n%3\n").arg(set.vehicleName(), where, folder) +
           wayOn();
}

// Example: AutoSave refuses with text R while the folder stamp is F, and says it. A second
// AutoSave with R and F stays silent. A save the user makes (automatic false) says it again and
// records R and F once more.
bool VehiclePlace::toSay(const VehicleFileSet &set, const QString &refusal, bool automatic) {
    const FileStamp folder = FileStamp::of(set.folder());
    if (automatic && refusal == said_ && folder == saidFolder_)
        return false;
    said_ = refusal;
    saidFolder_ = folder;
    return true;
}

// Gathers every module file except Drivers, plus the ini, vehicle data, indicator and logbook
// files, and keeps those QFileInfo reports as symbolic links. The result is empty when none is a
// link.
QStringList linkedVehicleFiles(const VehicleFileSet &set) {
    QStringList files;
    for (Module m : VehicleModules)
        if (m != Module::Drivers)
            files << set.moduleFile(m);
    files << set.iniFile() << set.vehicleDataFile() << set.indicatorFile() << set.logbookFile();
    QStringList links;
    for (const QString &f : files)
        if (QFileInfo(f).isSymLink())
            links << f;
    return links;
}

// The links follow the message one per line, with native separators.
QString linkedVehicleFilesText(const VehicleFileSet &set, const QStringList &links) {
    return QStringLiteral("%1 was not opened: these files of it are links, which the program "
                          "neither reads nor writes through (another user of the folder may have "
                          "put them there). Put the file itself in the place of each link, and "
                          "open the vehicle again:\n")
               .arg(set.vehicleName()) +
           QDir::toNativeSeparators(links.join(u'\n'));
}
