#pragma once
// The files of one vehicle: every file shares the base path (the fuel file's
// path without its four-character extension) and adds its own extension.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "base/inifile.h"
#include "storage/filesetwriter.h"
#include "vehicle/workspace.h"

struct VehicleFileSet {
    QString fuelFile; // the fuel file as chosen; normally basePath + ".fqf"
    QString basePath; // VehicleBasePath

    // The set of an existing fuel file: its four-character extension, whatever
    // it is, is cut; a name without one is the base path whole.
    static VehicleFileSet fromFuelFile(const QString &fuelFile);
    // The set named in the save dialog: a name ending in ".fqf" is the fuel
    // file itself, any other name is the base path (".fqf" is appended).
    static VehicleFileSet fromSaveName(const QString &chosen);

    bool isEmpty() const { return fuelFile.isEmpty(); }
    QString vehicleName() const; // the base path's file name
    QString folder() const;      // the folder part, with its trailing separator

    // The module's file; the drivers live in the shared driver database.
    QString moduleFile(Module m) const;
    QString iniFile() const { return basePath + QStringLiteral(".ini"); }
    QString vehicleDataFile() const { return basePath + QStringLiteral(".vdt"); }
    QString indicatorFile() const { return basePath + QStringLiteral(".ind"); }
    QString logbookFile() const { return basePath + QStringLiteral("_log.dat"); }
    // Where a save keeps driver changes the shared database may not take
    // from this account: beside the set, named after the vehicle and the
    // database ("Golf_driver.fqd"), so never the database itself nor
    // another installation's. Another vehicle's copy may bear that name
    // (see driverCopyInUse).
    QString driverCopyFile() const;
    // Whose copy of the drivers `path` is, by vehicle name: the vehicle its
    // record of formats names, as every save that writes a copy records it
    // there. A copy made before copies recorded their vehicle (or whose
    // record is not read: a link, a file leading out) is the vehicle's of
    // the folder its name begins with, the longest such name, as the copy's
    // name was made ("Van__driver.fqd" is the copy of "Van_" while "Van_" is
    // there, never one of "Van"), unless a vehicle of a shorter name
    // names it as its copy in its settings file: then it is no one's. Empty
    // for a path out of the set's folder or named like no copy. Every look
    // at whose a copy is asks this.
    QString driverCopyOwner(const QString &path) const;
    bool ownsDriverCopy(const QString &path) const {
        return driverCopyOwner(path) == vehicleName();
    }
    // The copy (or its record of formats) is a link, or lies out of the
    // set's folder once its links are resolved: anyone who may write a
    // shared folder may plant such a name, so it is neither read, nor
    // packed, nor taken as the copy in use.
    bool copyLeadsOut(const QString &copy) const;
    // The copy of the drivers the set keeps beside it: the one its settings
    // file names ([VehicleData] DriverCopy, written by every save that wrote
    // a copy) while that is the set's own, lies there and leads nowhere out;
    // else the first of driverCopyFile() and the names numbered after it
    // ("Golf_2_driver.fqd") that is no other vehicle's. It may be absent.
    QString driverCopyInUse() const;
    // The set keeps its drivers in driverCopyInUse(): a file there that
    // leads nowhere out.
    bool keepsDriverCopy() const;
    // The set's copies there (named or by default) that lead out of the
    // folder: not read, said at the open.
    QStringList driverCopiesLeadingOut() const;
    // The key of a copy's record of formats naming the vehicle whose copy
    // it is, in the section of that name.
    static QString driverCopyOwnerSection() { return QStringLiteral("DriverCopy"); }
    static QString driverCopyOwnerKey() { return QStringLiteral("Vehicle"); }
    static QString driverCopyKey() { return QStringLiteral("DriverCopy"); }
    // The journal of a save while its files are renamed into place (hidden),
    // in the set's own folder.
    QString journalFile() const;
    // Every file a save of the set may write: the renames its journal may
    // ask for. The shared driver database is a set of its own (see
    // DriverDatabase::finishInterruptedWrite), not one of these.
    QStringList saveTargets() const;

    static QString extension(Module m);     // ".fqf" ... ; empty for the drivers
    static QString databaseLabel(Module m); // the Databases page line's prefix, "FUEL: " ...

private:
    // The copy [VehicleData] DriverCopy names, when it is the set's own.
    QString namedDriverCopy() const;
    // A vehicle of `name` lies in the set's folder.
    bool vehicleInFolder(const QString &name) const;
};

// A save of `set` cut off between its renames (the program killed, the
// machine down) is finished, noted in the application log: the files are
// then all of that save, never a mix of two. Every reader and writer of the
// set's files (the indicator file too) calls it before touching them. The
// set may be known by its base path alone (as the indicator file knows it):
// the journal may then rename any fuel file of the base. Throws FqException
// when a rename fails.
void finishInterruptedSave(const VehicleFileSet &set);

// The set's settings file, one of its files: a save of the set cut off
// between its renames is finished first, so that no write of the file alone
// (the lock, the vehicle data, a picture) replaces one that save still has
// to rename, which would leave the set a mix of two saves for good; each
// write of it then holds the set's lock (FileSetWriter::holdSet), so none
// is made from what the file held before a save at work replaced it. A file
// created there takes the fuel file's rights. Throws FqException when a
// rename fails or another program's save holds the set past the wait.
// While the vehicle is open read-only (ReadOnlySet), a write through it
// throws EAbort saying so.
IniFile vehicleSettingsFile(const VehicleFileSet &set);
// The same file for the vehicle's lock, the one write a vehicle open
// read-only makes.
IniFile vehicleLockFile(const VehicleFileSet &set);

// Holds the set's lock shared while its files are read (the grids with the
// record of their formats), a save of it cut off finished first: what is
// read is one save whole. Throws FqException when another program's save
// holds it past the wait.
FileSetReadLock readingSet(const VehicleFileSet &set);

// The modules in the order their files are read and written.
inline constexpr std::array<Module, 9> VehicleModules = {
    Module::Fuel,    Module::Maintenance, Module::VehicleData, Module::Events, Module::Trips,
    Module::Drivers, Module::Parts,       Module::Payments,    Module::Tyres};

// The folder under which vehicles, pictures and attachments must lie:
// [Settings] NetworkFolder, by default the program folder; always with its
// trailing separator.
QString networkFolder();

// True when `path` lies in `folder` or in a folder below it. Both are cleaned
// first, so "..", doubled separators and a missing trailing separator in the
// setting cannot let a path out (nor a sibling folder sharing the prefix in).
bool pathIsUnder(const QString &path, const QString &folder);

// True when `path` with every link resolved lies in `folder` with its links
// resolved: a link inside the folder may lead out of it. A path that does not
// exist counts by the nearest of its folders that does.
bool realPathIsUnder(const QString &path, const QString &folder);

// A path stored in a vehicle file relative to the network folder, as a full
// path; nullopt when it would leave the folder, as text or through a link
// (realPathIsUnder). Backslashes from files written on other systems count as
// separators, and a leading separator (written while the folder setting
// lacked its trailing one) is dropped. Every use of a stored path (an
// attachment, a picture) goes through it.
std::optional<QString> resolveUnderFolder(const QString &folder, const QString &stored);

// The other way round: the path of `chosen` relative to `folder`, as a
// vehicle file stores it, or nullopt when it lies outside it: letter case
// counts, "..", doubled separators and symbolic links are resolved before the
// comparison.
std::optional<QString> relativePathUnder(const QString &folder, const QString &chosen);
