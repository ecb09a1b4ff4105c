#include "storage/vehiclefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <optional>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "grid/valueconversion.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/inactivevehicles.h"
#include "storage/recordedformats.h"
#include "storage/vehiclelock.h"
#include "vehicle/valuecolumns.h"
#include "vehicle/workspace.h"

namespace {
const QString VehicleData = QStringLiteral("VehicleData");
const QString RegNumber = QStringLiteral("RegNumber");
const QString DefaultDriver = QStringLiteral("DefaultDriver");

// A side file copied under a new name: its lines, in whichever encoding its
// mark names (8-bit without one), as UTF-16LE with a mark and CR LF ends.
QByteArray asUtf16Lines(const QByteArray &raw) {
    using textcodec::Encoding;
    const Encoding e = textcodec::sniff(raw);
    const bool marked = e == Encoding::Utf16Le || e == Encoding::Utf16Be || e == Encoding::Utf8Bom;
    const QString text = marked ? textcodec::decode(raw) : QString::fromLatin1(raw);
    return textcodec::utf16LeLines(textcodec::splitLines(text));
}

// The logbook and indicator files copied by a save under a new name are read
// whole; larger ones are no files of a vehicle.
constexpr qint64 MaxSideFileBytes = 256 * 1024 * 1024;

} // namespace

// The files of a vehicle read into grids of their own, before any of it is shown.
struct VehicleFiles::LoadedSet {
    std::array<std::unique_ptr<GridModel>, VehicleModules.size()> grids;
    std::array<bool, VehicleModules.size()> existed{};
    std::array<FileStamp, VehicleModules.size()> stamps{};
    QStringList cutShort; // files whose last line has no line end
    QStringList notes;    // the conversions into the formats in force, for the user
    bool converted = false;
    QString driversReadOnly; // see VehicleFiles::driversReadOnlyReason
    QString driversPath;     // the database, or the copy beside the vehicle
    QByteArray driverStamp;
    FileStamp driverFile;
    bool driversShown = false;  // the drivers grid already shows that file
    QString driversUnreachable; // why that file could not be reached
};

VehicleFiles::VehicleFiles(Workspace &workspace, QString userName, QObject *parent)
    : QObject(parent), ws_(workspace),
      user_(userName.isEmpty() ? platform::userName() : std::move(userName)) {
    for (Module m : VehicleModules) {
        GridModel &g = ws_.grid(m);
        // A deleted record is an unsaved change like an edited one.
        connect(&g, &QAbstractItemModel::rowsRemoved, this, [this] { ws_.setChanged(true); });
        if (m == Module::Drivers) {
            auto dirty = [this] {
                if (!switching_ && !ws_.carryingOver())
                    drivers_.edited();
            };
            connect(&g, &GridModel::changed, this, dirty);
            connect(&g, &QAbstractItemModel::rowsRemoved, this, dirty);
            connect(&g, &QAbstractItemModel::rowsInserted, this, dirty);
            // Emptied by anyone else, the grid no longer holds the database.
            connect(&g, &QAbstractItemModel::modelReset, this, [this] {
                if (!switching_)
                    drivers_.lost();
            });
        }
    }
    // The drivers grid holds the shared database from the start, so drivers
    // entered before any vehicle is opened are saved with the first one. The
    // window is made before the start applies the settings' formats: what
    // this read has to say is said by the next way in (the start's reopen
    // or load), which reads them again in those formats.
    try {
        loadSharedDrivers(Telling::Later);
    } catch (const FqException &) {
        // Not written until it has been read; the next open reports why.
    }
    recent_.setMaxFiles(RecentFiles::Limit);
    recent_.load(settingsIni());
    // The list is stored at each change, so a run that ends abnormally keeps it.
    connect(&recent_, &RecentFiles::listChanged, this, [this] {
        try {
            recent_.save(settingsIni());
        } catch (const FqException &) {
            // A read-only settings file keeps the list of the previous run.
        }
    });
}

VehicleFiles::~VehicleFiles() = default;

std::unique_ptr<GridModel> VehicleFiles::emptyLike(const GridModel &grid) {
    QVector<GridColumn> columns;
    columns.reserve(grid.columns());
    for (int c = 0; c < grid.columns(); ++c)
        columns << grid.column(c);
    return std::make_unique<GridModel>(columns);
}

IniFile VehicleFiles::settingsFile(const VehicleFileSet &set) {
    return vehicleSettingsFile(set);
}

void VehicleFiles::setRegNumber(const QString &text) {
    if (regNumber_ == text)
        return;
    regNumber_ = text;
    emit ws_.events().vehicleSettingsChanged();
}

void VehicleFiles::setVehicleData(const VehicleDataFile::Fields &fields) {
    vehicleData_ = fields;
    ws_.setChanged(true);
}

void VehicleFiles::setDefaultDriver(const QString &text) {
    if (defaultDriver_ == text)
        return;
    defaultDriver_ = text;
    emit ws_.events().vehicleSettingsChanged();
}

bool VehicleFiles::storeDefaultDriver(const QString &name) {
    if (!ws_.isOpen())
        throw EAbort(QStringLiteral("No vehicle is open"));
    if (const QString refused = place_.refusal(currentSet(), stamps_); !refused.isEmpty())
        throw FqException(refused, QStringLiteral("EFOpenError"));
    IniFile ini = settingsFile(currentSet());
    ini.writeString(VehicleData, DefaultDriver, name);
    const QString before = defaultDriver_;
    setDefaultDriver(ini.readString(VehicleData, DefaultDriver, {}));
    return defaultDriver_ != before;
}

VehicleFileSet VehicleFiles::currentSet() const {
    return ws_.isOpen() ? VehicleFileSet::fromFuelFile(ws_.fuelFilePath()) : VehicleFileSet{};
}

QString VehicleFiles::vehicleIniPath() const {
    return ws_.isOpen() ? currentSet().iniFile() : QString();
}

bool VehicleFiles::pressSave() {
    bool saved = false;
    HandlerTrace(QStringLiteral("mainfrm.savebtnClick"), [&] { saved = save(); });
    return saved;
}

bool VehicleFiles::pressNew() {
    bool closed = false;
    HandlerTrace(QStringLiteral("mainfrm.newfilebtnClick"), [&] { closed = newFile(); });
    return closed;
}

bool VehicleFiles::folderAccepted(const QString &fuelFile) {
    const QString folder = networkFolder();
    if (pathIsUnder(fuelFile, folder))
        return true;
    prompter().warning(mes(109) + u'\n' + QDir::toNativeSeparators(folder));
    return false;
}

// The dialogs start in the folder used last while it lies in the network
// folder, else, in network mode, in the network folder itself: a start
// anywhere else would only end in the folder check's refusal.
// Otherwise the program folder, or with `lastAsFallback` the last folder
// while it exists.
QString VehicleFiles::dialogFolder(bool lastAsFallback) const {
    const QString network = networkFolder();
    const QString last = settingsIni().readString(Key::LastDir, {});
    const bool lastExists = !last.isEmpty() && QDir(last).exists();
    if (lastExists && pathIsUnder(QDir(last).filePath(QStringLiteral("f")), network))
        return last;
    if (settingsIni().valueExists(Key::NetworkFolder) && QDir(network).exists())
        return network;
    return lastAsFallback && lastExists ? last : platform::programFolder();
}

bool VehicleFiles::mayCopyOutside() const {
    const QString folder = ws_.isOpen() ? currentSet().folder() : networkFolder();
    return saveFailed_ || !platform::mayWrite(folder);
}

QStringList VehicleFiles::filesChangedOnDisk(const VehicleFileSet &set, const Stamps &known,
                                             Stamps *now) const {
    QStringList changed;
    for (size_t i = 0; i < VehicleModules.size(); ++i) {
        const Module m = VehicleModules[i];
        if (m == Module::Drivers)
            continue;
        const QString file = set.moduleFile(m);
        const FileStamp stamp = FileStamp::of(file);
        if (stamp != known[i])
            changed << QFileInfo(file).fileName();
        if (now)
            (*now)[i] = stamp;
    }
    return changed;
}

bool VehicleFiles::mayReplaceChanged(const VehicleFileSet &set, Stamps &agreed) const {
    Stamps now{};
    const QStringList changed = filesChangedOnDisk(set, agreed, &now);
    if (changed.isEmpty())
        return true;
    if (prompter().question(mes(108) + u'\n' + changed.join(u'\n')) != Prompter::Yes)
        return false;
    agreed = now;
    return true;
}

void VehicleFiles::noteStamps(const VehicleFileSet &set, const FileSetWriter &writer) {
    for (size_t i = 0; i < VehicleModules.size(); ++i)
        if (VehicleModules[i] != Module::Drivers)
            stamps_[i] = writer.stampOf(set.moduleFile(VehicleModules[i]));
}

void VehicleFiles::replaceRows(GridModel &target, GridModel &source) {
    switching_ = true;
    target.takeRows(source);
    switching_ = false;
}

// ---------------------------------------------------------------- New

void VehicleFiles::resetWorkspace() {
    for (Module m : VehicleModules)
        ws_.grid(m).clearRows();
    vehicleData_.reset();
    ws_.setFuelFilePath({});
    stamps_ = {};
    place_.forget();
    saveFailed_ = false;
    readOnly_.clear();
    readOnlyMark_.reset();
    setRegNumber({});
    setDefaultDriver({});
    inactive_ = false;
    ws_.setDbList({});
    ws_.averageConsumption = 0;
    ws_.averageConsumptionRounded = 0;
    ws_.maintenanceCostPerDistance = 0;
    VehicleSummaryValues &s = ws_.summary;
    s.VehicleName.clear();
    s.FuelConsumption = s.FuelCost = s.MaintenanceCost = s.PartCost = s.PaymentCost =
        QStringLiteral("0");
    ws_.setChanged(false);
}

bool VehicleFiles::newFile() {
    if (ws_.isOpen()) {
        if (ws_.changed()) {
            const Prompter::Button answer = prompter().question(mes(0));
            if (answer == Prompter::Yes) {
                if (!pressSave())
                    return false; // keep the rows the save could not store
                // Saved, but not the driver edits (the user kept another's
                // database, or it was never read): only a No drops them.
                if (drivers_.dirty()) {
                    prompter().information(driverEditsKeptText() + u'\n' +
                                           QDir::toNativeSeparators(drivers_.file()));
                    return false;
                }
            } else if (answer != Prompter::No) {
                return false;
            }
        }
        releaseLock();
        if (settingsIni().readBool(Key::AutoUpload) && ws_.needUpload())
            ws_.steps().run(Step::Upload);
        resetWorkspace();
        // Before the drivers come back: what is said of them then stays shown.
        emit ws_.events().vehicleClosed();
        // The drivers are shared by all vehicles: show them again at once so a
        // later save never writes a grid that was emptied here.
        HandlerTrace(QStringLiteral("mainfrm.LoadDriverDatabase"), [&] { loadSharedDrivers(); });
        ws_.setChanged(false);
    }
    ws_.steps().run(Step::footerupdate);
    VehicleSummaryValues &s = ws_.summary;
    s.Distance = s.FuelQuantity = s.TotalCost = s.AverageCost = s.VehicleHealthIndex =
        QStringLiteral("0");
    emit ws_.events().windowCleared();
    emit ws_.events().pictureChanged({});
    ws_.steps().run(Step::LoadVehicleData);
    return true;
}

// ---------------------------------------------------------------- opening

// Opening replaces whatever the window holds. An open vehicle is closed by
// New; records typed into the window before any file was named would vanish
// without a word, so they are offered for saving first.
bool VehicleFiles::closeBeforeOpening() {
    if (ws_.isOpen())
        return pressNew();
    if (!ws_.changed())
        return true;
    const Prompter::Button answer = prompter().question(mes(0));
    if (answer == Prompter::Yes)
        return pressSave() && pressNew();
    return answer == Prompter::No;
}

bool VehicleFiles::openFile() {
    if (!closeBeforeOpening())
        return false;
    inactive_ = false;
    const QString file =
        prompter().openFileName(QStringLiteral("Open File"), dialogFolder(true), fileFilter());
    if (file.isEmpty() || !folderAccepted(file))
        return false;
    return openVehicle(file, OpenPath::Command);
}

bool VehicleFiles::openRecent(const QString &fuelFile) {
    if (!closeBeforeOpening())
        return false;
    if (!QFile::exists(fuelFile) || !folderAccepted(fuelFile))
        return false;
    return openVehicle(fuelFile, OpenPath::Recent);
}

bool VehicleFiles::openRecentEntry(int index) {
    if (index < 0 || index >= recent_.count())
        return false;
    const QString file = recent_.files().at(index);
    if (!QFile::exists(file)) {
        HandlerTrace(QStringLiteral("mainfrm.MostRecentFiles1FileNotExist"),
                     [] { prompter().information(mes(2)); });
        recent_.remove(index);
        return false;
    }
    recent_.moveToTop(index);
    return openRecent(file);
}

bool VehicleFiles::reopenAtStartup(const QString &fuelFile) {
    if (!fuelFile.isEmpty() && QFile::exists(fuelFile))
        return openVehicle(fuelFile, OpenPath::StartUp);
    HandlerTrace(QStringLiteral("mainfrm.LoadDriverDatabase"), [&] { loadSharedDrivers(); });
    ws_.setChanged(false);
    return false;
}

// A failed open shows no vehicle: the drivers grid shows the database the
// settings name, in the formats in force. A start's reopen that fails would
// otherwise leave the rows the window read before those formats applied,
// and a copy beside the vehicle that cannot be read a grid standing for no
// file (whose edits no save would write).
bool VehicleFiles::openVehicle(const QString &fuelFile, OpenPath path) {
    try {
        return readAndShowVehicle(fuelFile, path);
    } catch (const FqException &) {
        // Driver edits stay shown, read or not: only the user drops them.
        const bool current = !drivers_.fromCopy() && drivers_.isFrom(DriverDatabase::path());
        if (!current && !drivers_.dirty()) {
            try {
                loadSharedDrivers();
            } catch (const FqException &) {
                // Not written until it has been read; the next open reports why.
            }
        }
        throw;
    }
}

// The drivers shown are `file` as it lies now; a file that cannot be looked
// at is not.
bool VehicleFiles::showsAsItLies(const QString &file, const FileStamp &now) const {
    try {
        return drivers_.shows(file, now);
    } catch (const FqException &) {
        return false;
    }
}

bool VehicleFiles::readAndShowVehicle(const QString &fuelFile, OpenPath path) {
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(fuelFile);
    // The open writes the vehicle's lock into its settings file, and a save
    // every file: neither may carry what a link leads to into the folder.
    if (const QStringList links = linkedVehicleFiles(set); !links.isEmpty())
        throw FqException(linkedVehicleFilesText(set, links), QStringLiteral("EFOpenError"));
    // A file that does not read as one of a vehicle's (an archive or a
    // picture named in the dialog) is refused before anything is written
    // beside it: a settings file, a lock, a later save over it.
    for (Module m : VehicleModules)
        if (m != Module::Drivers)
            if (const QString refused = gridTextRefusal(set.moduleFile(m)); !refused.isEmpty())
                throw FqException(refused, QStringLiteral("EFOpenError"));
    const QString driverDb = DriverDatabase::path();
    finishInterruptedSave(set);
    DriverDatabase::finishInterruptedWrite(driverDb);

    // Read the whole set first: a file that cannot be read stops the open
    // here, with nothing shown and nothing written. No save of either set
    // is at work meanwhile.
    std::optional<FileSetReadLock> reading(readingSet(set));
    std::optional<FileSetReadLock> readingDrivers(DriverDatabase::reading(driverDb));
    // Drivers kept beside the vehicle, because the database could not take
    // them, are its drivers: shown, and saved there again. Looked for under
    // the set's hold, as a save of the set leaves it.
    const QString driverCopy = set.driverCopyInUse();
    const bool driversFromCopy = set.keepsDriverCopy();
    // A link standing as the copy is not followed: the database's drivers
    // are shown, and the user is told.
    const QStringList copiesLeadingOut = set.driverCopiesLeadingOut();
    const QString driversPath = driversFromCopy ? driverCopy : driverDb;
    LoadedSet loaded;
    for (size_t i = 0; i < VehicleModules.size(); ++i) {
        const Module m = VehicleModules[i];
        loaded.grids[i] = emptyLike(ws_.grid(m));
        if (m == Module::Drivers) {
            // The drivers shown since New are not read a second time.
            loaded.driversPath = driversPath;
            loaded.driverFile = FileStamp::of(driversPath);
            if (showsAsItLies(driversPath, loaded.driverFile)) {
                loaded.existed[i] = loaded.driversShown = true;
                continue;
            }
            // Nor does a copy that cannot be read (far too large, no
            // regular file) keep the vehicle from opening.
            if (driversFromCopy)
                if (const QString why = DriverDatabase::unreadable(driversPath); !why.isEmpty()) {
                    loaded.driversUnreachable = why;
                    continue;
                }
            try {
                RecordedFormats::ReadNote note;
                loaded.existed[i] =
                    DriverDatabase::load(*loaded.grids[i], driversPath, &loaded.driverStamp, &note);
                if (driversFromCopy)
                    loaded.notes << driversFromCopyNote() + QDir::toNativeSeparators(driverCopy);
                if (!note.text.isEmpty())
                    loaded.notes << note.text;
                loaded.driversReadOnly = note.readOnly;
            } catch (const DriverDatabase::EUnreachable &e) {
                // The vehicle is shown all the same; its drivers are not.
                loaded.driversUnreachable = e.message();
            } catch (const FqException &) {
                // The grid no longer stands for what the file holds.
                drivers_.lost();
                throw;
            }
            continue;
        }
        const QString file = set.moduleFile(m);
        // Taken before the read: a write in between shows as a change later.
        loaded.stamps[i] = FileStamp::of(file);
        if (m == Module::Fuel || QFile::exists(file)) {
            bool lastLineOpen = false;
            LoadGridFromTextFile(*loaded.grids[i], file, u';', &lastLineOpen);
            loaded.existed[i] = true;
            if (lastLineOpen)
                loaded.cutShort << QFileInfo(file).fileName();
        }
    }

    // Files written in other formats than those in force are carried over
    // into them now, as one change: the next save writes them in the
    // formats in force, with their record.
    const RecordedFormats::ReadNote note = RecordedFormats::convertRecorded(
        set.iniFile(), FormatRecord::Section, set.vehicleName(),
        [&](const FormatSettings &from) {
            QStringList kept;
            for (size_t i = 0; i < VehicleModules.size(); ++i) {
                const Module m = VehicleModules[i];
                if (m == Module::Drivers || !loaded.existed[i])
                    continue;
                std::vector<GridCell> cells;
                convertGridValues(*loaded.grids[i], valueColumns(m), from, formatSettings(),
                                  &cells);
                kept << RecordedFormats::keptPlaces(gridName(m), *loaded.grids[i], cells);
            }
            return kept;
        },
        [&](const std::function<void(QStringView, ValueKind)> &visit) {
            for (size_t i = 0; i < VehicleModules.size(); ++i)
                if (VehicleModules[i] != Module::Drivers && loaded.existed[i])
                    RecordedFormats::gridCells(*loaded.grids[i],
                                               valueColumns(VehicleModules[i]))(visit);
        });
    if (!note.text.isEmpty())
        loaded.notes.prepend(note.text);
    // A vehicle opened read-only is no change to be saved.
    loaded.converted = note.converted && note.readOnly.isEmpty();
    // One box for each file that cannot be read fully, before anything is shown.
    for (const QString &box : {note.readOnly, loaded.driversReadOnly})
        if (!box.isEmpty())
            prompter().warning(box);
    if (!copiesLeadingOut.isEmpty())
        prompter().warning(driverCopyLeadsOutText() + u'\n' +
                           QDir::toNativeSeparators(copiesLeadingOut.join(u'\n')));
    if (!loaded.driversUnreachable.isEmpty())
        prompter().warning((driversFromCopy ? driverCopyUnreadText() : driversUnreachableText()) +
                           u'\n' + QDir::toNativeSeparators(loaded.driversPath) + u'\n' +
                           loaded.driversUnreachable);
    // The indicator file is read with the bars, whose note the open's own
    // replaces: a damaged record of it is told here.
    const QString indicatorDamage =
        FormatRecord::read(IniFile(set.iniFile()), formatSettings(), FormatRecord::IndicatorSection)
            .damage;
    if (!indicatorDamage.isEmpty())
        loaded.notes << indicatorDamage;
    readingDrivers.reset();
    reading.reset();

    // What the open writes comes before anything is shown, so a file that
    // cannot be written (a read-only folder) stops the open as well.
    if (path != OpenPath::StartUp)
        settingsIni().writeString(Key::LastDir, set.folder());
    IniFile ini = vehicleLockFile(set);
    const QString reg = ini.readString(VehicleData, RegNumber, {});
    const QString driver = ini.readString(VehicleData, DefaultDriver, {});
    const auto holder = VehicleLock(ini, user_).take();
    if (holder)
        prompter().warning(VehicleLock::warningText(*holder));
    // The rows are kept as read; the user learns which file to look at.
    if (!loaded.cutShort.isEmpty())
        prompter().warning(mes(111) + u'\n' + loaded.cutShort.join(u'\n'));

    // Show the new vehicle.
    QStringList dblist;
    bool maintenanceExisted = false;
    for (size_t i = 0; i < VehicleModules.size(); ++i) {
        const Module m = VehicleModules[i];
        if (m != Module::Drivers || !loaded.driversShown)
            replaceRows(ws_.grid(m), *loaded.grids[i]);
        if (m == Module::Maintenance)
            maintenanceExisted = loaded.existed[i];
        const bool unreached = m == Module::Drivers && !loaded.driversUnreachable.isEmpty();
        if (loaded.existed[i] || unreached)
            dblist << VehicleFileSet::databaseLabel(m) +
                          (m == Module::Drivers ? driversPath : set.moduleFile(m));
    }
    // The recent-file path reads the maintenance file last.
    if (path == OpenPath::Recent && maintenanceExisted)
        dblist.move(1, dblist.size() - 1);
    // Converted or not, the drivers are the file's as read.
    if (!loaded.driversUnreachable.isEmpty())
        drivers_.unreachable(loaded.driversPath, loaded.driversUnreachable);
    else if (!loaded.driversShown)
        drivers_.nowFrom(loaded.driversPath, driversFromCopy, loaded.driverStamp, loaded.driverFile,
                         loaded.driversReadOnly);
    stamps_ = loaded.stamps;
    place_.note(set);
    saveFailed_ = false;
    const bool converted = loaded.converted;
    const QStringList notes = loaded.notes;
    readOnly_ = note.readOnly;
    // Nothing of the set but its lock is written while it is open so.
    readOnlyMark_.reset();
    if (!readOnly_.isEmpty())
        readOnlyMark_ = std::make_unique<ReadOnlySet>(set.saveTargets() << set.fuelFile, readOnly_);
    loaded = {};
    vehicleData_.reset();
    ws_.setFuelFilePath(set.fuelFile);
    ws_.setDbList(dblist);
    setRegNumber(reg);
    setDefaultDriver(driver);
    inactive_ = isInactiveVehicle(ws_.disabledList, set.vehicleName());
    ws_.summary.VehicleName = set.vehicleName();
    if (path != OpenPath::StartUp)
        recent_.add(set.fuelFile);

    const bool startHide = settingsIni().readBool(Key::StartHide);
    auto hide = [&] {
        if (startHide) {
            ws_.steps().run(Step::HideCompletedMaintenance);
            ws_.steps().run(Step::HidePaymentRecords);
        }
    };
    // The recompute of the open is one run: a cell that does not read shows
    // one box, however many steps read it. The charts are drawn after the
    // averages are recomputed, so that they plot what the grid shows.
    std::optional<FailureBoxesOnce> oneBox(std::in_place, FailureBoxesOnce::Rule::First);
    switch (path) {
    case OpenPath::Command:
        // The event reminders too, so that an open event due today alarms
        // at once rather than at the next save.
        ws_.steps().run(Step::CheckEventReminder);
        ws_.steps().run(Step::CheckDriverDocDate);
        ws_.steps().run(Step::CheckPaymentReminder);
        if (maintenanceExisted)
            hide();
        ws_.steps().run({Step::footerupdate, Step::summaryupdate, Step::calcmean, Step::MakeChart,
                         Step::Makestat, Step::ChackPartReminder, Step::Calcpartcost,
                         Step::Calcpaymentcost, Step::Healthindex, Step::SetIndicators,
                         Step::LoadVehicleData});
        break;
    case OpenPath::Recent:
        ws_.steps().run(Step::CheckEventReminder);
        ws_.steps().run(Step::CheckDriverDocDate);
        ws_.steps().run(Step::CheckPaymentReminder);
        ws_.steps().run(Step::footerupdate);
        if (maintenanceExisted)
            hide();
        ws_.steps().run({Step::summaryupdate, Step::Makestat, Step::calcmean, Step::MakeChart,
                         Step::ChackPartReminder, Step::Calcpartcost, Step::Calcpaymentcost,
                         Step::Healthindex, Step::SetIndicators, Step::LoadVehicleData});
        break;
    case OpenPath::StartUp:
        ws_.steps().run(Step::footerupdate);
        if (maintenanceExisted)
            hide();
        ws_.steps().run({Step::CheckEventReminder, Step::CheckDriverDocDate,
                         Step::CheckPaymentReminder, Step::summaryupdate, Step::Makestat,
                         Step::calcmean, Step::MakeChart, Step::ChackPartReminder,
                         Step::Calcpartcost, Step::Calcpaymentcost, Step::Healthindex,
                         Step::LoadVehicleData});
        ws_.setNeedUpload(false);
        hide();
        break;
    }
    oneBox.reset();
    showPicture(set, path != OpenPath::StartUp);
    if (path != OpenPath::StartUp && settingsIni().readBool(Key::AutoBackup))
        ws_.steps().run(Step::MakeBackupZip);
    ws_.setChanged(converted);
    ws_.setNeedUpload(false);
    emit ws_.events().vehicleOpened(path, maintenanceExisted);
    if (!notes.isEmpty())
        emit ws_.events().statusNote(notes.join(QStringLiteral("; ")));
    return true;
}

void VehicleFiles::showPicture(const VehicleFileSet &set, bool clearWhenMissing) {
    const IniFile ini(set.iniFile());
    const QString stored =
        ini.readString(QStringLiteral("Pictures"), set.vehicleName() + QStringLiteral("_last"), {});
    // A pipe or a device of that name would block or flood the picture's reader.
    const auto file = resolveUnderFolder(networkFolder(), stored);
    if (file && QFileInfo(*file).isFile())
        emit ws_.events().pictureChanged(*file);
    else if (clearWhenMissing)
        emit ws_.events().pictureChanged({});
}

// ---------------------------------------------------------------- saving

namespace {
// The files a save of `set` may write, with the copy of the drivers it
// writes under another database's name than the one named now.
QStringList saveTargetsWith(const VehicleFileSet &set, const QString &driverCopy) {
    QStringList targets = set.saveTargets();
    if (!driverCopy.isEmpty() && !targets.contains(driverCopy))
        targets << driverCopy << DriverDatabase::recordFile(driverCopy);
    return targets;
}

std::function<void()> &beforeWriteHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void VehicleFiles::setBeforeWriteHookForTest(std::function<void()> hook) {
    beforeWriteHook() = std::move(hook);
}

std::vector<std::shared_ptr<void>> VehicleFiles::holdAsAgreed(const VehicleFileSet &set,
                                                              Agreed &agreed) {
    const QString driverDb = drivers_.file();
    for (;;) {
        // The vehicle's lock before the drivers', as every save takes them.
        std::vector<std::shared_ptr<void>> held{FileSetWriter::holdSet(set.journalFile())};
        finishInterruptedSave(set);
        if (agreed.drivers) {
            try {
                held.push_back(DriverDatabase::holdForWriting(driverDb));
            } catch (const ESetLockDenied &e) {
                // No lock of the database can be had (its lock file cannot
                // be used from this account, whatever the reason): kept
                // beside the set, the box naming the lock file, its owner
                // and the way out.
                agreed.drivers.reset();
                agreeOnDrivers(set, SaveWay::Save, agreed,
                               mes(116) + u'\n' + QDir::toNativeSeparators(driverDb) + u'\n' +
                                   e.message());
            } catch (const FqException &e) {
                // Another program saves the database now: the edits wait
                // for a later save, and the vehicle's records are saved.
                agreed.drivers.reset();
                tellDriversPending(driverEditsPendingText() + u'\n' + e.message(), "busy");
            }
        }
        const bool filesChanged = agreed.files && !filesChangedOnDisk(set, *agreed.files).isEmpty();
        const bool driversChanged =
            agreed.drivers && DriverDatabase::stamp(driverDb) != *agreed.drivers;
        // The copy lies in the set, under the lock held. One that cannot be
        // looked at is left out, as one that cannot be put in place.
        bool copyChanged = false;
        if (!agreed.driverCopy.isEmpty())
            if (const auto now = copyAsItLies(agreed))
                copyChanged = *now != agreed.copyStamp;
        if (!filesChanged && !driversChanged && !copyChanged)
            return held;
        // Another save came in between: asked with no lock held, so that no
        // other save waits on the question.
        held.clear();
        if (filesChanged && !mayReplaceChanged(set, *agreed.files))
            return {};
        if (driversChanged) {
            const QByteArray now = DriverDatabase::stamp(driverDb);
            if (mayReplaceDrivers(driversChangedQuestion(), driverDb, now))
                agreed.drivers = now;
            else
                agreed.drivers.reset();
        }
        if (copyChanged) {
            const auto now = copyAsItLies(agreed);
            if (now && mayReplaceDrivers(driverCopyChangedQuestion() + u'\n' +
                                             QDir::toNativeSeparators(agreed.driverCopy),
                                         agreed.driverCopy, *now))
                agreed.copyStamp = *now;
            else
                agreed.driverCopy.clear(); // the edits stay pending
        }
    }
}

bool VehicleFiles::writeAsAgreed(const VehicleFileSet &set, Agreed &agreed) {
    if (const auto hook = beforeWriteHook()) // a copy: the hook may put itself away
        hook();
    const std::vector<std::shared_ptr<void>> held = holdAsAgreed(set, agreed);
    if (held.empty())
        return false;
    Busy busy(*this);
    saveFailed_ = true; // until every file is written
    if (const auto refused = writeSet(set, agreed.drivers.has_value(), agreed.driverCopy))
        copyRefused(agreed, *refused);
    saveFailed_ = false;
    return true;
}

bool VehicleFiles::savingAllowed() {
    // Drivers shown read-only keep nothing else from disk: their edits stay
    // pending (see agreeOnDrivers).
    if (readOnly_.isEmpty())
        return true;
    prompter().warning(QStringLiteral("Nothing was saved. ") + readOnly_);
    return false;
}

bool VehicleFiles::placeAllowsSave(const VehicleFileSet &set) {
    const QString refused = place_.refusal(set, stamps_);
    if (refused.isEmpty())
        return true;
    saveFailed_ = true; // so Save As may keep the records outside the network folder
    if (place_.toSay(set, refused, automatic_))
        prompter().warning(refused);
    return false;
}

bool VehicleFiles::lockAllowsSave(const VehicleFileSet &set,
                                  const std::function<bool()> &mayWrite) {
    IniFile ini = vehicleLockFile(set);
    return VehicleLock(ini, user_).saveCheck(mayWrite);
}

std::optional<FqException> VehicleFiles::writeSet(const VehicleFileSet &set, bool withDrivers,
                                                  const QString &driverCopy) {
    finishInterruptedSave(set);
    FileSetWriter writer;
    writer.setPermissionModel(set.fuelFile);
    writer.setJournal(set.journalFile(), saveTargetsWith(set, driverCopy));
    for (Module m : VehicleModules)
        if (m != Module::Drivers)
            writer.addGrid(ws_.grid(m), set.moduleFile(m));
    // Fields typed on the vehicle-data page go with the set, so one save
    // stores all the user changed or none of it.
    if (vehicleData_)
        writer.addBytes(VehicleDataFile::encode(*vehicleData_), set.vehicleDataFile());
    // The record of the formats goes with the files written in them, and
    // the vehicle's own keys with the set: a save refused replaces nothing.
    RecordedFormats::stage(writer, set.iniFile(), FormatRecord::Section, {},
                           [&](IniFile::Batch &batch) { writeVehicleData(batch, driverCopy); });
    QByteArray copied;
    if (!driverCopy.isEmpty()) {
        // A record of the copy that cannot be read keeps it out, not the set.
        try {
            stageDriverCopy(writer, set, driverCopy, &copied);
        } catch (const FqException &e) {
            (void)writeSet(set, false, {});
            return e;
        }
    }
    // The shared drivers are a set of their own, under their own journal
    // (every vehicle's open finishes it, and the start). Both sets are
    // staged whole before either is renamed; the drivers go first, so the
    // vehicle's records never land before the drivers they name.
    // Drivers in place whose renames may not be on the disk yet are no
    // reason to leave the vehicle's records unwritten: those follow, and
    // the user is told both. Nor are drivers that could not be written at
    // all: their edits stay pending, said with the records saved.
    std::optional<FqException> driversUnsynced;
    std::optional<FqException> driversUnwritten;
    if (withDrivers) {
        const QString driverDb = drivers_.file(); // where they were read, whatever is named now
        FileSetWriter drivers;
        try {
            DriverDatabase::finishInterruptedWrite(driverDb);
            drivers.setPermissionModel(set.fuelFile);
            QByteArray written;
            DriverDatabase::stage(drivers, ws_.grid(Module::Drivers), driverDb, &written);
            // Files in place are noted as the save's own also where the
            // renames may not be on the disk yet (which throws): the next
            // save does not take them for another user's.
            const auto placed = [&] {
                drivers_.nowFrom(driverDb, false, DriverDatabase::stampOf(written),
                                 drivers.stampOf(driverDb));
            };
            commitNoting(drivers, placed);
        } catch (const FqException &e) {
            if (drivers.placed())
                driversUnsynced = e;
            else
                driversUnwritten = e;
        }
        if (!driversUnsynced && !driversUnwritten)
            settingsIni().writeBool(Key::DDbEc, true);
    }
    const QString stayPending = driverEditsLeftPendingLine();
    const QString recordsSaved = recordsSavedLine(set.vehicleName());
    if (driversUnwritten)
        driversUnsynced = FqException(driversUnwritten->message() + u'\n' + stayPending,
                                      driversUnwritten->className());
    std::optional<FqException> unplaced;
    try {
        // A copy is written only where the database is not, so no drivers'
        // failure comes with a copy refused.
        unplaced = commitWithCopy(set, writer, driverCopy, copied);
    } catch (const FqException &e) {
        if (driversUnsynced)
            throw FqException(driversUnsynced->message() + u'\n' + e.message(), e.className());
        throw;
    }
    if (unplaced) {
        // Written again without the copy; the driver edits stay pending.
        (void)writeSet(set, false, {});
        return unplaced;
    }
    if (driversUnsynced) {
        QString text = driversUnsynced->message() + u'\n' + recordsSaved;
        if (!driversUnwritten) {
            try {
                settingsIni().writeBool(Key::DDbEc, true);
            } catch (const FqException &e) {
                text += u'\n' + e.message();
            }
        }
        throw FqException(text, driversUnsynced->className());
    }
    return std::nullopt;
}

void VehicleFiles::commitNoting(FileSetWriter &writer, const std::function<void()> &placed) {
    try {
        writer.commit();
    } catch (const FqException &) {
        if (writer.placed())
            placed();
        throw;
    }
    placed();
}

std::optional<FqException> VehicleFiles::commitWithCopy(const VehicleFileSet &set,
                                                        FileSetWriter &writer,
                                                        const QString &driverCopy,
                                                        const QByteArray &copied) {
    try {
        commitNoting(writer, [&] {
            vehicleData_.reset();
            noteStamps(set, writer);
            if (!driverCopy.isEmpty())
                driversCopied(driverCopy, copied);
        });
    } catch (const FqException &e) {
        if (driverCopy.isEmpty() || writer.placed())
            throw;
        return e;
    }
    return std::nullopt;
}

void VehicleFiles::writeVehicleData(IniFile::Batch &batch, const QString &driverCopy) const {
    batch.writeString(VehicleData, RegNumber, regNumber_);
    batch.writeString(VehicleData, DefaultDriver, defaultDriver_);
    // The copy written is the one the next open shows, whatever database
    // is named then.
    if (!driverCopy.isEmpty())
        batch.writeString(VehicleData, VehicleFileSet::driverCopyKey(),
                          QFileInfo(driverCopy).fileName());
}

void VehicleFiles::finishSave() {
    // Driver edits the user would not have written over another's, or that
    // no database read could take, stay to be saved: closing asks.
    ws_.setChanged(drivers_.dirty());
    place_.note(currentSet());
    ws_.summary.NextDueDate.clear();
    ws_.summary.NextDueOdometer.clear();
    ws_.steps().run({Step::CheckPaymentReminder, Step::ChackPartReminder, Step::CheckDriverDocDate,
                     Step::CheckEventReminder, Step::Makestat, Step::StatSaving,
                     Step::LoadVehicleData});
    ws_.setDbList({afterSaveLine()});
    emit ws_.events().vehicleSaved();
}

bool VehicleFiles::autoSave() {
    automatic_ = true;
    const auto back = qScopeGuard([this] { automatic_ = false; });
    return save();
}

bool VehicleFiles::save() {
    if (!savingAllowed())
        return false;
    if (!ws_.isOpen())
        return saveThroughDialog();
    const VehicleFileSet set = currentSet();
    if (!placeAllowsSave(set))
        return false;
    // Another user's saved work is never replaced unseen, also not right
    // after taking the lock over from him, nor when it was saved after the
    // question: the write looks again under the set's lock.
    Agreed agreed;
    agreed.files = stamps_;
    if (!lockAllowsSave(set, [&] { return mayReplaceChanged(set, *agreed.files); }))
        return false;
    agreeOnDrivers(set, SaveWay::Save, agreed);
    if (!writeAsAgreed(set, agreed))
        return false;
    finishSave();
    tellDriversKept(set, agreed, false);
    return true;
}

// Asks for the name of a set to write; empty when the user cancelled or the
// place was refused.
QString VehicleFiles::askSaveName(VehicleFileSet &set) {
    const QString chosen =
        prompter().saveFileName(QStringLiteral("Save File"), dialogFolder(false), fileFilter());
    if (chosen.isEmpty())
        return {};
    set = VehicleFileSet::fromSaveName(chosen);
    // A set saved outside the network folder could not be opened again
    // there, so it is refused, unless the edits could otherwise not be kept
    // at all: then the user may copy them anywhere, knowing it is unshared.
    if (!pathIsUnder(set.fuelFile, networkFolder())) {
        if (!mayCopyOutside()) {
            folderAccepted(set.fuelFile);
            return {};
        }
        if (prompter().message(Prompter::Icon::Warning, mes(110),
                               Prompter::Buttons(Prompter::Ok) | Prompter::Cancel) != Prompter::Ok)
            return {};
    }
    if ((QFile::exists(chosen) || QFile::exists(set.fuelFile)) &&
        prompter().question(mes(42)) != Prompter::Yes)
        return {};
    return chosen;
}

bool VehicleFiles::saveThroughDialog() {
    VehicleFileSet set;
    if (askSaveName(set).isEmpty())
        return false;
    if (!lockAllowsSave(set))
        return false;
    // The set named is replaced as the user said; the drivers only as read.
    Agreed agreed;
    agreeOnDrivers(set, SaveWay::IntoNamedSet, agreed);
    if (!writeAsAgreed(set, agreed))
        return false;
    ws_.setFuelFilePath(set.fuelFile);
    ws_.summary.VehicleName = set.vehicleName();
    finishSave();
    tellDriversKept(set, agreed, false);
    return true;
}

bool VehicleFiles::saveAs() {
    if (!ws_.isOpen() || !savingAllowed())
        return false;
    VehicleFileSet set;
    if (askSaveName(set).isEmpty())
        return false;
    const VehicleFileSet old = currentSet();
    if (set.fuelFile == old.fuelFile) {
        // Picked in the dialog, the place is the user's word also where the
        // files read there are gone: what stands there now is asked about.
        if (place_.refusal(set, stamps_).isEmpty())
            return save();
        // Forgotten for this save alone: where it writes nothing, the files
        // as they were opened still guard the next plain Save.
        struct Kept {
            Stamps &now;
            Stamps opened;
            ~Kept() {
                if (now == Stamps{})
                    now = opened;
            }
        } kept{stamps_, std::exchange(stamps_, Stamps{})};
        return save();
    }
    // Another fuel file name over the same base path keeps the side files
    // and the settings file where they are.
    const bool sameBase = set.basePath == old.basePath;
    // The side files go over as they stand, read before anything is written
    // there. One that has become a link since the open (another user of the
    // folder may have put it there) refuses the save: what it leads to is
    // never read into the new set.
    const std::pair<QString, QString> sideFiles[] = {
        {old.logbookFile(), set.logbookFile()},
        {old.indicatorFile(), set.indicatorFile()},
        {old.vehicleDataFile(), set.vehicleDataFile()}};
    std::vector<std::pair<QString, QByteArray>> sideBytes;
    for (const auto &[from, to] : sideFiles) {
        if (sameBase || (to == set.vehicleDataFile() && vehicleData_))
            continue;
        platform::FileRead read = platform::readRegularFile(from, MaxSideFileBytes, false);
        if (read.status == platform::FileRead::Missing)
            continue;
        if (read.status == platform::FileRead::Link)
            throw FqException(
                QStringLiteral("%1 was not saved: %2, which the program does not read "
                               "through (another user of the folder may have put "
                               "it there). Put the file itself in its place, and "
                               "save again.")
                    .arg(set.vehicleName(), read.message(from)),
                read.className());
        if (!read.ok())
            throwUnread(read, from);
        sideBytes.emplace_back(to, asUtf16Lines(read.bytes));
    }
    if (!lockAllowsSave(set))
        return false;
    finishInterruptedSave(set);
    // The indicator file copied as it stands keeps the record of its formats.
    std::vector<RecordedFormats::Carried> carried;
    IniFile oldIni(old.iniFile());
    oldIni.setLinkUnread();
    if (!sameBase && QFile::exists(old.indicatorFile()))
        if (const auto f =
                FormatRecord::read(oldIni, formatSettings(), FormatRecord::IndicatorSection)
                    .formats)
            carried.push_back({FormatRecord::IndicatorSection, *f});
    Agreed agreed;
    agreeOnDrivers(set, SaveWay::SaveAs, agreed);
    const auto writeAs = [&](const QString &driverCopy) -> std::optional<FqException> {
        FileSetWriter writer;
        writer.setPermissionModel(set.fuelFile);
        writer.setJournal(set.journalFile(), saveTargetsWith(set, driverCopy));
        if (vehicleData_)
            writer.addBytes(VehicleDataFile::encode(*vehicleData_),
                            set.vehicleDataFile()); // as typed
        for (const auto &[to, bytes] : sideBytes)
            writer.addBytes(bytes, to);
        for (Module m : VehicleModules)
            if (m != Module::Drivers)
                writer.addGrid(ws_.grid(m), set.moduleFile(m));
        RecordedFormats::stage(writer, set.iniFile(), FormatRecord::Section, carried,
                               [&](IniFile::Batch &batch) { writeVehicleData(batch, driverCopy); });
        QByteArray copied;
        if (!driverCopy.isEmpty()) {
            try {
                stageDriverCopy(writer, set, driverCopy, &copied);
            } catch (const FqException &e) {
                return e; // nothing committed
            }
        }
        return commitWithCopy(set, writer, driverCopy, copied);
    };
    // A copy that cannot be put in place is left out, and driver edits stay
    // pending (see commitWithCopy).
    if (const std::optional<FqException> refused = writeAs(agreed.driverCopy)) {
        copyRefused(agreed, *refused);
        writeAs({});
    }
    saveFailed_ = false;
    ws_.setFuelFilePath(set.fuelFile);
    place_.note(set);
    recent_.add(set.fuelFile);
    ws_.summary.VehicleName = set.vehicleName();
    ws_.setDbList({afterSaveLine()});
    ws_.setChanged(drivers_.dirty());
    emit ws_.events().vehicleSaved();
    // Driver edits that went nowhere (the copy refused, no database read,
    // drivers shown read-only) are said, as a save says them.
    tellDriversKept(set, agreed, true);
    if (!agreed.refused && drivers_.dirty()) {
        if (!drivers_.loaded())
            prompter().warning(driversNotReadText() + u'\n' +
                               QDir::toNativeSeparators(drivers_.file()));
        else if (!drivers_.readOnly().isEmpty())
            prompter().warning(driverEditsPendingText() + u'\n' + drivers_.readOnly() + u'\n' +
                               QDir::toNativeSeparators(drivers_.file()));
    }
    // The old vehicle is no longer open here. A folder that cannot be
    // written keeps its lock: the copy is saved all the same, and a failure
    // there is told as what it is, never as the save's.
    if (!sameBase) {
        try {
            releaseLockOf(old);
        } catch (const FqException &e) {
            if (platform::mayWrite(old.folder()))
                prompter().warning(
                    QStringLiteral("%1 was saved. The lock of %2 could not be released: %3")
                        .arg(set.vehicleName(), old.vehicleName(), e.message()));
        }
    }
    return true;
}

// ---------------------------------------------------------------- shut-down

void VehicleFiles::releaseLock() {
    if (ws_.isOpen())
        releaseLockOf(currentSet());
}

void VehicleFiles::releaseLockOf(const VehicleFileSet &set) {
    IniFile ini = vehicleLockFile(set);
    VehicleLock(ini, user_).release();
}
