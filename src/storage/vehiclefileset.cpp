#include "storage/vehiclefileset.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/inifile.h"
#include "base/settingsini.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/readonlyset.h"

namespace {
const QString FuelExtension = QStringLiteral(".fqf");

QString cleanFolder(const QString &folder) {
    QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}
} // namespace

VehicleFileSet VehicleFileSet::fromFuelFile(const QString &fuelFile) {
    return {fuelFile, vehicleBasePath(fuelFile)};
}

VehicleFileSet VehicleFileSet::fromSaveName(const QString &chosen) {
    // Only a real ".fqf" extension makes the name the fuel file: a name that
    // merely ends in the letters "fqf" keeps them and gets the extension.
    const QString name = QFileInfo(chosen).fileName();
    if (chosen.endsWith(FuelExtension) && name.size() > FuelExtension.size())
        return fromFuelFile(chosen);
    return {chosen + FuelExtension, chosen};
}

QString VehicleFileSet::vehicleName() const {
    const qsizetype slash = basePath.lastIndexOf(u'/');
    return slash < 0 ? basePath : basePath.mid(slash + 1);
}

QString VehicleFileSet::folder() const {
    // The base path's, which every file of the set shares: a set known by
    // its base path alone (the indicator file's) has its folder too.
    const QString &any = basePath.isEmpty() ? fuelFile : basePath;
    const qsizetype slash = any.lastIndexOf(u'/');
    return slash < 0 ? QString() : any.left(slash + 1);
}

QString VehicleFileSet::moduleFile(Module m) const {
    if (m == Module::Fuel)
        return fuelFile;
    if (m == Module::Drivers)
        return {};
    return basePath + extension(m);
}

QString VehicleFileSet::extension(Module m) {
    switch (m) {
    case Module::Fuel:
        return FuelExtension;
    case Module::Maintenance:
        return QStringLiteral(".fqm");
    case Module::VehicleData:
        return QStringLiteral(".fqv");
    case Module::Events:
        return QStringLiteral(".fqe");
    case Module::Trips:
        return QStringLiteral(".fqt");
    case Module::Drivers:
        return {};
    case Module::Parts:
        return QStringLiteral(".fqp");
    case Module::Payments:
        return QStringLiteral(".fqa");
    case Module::Tyres:
        return QStringLiteral(".fqr");
    }
    return {};
}

QString VehicleFileSet::databaseLabel(Module m) {
    switch (m) {
    case Module::Fuel:
        return QStringLiteral("FUEL: ");
    case Module::Maintenance:
        return QStringLiteral("MAINTENANCE: ");
    case Module::VehicleData:
        return QStringLiteral("VEHICLE DATA: ");
    case Module::Events:
        return QStringLiteral("EVENTS: ");
    case Module::Trips:
        return QStringLiteral("TRIP: ");
    case Module::Drivers:
        return QStringLiteral("DRIVER: ");
    case Module::Parts:
        return QStringLiteral("PARTS: ");
    case Module::Payments:
        return QStringLiteral("PAYMENT: ");
    case Module::Tyres:
        return QStringLiteral("TIRE: ");
    }
    return {};
}

QString VehicleFileSet::journalFile() const {
    return folder() + u'.' + vehicleName() + QStringLiteral(".journal");
}

QString VehicleFileSet::driverCopyFile() const {
    return basePath + u'_' + QFileInfo(DriverDatabase::path()).fileName();
}

bool VehicleFileSet::vehicleInFolder(const QString &name) const {
    const QString base = QDir(QFileInfo(basePath).absolutePath()).filePath(name);
    return QFileInfo::exists(base + FuelExtension) ||
           QFileInfo::exists(base + QStringLiteral(".ini"));
}

namespace {
// The copy a vehicle's settings file names: a plain name beside it, or
// empty. A name from a shared file, so nothing else is taken, and no link
// standing as the settings file is read for it.
QString copyNamedIn(const QString &iniFile) {
    if (QFileInfo(iniFile).isSymLink())
        return {};
    const QString named =
        IniFile(iniFile).readString(QStringLiteral("VehicleData"), VehicleFileSet::driverCopyKey(), {});
    if (named.isEmpty() || named.contains(u'/') || named == QStringLiteral(".") ||
        named == QStringLiteral(".."))
        return {};
    return named;
}
} // namespace

QString VehicleFileSet::driverCopyOwner(const QString &path) const {
    const QFileInfo info(path);
    const QString setFolder = QFileInfo(basePath).absolutePath();
    if (path.isEmpty() || QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(setFolder))
        return {};
    // What the copy records is the answer; its record is not read through
    // a link, nor out of the folder.
    if (!copyLeadsOut(path)) {
        const QString recorded = IniFile(DriverDatabase::recordFile(path))
                                     .readString(driverCopyOwnerSection(), driverCopyOwnerKey(), {});
        if (!recorded.isEmpty())
            return recorded;
    }
    // A copy that records no vehicle was named after its vehicle and a
    // database: any underscore of its name may end the vehicle's name, and
    // the longest vehicle name there is the one it was made for.
    const QString name = info.fileName();
    QStringList vehicles;
    for (qsizetype at = name.indexOf(u'_'); at > 0; at = name.indexOf(u'_', at + 1)) {
        const QString vehicle = name.left(at);
        if (vehicle == vehicleName() || vehicleInFolder(vehicle))
            vehicles << vehicle;
    }
    if (vehicles.isEmpty())
        return {};
    const QString owner = vehicles.takeLast();
    const QString rest = name.mid(owner.size() + 1);
    const bool copyName = (rest.size() > 4 && rest.endsWith(QStringLiteral(".fqd"))) ||
                          rest == QFileInfo(DriverDatabase::path()).fileName();
    if (!copyName)
        return {};
    // A vehicle of a shorter name that names it as its copy claims it too:
    // which of the two it holds is not known, so neither takes it.
    const auto names = [&](const QString &vehicle) {
        return copyNamedIn(QDir(setFolder).filePath(vehicle + QStringLiteral(".ini"))) == name;
    };
    if (!names(owner) && std::any_of(vehicles.begin(), vehicles.end(), names))
        return {};
    return owner;
}

bool VehicleFileSet::copyLeadsOut(const QString &copy) const {
    for (const QString &f : {copy, DriverDatabase::recordFile(copy)})
        if (QFileInfo(f).isSymLink() || !realPathIsUnder(f, folder()))
            return true;
    return false;
}

QString VehicleFileSet::namedDriverCopy() const {
    const QString named = copyNamedIn(iniFile());
    if (named.isEmpty())
        return {};
    const QString copy = QDir(QFileInfo(basePath).absolutePath()).filePath(named);
    return ownsDriverCopy(copy) ? copy : QString();
}

QString VehicleFileSet::driverCopyInUse() const {
    const QString named = namedDriverCopy();
    if (!named.isEmpty() && QFileInfo(named).isFile() && !copyLeadsOut(named))
        return named;
    // Where another vehicle's copy bears the name, the set's own goes by a
    // numbered one.
    const QString database = QFileInfo(DriverDatabase::path()).fileName();
    for (int n = 1; n < 100; ++n) {
        const QString copy =
            n == 1 ? driverCopyFile() : basePath + QStringLiteral("_%1_").arg(n) + database;
        if (ownsDriverCopy(copy))
            return copy;
    }
    return {};
}

bool VehicleFileSet::keepsDriverCopy() const {
    const QString copy = driverCopyInUse();
    return !copy.isEmpty() && QFileInfo(copy).isFile() && !copyLeadsOut(copy);
}

QStringList VehicleFileSet::driverCopiesLeadingOut() const {
    QStringList out;
    for (const QString &copy : {namedDriverCopy(), driverCopyInUse()}) {
        const QFileInfo info(copy);
        if (!copy.isEmpty() && !out.contains(copy) && (info.exists() || info.isSymLink()) &&
            copyLeadsOut(copy))
            out << copy;
    }
    return out;
}

QStringList VehicleFileSet::saveTargets() const {
    QStringList files;
    for (Module m : VehicleModules)
        if (m != Module::Drivers)
            files << moduleFile(m);
    files << logbookFile() << indicatorFile() << vehicleDataFile();
    // The record of the formats the files are written in.
    files << iniFile();
    // The copy of the drivers a save may leave beside the set, and the name
    // earlier versions gave it (a journal of theirs may still name it); in
    // the database's own folder that name is the database, which is no
    // file of the set.
    files << driverCopyFile() << DriverDatabase::recordFile(driverCopyFile());
    const QString database = DriverDatabase::path();
    const QString earlierCopy = QDir(folder()).filePath(QFileInfo(database).fileName());
    if (QFileInfo(earlierCopy).absoluteFilePath() != QFileInfo(database).absoluteFilePath())
        files << earlierCopy << DriverDatabase::recordFile(earlierCopy);
    return files;
}

void finishInterruptedSave(const VehicleFileSet &set) {
    // A save made before the driver database had a journal of its own
    // named it in the vehicle's: such a journal is still followed whole.
    const QString drivers = DriverDatabase::path();
    const FileSetWriter::TargetFilter listed =
        FileSetWriter::oneOf(set.saveTargets() << drivers << DriverDatabase::recordFile(drivers));
    // A copy of the drivers kept under the name an earlier database gave it.
    const auto targets = [listed, set](const QString &path) {
        const QString copy = path.endsWith(QStringLiteral(".fqd.ini")) ? path.chopped(4) : path;
        return listed(path) || set.ownsDriverCopy(copy);
    };
    // The base with any four-character extension: the fuel file as the save
    // that wrote the journal named it (the indicator file knows the base
    // alone). A journal followed in part would lose that save's fuel file.
    const QString base = QDir::cleanPath(QFileInfo(set.basePath).absoluteFilePath());
    const auto fuelFileOfBase = [base](const QString &path) {
        return path.size() == base.size() + 4 && path.startsWith(base) &&
               path.at(base.size()) == u'.' && !path.right(3).contains(u'/');
    };
    finishInterruptedWrite(
        set.journalFile(),
        [=](const QString &path) { return targets(path) || fuelFileOfBase(path); },
        QStringLiteral("A save of %1")
            .arg(QDir::toNativeSeparators(set.fuelFile.isEmpty() ? set.basePath : set.fuelFile)));
}

FileSetReadLock readingSet(const VehicleFileSet &set) {
    return FileSetReadLock(set.journalFile(), [&] { finishInterruptedSave(set); });
}

namespace {
IniFile settingsFileOf(const VehicleFileSet &set, bool lock) {
    finishInterruptedSave(set);
    IniFile ini(set.iniFile());
    ini.setNewFileModel(set.fuelFile);
    // A link planted there since the open carries nothing into the folder.
    ini.setLinkUnread();
    // A key written alone (the vehicle's lock, its data) is not written
    // from what the file held before a save of the set replaced it; of a
    // vehicle open read-only, nothing but the lock is written.
    ini.setWriteGuard([journal = set.journalFile(), file = set.iniFile(), lock] {
        if (!lock)
            ReadOnlySet::refuseWrite(file);
        return FileSetWriter::holdSet(journal);
    });
    return ini;
}
} // namespace

IniFile vehicleSettingsFile(const VehicleFileSet &set) {
    return settingsFileOf(set, false);
}

IniFile vehicleLockFile(const VehicleFileSet &set) {
    return settingsFileOf(set, true);
}

QString networkFolder() {
    QString f = settingsIni().readString(Key::NetworkFolder, platform::programFolder());
    if (!f.isEmpty() && !f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    return f;
}

bool pathIsUnder(const QString &path, const QString &folder) {
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return p.startsWith(cleanFolder(folder));
}

bool realPathIsUnder(const QString &path, const QString &folder) {
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return pathIsUnder(path, folder); // no folder to lead out of
    // A path not there (yet) counts by the nearest folder of it that is.
    QString existing = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString real = QFileInfo(existing).canonicalFilePath();
    while (real.isEmpty() && existing.contains(u'/')) {
        existing = existing.left(existing.lastIndexOf(u'/'));
        real = QFileInfo(existing.isEmpty() ? QStringLiteral("/") : existing).canonicalFilePath();
    }
    return !real.isEmpty() && (real == realFolder || pathIsUnder(real, realFolder));
}

std::optional<QString> resolveUnderFolder(const QString &folder, const QString &stored) {
    QString rel = stored;
    rel.replace(u'\\', u'/');
    // A folder setting without its trailing separator made entries that start
    // with one: they are still relative to the folder.
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    if (rel.isEmpty() || QDir::isAbsolutePath(rel) || folder.isEmpty())
        return std::nullopt;
    const QString full = QDir::cleanPath(cleanFolder(folder) + rel);
    if (!pathIsUnder(full, folder) || !realPathIsUnder(full, folder))
        return std::nullopt;
    return full;
}

std::optional<QString> relativePathUnder(const QString &folder, const QString &chosen) {
    if (!pathIsUnder(chosen, folder) || !realPathIsUnder(chosen, folder))
        return std::nullopt;
    return QDir::cleanPath(QDir::fromNativeSeparators(chosen)).mid(cleanFolder(folder).size());
}
