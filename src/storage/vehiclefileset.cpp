#include "storage/vehiclefileset.h"

#include <QDir>
#include <QFileInfo>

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

bool VehicleFileSet::isDriverCopy(const QString &path) const {
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString prefix = QDir::cleanPath(QFileInfo(basePath).absoluteFilePath()) + u'_';
    const QString rest = file.mid(prefix.size());
    if (!file.startsWith(prefix) || rest.contains(u'/'))
        return false;
    // "Van_2019_driver.fqd" beside "Van" is the copy of the vehicle
    // "Van_2019" where that vehicle is there: a copy belongs to one vehicle.
    for (qsizetype at = rest.indexOf(u'_'); at > 0; at = rest.indexOf(u'_', at + 1)) {
        const QString other = prefix + rest.left(at);
        if (QFileInfo::exists(other + FuelExtension) ||
            QFileInfo::exists(other + QStringLiteral(".ini")))
            return false;
    }
    if (file == QDir::cleanPath(QFileInfo(driverCopyFile()).absoluteFilePath()))
        return true;
    return rest.size() > 4 && rest.endsWith(QStringLiteral(".fqd"));
}

bool VehicleFileSet::copyLeadsOut(const QString &copy) const {
    for (const QString &f : {copy, DriverDatabase::recordFile(copy)})
        if (QFileInfo(f).isSymLink() || !realPathIsUnder(f, folder()))
            return true;
    return false;
}

QString VehicleFileSet::namedDriverCopy() const {
    // A name from a shared file: only a plain name beside the set is taken.
    const QString named =
        IniFile(iniFile()).readString(QStringLiteral("VehicleData"), driverCopyKey(), {});
    if (named.isEmpty() || named.contains(u'/') || named == QStringLiteral(".."))
        return {};
    const QString copy = QDir(folder()).filePath(named);
    return isDriverCopy(copy) ? copy : QString();
}

QString VehicleFileSet::driverCopyInUse() const {
    const QString named = namedDriverCopy();
    if (!named.isEmpty() && QFileInfo(named).isFile() && !copyLeadsOut(named))
        return named;
    return driverCopyFile();
}

bool VehicleFileSet::keepsDriverCopy() const {
    const QString copy = driverCopyInUse();
    return QFileInfo(copy).isFile() && !copyLeadsOut(copy);
}

QStringList VehicleFileSet::driverCopiesLeadingOut() const {
    QStringList out;
    for (const QString &copy : {namedDriverCopy(), driverCopyFile()}) {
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
        return listed(path) || set.isDriverCopy(copy);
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
