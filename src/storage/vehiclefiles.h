#pragma once
// The vehicle file commands over a Workspace: New, Open, a recent file, the
// reopen at start-up, Save, Save As and the release at shut-down. Questions go
// through prompter(); failures are thrown as FqException for the caller's
// handler wrapper. The recomputations of the other modules run as named steps
// of the workspace's step registry, which the subsystems fill in.
//
// Nothing a user typed is lost by a failure: an open reads every file into a
// fresh set and shows it only when all of it was read; a save writes every
// file to a temporary one and renames them into place only when all are
// written; New and Open stop when the save they asked for fails.
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/formatsettings.h"
#include "base/inifile.h"
#include "storage/filestamp.h"
#include "storage/readonlyset.h"
#include "storage/recentfiles.h"
#include "storage/showndrivers.h"
#include "storage/vehicledatafile.h"
#include "storage/vehiclefileset.h"
#include "storage/vehicleplace.h"
#include "vehicle/vehicleevents.h"

class FileSetWriter;
class Workspace;

class VehicleFiles : public QObject {
    Q_OBJECT
public:
    using OpenPath = VehicleOpenPath;

    // `userName` owns the network lock (the logged-on user; tests pass others).
    explicit VehicleFiles(Workspace &workspace, QString userName = {}, QObject *parent = nullptr);
    ~VehicleFiles() override;

    // newfilebtnClick: closes the open vehicle. False when the user's "Save
    // changes?" led to a save that did not happen; then nothing was closed.
    bool newFile();
    // openfilebtnClick: closes the open vehicle (or offers unsaved records of
    // an unnamed one for saving), asks for a fuel file, opens it.
    bool openFile();
    // MostRecentFiles1MenuClick: closes the open vehicle and opens `fuelFile`.
    bool openRecent(const QString &fuelFile);
    // A click on recent entry `index`: a vanished file is reported and dropped,
    // an existing one moves to the top and opens.
    bool openRecentEntry(int index);
    // The start-up reopen of the last vehicle (no folder check, no recent
    // list, no backup). Without it the shared drivers are loaded alone.
    bool reopenAtStartup(const QString &fuelFile);
    // savebtnClick: true when the set was written.
    bool save();
    // The save AutoSave makes after a change: as save(), but a question
    // about the drivers the user declined is not asked again until the
    // file or the edits change (the vehicle's records are saved, the driver
    // edits stay pending).
    bool autoSave();
    // saveasbtnClick: true when the set was written under a new name.
    bool saveAs();
    // Frees the open vehicle's lock when it is ours (exit and closing).
    void releaseLock();

    // Tests put a second save between a save's questions and its write: the
    // hook runs once the save has asked what it had to ask, before it takes
    // the set's lock to look again and write.
    static void setBeforeWriteHookForTest(std::function<void()> hook);

    // Reads the shared driver database into the drivers grid (New and a
    // start-up without vehicle, so the drivers are never written from an
    // unloaded grid). What the read has to say (a read-only open, a
    // conversion) is told now, or left for the next way in to read again
    // and tell.
    enum class Telling { Now, Later };
    void loadSharedDrivers(Telling telling = Telling::Now);
    // The settings may name another driver database now (Define Driver
    // Database, Reset Network Mode, network mode switched off): the drivers
    // grid shows the one they name. Driver edits of the list shown until
    // now are saved into its own database first or dropped, as the user
    // answers. Drivers read from the open vehicle's copy stay shown.
    void driverDatabaseSwitched();
    // The file the drivers shown were read from: the database the settings
    // named then, or the copy kept beside the open vehicle.
    QString driversFile() const { return drivers_.file(); }

    // The registration number and default driver edits of the open vehicle.
    QString regNumber() const { return regNumber_; }
    QString defaultDriver() const { return defaultDriver_; }
    void setRegNumber(const QString &text);
    void setDefaultDriver(const QString &text);
    // Names the open vehicle's default driver in its settings file at once
    // and takes the stored value back; true when the shown name changed.
    // Throws FqException when no vehicle is open or the file cannot be written.
    bool storeDefaultDriver(const QString &name);

    // The vehicle-data page's fields as typed since they were last loaded:
    // typing marks the vehicle changed, and the next save or save as writes
    // them with the rest of the set. Loading the page forgets them.
    void setVehicleData(const VehicleDataFile::Fields &fields);
    void forgetVehicleData() { vehicleData_.reset(); }
    bool vehicleDataEdited() const { return vehicleData_.has_value(); }
    // False, said, where the open vehicle's folder is no longer the one it
    // was opened from: a file of it written alone is not written there.
    bool placeAllowsWrite() { return placeAllowsSave(currentSet()); }

    // The open vehicle's settings file; empty when none is open (nothing may
    // be written then).
    QString vehicleIniPath() const;
    VehicleFileSet currentSet() const;
    // The open vehicle is on the inactive list.
    bool vehicleInactive() const { return inactive_; }
    // The drivers grid holds the database's rows (or the database is absent).
    bool driversLoaded() const { return drivers_.loaded(); }
    // The open vehicle was opened read-only: the record of its formats is
    // damaged past working out, so nothing is saved over its files and
    // nothing of its set but its lock is written (ReadOnlySet). Why, as
    // the box at the open said it; empty when it may be saved.
    const QString &readOnlyReason() const { return readOnly_; }
    // The same for the shared drivers.
    const QString &driversReadOnlyReason() const { return drivers_.readOnly(); }

    RecentFiles &recentFiles() { return recent_; }
    const RecentFiles &recentFiles() const { return recent_; }
    const QString &userName() const { return user_; }

    static QString fileFilter() { return QStringLiteral("Car file (*.fqf)"); }
    static QString driversChangedQuestion() {
        return QStringLiteral("The driver database has been changed by another user since it "
                              "was read. Replace it with the drivers shown here?");
    }
    // Asked before a save replaces a copy of the drivers kept beside a
    // vehicle that holds what was not read here; the copy's path follows.
    static QString driverCopyChangedQuestion() {
        return QStringLiteral("The drivers kept in this copy were saved by another user and "
                              "were not read here. Replace them with the drivers shown here?");
    }
    // Asked when another driver database is named while driver edits of the
    // one shown are not saved; its path follows.
    static QString driverEditsBeforeSwitchQuestion() {
        return QStringLiteral("The driver changes shown here belong to this driver database and "
                              "are not saved. Save them into it before the other database is "
                              "shown?");
    }
    // Said by a save where drivers were changed but the grid does not hold
    // the database read whole (it could not be read, or the grid was
    // emptied by another hand); its path follows.
    static QString driversNotReadText() {
        return QStringLiteral("The driver changes were not saved: the drivers shown were not "
                              "read whole from this driver database, which is never written over "
                              "with them. They stay here, unsaved, until you drop them.");
    }
    // The cause a save gives where the database read is missing from its
    // folder now (a share unmounted meanwhile leaves its mount point
    // empty); the database's path follows.
    static QString driverFileMissingText() {
        return QStringLiteral("The driver changes were not written into the driver database, "
                              "whose file is missing:");
    }
    // Said by a save where driver edits can be written nowhere now (the
    // drivers are shown read-only, or their database is being saved by
    // another program); the cause and the path follow.
    static QString driverEditsPendingText() {
        return QStringLiteral("The driver changes were not saved; they stay here, unsaved, "
                              "until they can be saved or you drop them. The vehicle's records "
                              "are saved all the same.");
    }
    // The lines that end a save's message where the vehicle's records were
    // written but the driver edits were not.
    static QString driverEditsLeftPendingLine() {
        return QStringLiteral("The driver changes were not saved and stay here, unsaved.");
    }
    static QString recordsSavedLine(const QString &vehicle) {
        return QStringLiteral("The records of %1 were saved.").arg(vehicle);
    }
    // Said where the driver database cannot be reached (at an open, the
    // start, a switch); its path and the cause follow.
    static QString driversUnreachableText() {
        return QStringLiteral("The driver database cannot be reached, so its drivers are not "
                              "shown. Driver changes made now are not saved into it or anywhere "
                              "else; the next open shows its drivers once it can be read:");
    }
    // Said where a switch of the driver database waits because the driver
    // edits shown were not saved; their database's path follows.
    static QString driverEditsKeptAtSwitchText() {
        return QStringLiteral("The driver changes were not saved, so they stay shown with the "
                              "driver database they belong to. The other driver database is "
                              "shown once they are saved or dropped:");
    }
    // Said where closing the vehicle (New, an open, exit) waits because the
    // save the user agreed to did not write the driver edits; their file's
    // path follows.
    static QString driverEditsKeptText() {
        return QStringLiteral("The driver changes were not saved, so they stay shown and nothing "
                              "was closed. Save them, or drop them by answering No when asked to "
                              "save changes.");
    }
    // Said at an open where the copy of the drivers beside the vehicle is a
    // link, or leads out of its folder; its path follows.
    static QString driverCopyLeadsOutText() {
        return QStringLiteral("The copy of the drivers beside this vehicle is a link that leads "
                              "out of its folder, so it was not read: the drivers shown are the "
                              "driver database's.");
    }
    // Said at an open where the copy of the drivers the vehicle keeps cannot
    // be read; its path and the cause follow.
    static QString driverCopyUnreadText() {
        return QStringLiteral("The copy of the drivers kept beside this vehicle cannot be read, "
                              "so its drivers are not shown. Driver changes made now are not "
                              "saved into it or anywhere else; the next open shows its drivers "
                              "once it can be read:");
    }
    // The status line of an open that shows the drivers kept beside the
    // vehicle; the copy's path follows.
    static QString driversFromCopyNote() {
        return QStringLiteral("The drivers shown are those kept beside this vehicle: ");
    }
    // The vehicle's settings file (see vehicleSettingsFile): a cut-off save
    // of the set is finished first.
    static IniFile settingsFile(const VehicleFileSet &set);

    static QString afterSaveLine() {
        return QStringLiteral("List will be updated at next application start");
    }

private:
    struct LoadedSet;
    bool pressSave();
    bool pressNew();
    bool closeBeforeOpening();
    bool folderAccepted(const QString &fuelFile);
    // The folder a file dialog starts in (see the .cpp).
    QString dialogFolder(bool lastAsFallback) const;
    // The vehicle's own folder (the network folder when none is open) cannot
    // take a save, or the last save there failed: a copy may go elsewhere.
    bool mayCopyOutside() const;
    using Stamps = std::array<FileStamp, VehicleModules.size()>;
    // The module files of `set` that differ on disk from `known` (as this
    // window read or wrote them, or as the user agreed to replace them), by
    // name; `now` receives the stamps they have.
    QStringList filesChangedOnDisk(const VehicleFileSet &set, const Stamps &known,
                                   Stamps *now = nullptr) const;
    // What another save wrote over `agreed` may be replaced: nothing did, or
    // the user says so (`agreed` then takes the files as they are).
    bool mayReplaceChanged(const VehicleFileSet &set, Stamps &agreed) const;
    // What a save may replace: the module files as `files` has them (none
    // checked when unset), the drivers (written only when set) as the
    // database's stamp has them. `driverCopy`, when set, takes the drivers
    // instead, with the set: the database may not be written from this
    // account.
    struct Agreed {
        std::optional<Stamps> files;
        std::optional<QByteArray> drivers;
        QString driverCopy;
        QByteArray copyStamp; // the copy as this window knows it ("none": absent)
        QString copyCause;    // why the database did not take them; empty: no box
        // The copy the edits were sent to could not be looked at or put in
        // place: the set is saved without it, the edits stay pending.
        std::optional<FqException> refused;
        QString refusedCopy;
    };
    // The set's lock, and the drivers' when they are written, held with the
    // files on disk as `agreed` has them: whether another save replaced
    // them is decided under the very hold the write goes on under. Asks
    // about what did with no lock held, then takes them again and looks
    // again. Empty when the user said No: nothing is to be written.
    std::vector<std::shared_ptr<void>> holdAsAgreed(const VehicleFileSet &set, Agreed &agreed);
    void noteStamps(const VehicleFileSet &set, const FileSetWriter &writer);
    bool openVehicle(const QString &fuelFile, OpenPath path);
    bool readAndShowVehicle(const QString &fuelFile, OpenPath path);
    bool showsAsItLies(const QString &file, const FileStamp &now) const;
    void showPicture(const VehicleFileSet &set, bool clearWhenMissing);
    // A save of the open vehicle goes only into the folder it was opened
    // from (see VehiclePlace); false, said, where that is gone.
    bool placeAllowsSave(const VehicleFileSet &set);
    // The first step of a save into `set`: the lock there is ours or taken.
    bool lockAllowsSave(const VehicleFileSet &set, const std::function<bool()> &mayWrite = {});
    void releaseLockOf(const VehicleFileSet &set);
    // Writes the set, and the drivers when `withDrivers`; the drivers go
    // first, and the vehicle's records follow them also where the drivers'
    // renames may not be on the disk yet (then said). A `driverCopy` goes
    // with the set; where it cannot be put in place, the set is written
    // without it and why is returned.
    [[nodiscard]] std::optional<FqException> writeSet(const VehicleFileSet &set, bool withDrivers,
                                                      const QString &driverCopy = {});
    // How a save names the set it writes: the open vehicle's Save, a save
    // of a window into a set named in the dialog, or Save As.
    enum class SaveWay { Save, IntoNamedSet, SaveAs };
    // What becomes of the drivers grid's edits, for every way of saving:
    // the stamp of the database they were read from in `agreed.drivers`
    // when they may be written over it, a copy beside `set` in
    // `agreed.driverCopy` when they go there; neither when there are none,
    // they are to wait, or the user kept another's. `lockRefused`: the
    // database's lock could not be had, as the box says it.
    void agreeOnDrivers(const VehicleFileSet &set, SaveWay way, Agreed &agreed,
                        const QString &lockRefused = {});
    // Sends the edits to the copy beside `set`, `cause` saying why the
    // database did not take them (empty: they were read from a copy, and go
    // back into the file they were read from where it is the set's own).
    void divertToCopy(const VehicleFileSet &set, Agreed &agreed, const QString &cause);
    // The copy's stamp as it lies; where it cannot be looked at (a folder,
    // a pipe, a file this account may not read, one far too large) it is
    // refused as a copy that cannot be put in place (copyRefused).
    std::optional<QByteArray> copyAsItLies(Agreed &agreed);
    static void copyRefused(Agreed &agreed, const FqException &why);
    // Says where the drivers went: the copy they were kept in, or the copy
    // refused, the edits pending and the records saved, in a box (`box`)
    // or thrown for the handler's; AutoSave says the latter once for the
    // same edits.
    void tellDriversKept(const VehicleFileSet &set, const Agreed &agreed, bool box);
    // Asks whether the drivers shown may replace `file`, which another
    // hand wrote since (`now`); an automatic save takes a No given to the
    // same file and edits as its answer, unasked.
    bool mayReplaceDrivers(const QString &question, const QString &file, const QByteArray &now);
    void tellDriversPending(const QString &text, const char *why);
    // The drivers grid shows `file` as read (`stamp`, `onDisk`); a
    // database that cannot be reached leaves it empty, standing for no
    // file, with `*unreachable` saying why. Keeps the vehicle's changed flag.
    void showDriversRead(GridModel &read, const QString &file, bool copy, const QByteArray &stamp,
                         const FileStamp &onDisk, const QString &readOnly);
    void showDriversUnreachable(const QString &file, const QString &why);
    // Puts `rows` into the drivers grid, keeping the vehicle's changed flag.
    void showDriverRows(GridModel &rows);
    // The Databases page's line of the drivers names the file shown; one is
    // added where it has none when `addWhenAbsent`.
    void nameDriversFile(bool addWhenAbsent);
    // Why the database the drivers were read from cannot take them from
    // this account, as the box says it; empty when it can.
    QString databaseRefusal() const;
    void stageDriverCopy(FileSetWriter &writer, const VehicleFileSet &set, const QString &copy,
                         QByteArray *written) const;
    void driversCopied(const QString &copy, const QByteArray &written);
    // The drivers kept in `copy` are the window's list now, as the next
    // open shows them: the status line and the Databases page name it, and
    // a box says why the database did not take them (`cause`, when set).
    void tellDriverCopy(const QString &copy, const QString &cause);
    // Checks, asks, holds and writes, as save() and a save through the
    // dialog do; false when the user said No.
    bool writeAsAgreed(const VehicleFileSet &set, Agreed &agreed);
    // A save's writing phase: busy(true) on entry, busy(false) on leaving,
    // also when it fails.
    struct Busy {
        explicit Busy(VehicleFiles &f) : files(f) { emit files.ws_.events().busy(true); }
        ~Busy() { emit files.ws_.events().busy(false); }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
        VehicleFiles &files;
    };
    void finishSave();
    bool saveThroughDialog();
    QString askSaveName(VehicleFileSet &set);
    // The vehicle's own keys of its settings file, written with its set.
    // `driverCopy`: the copy of the drivers written with them, if any.
    void writeVehicleData(IniFile::Batch &batch, const QString &driverCopy) const;
    // Commits `writer`; `placed` notes its files as this save's once they
    // are in place, also where the commit then throws.
    static void commitNoting(FileSetWriter &writer, const std::function<void()> &placed);
    // Commits the set's files (with `driverCopy` where given, `copied` its
    // bytes) and notes what was placed. A copy of the drivers this account
    // cannot put in place (a file or a link another account left under its
    // name) keeps no record from disk: where the commit placed nothing and
    // held such a copy, its failure is returned, for the set to be written
    // again without it; any other failure is thrown.
    std::optional<FqException> commitWithCopy(const VehicleFileSet &set, FileSetWriter &writer,
                                              const QString &driverCopy, const QByteArray &copied);
    void replaceRows(GridModel &target, GridModel &source);
    // A grid of the same columns as `grid`, with no rows.
    static std::unique_ptr<GridModel> emptyLike(const GridModel &grid);
    void resetWorkspace();

    Workspace &ws_;
    QString user_;
    RecentFiles recent_;
    QString regNumber_;
    QString defaultDriver_;
    std::optional<VehicleDataFile::Fields> vehicleData_;
    bool inactive_ = false;
    // Which list of drivers the drivers grid shows; the members that show
    // and save it are in vehiclefilesdrivers.cpp.
    ShownDrivers drivers_;
    bool automatic_ = false; // the save running is AutoSave's
    // The module files as this window read or last wrote them.
    std::array<FileStamp, VehicleModules.size()> stamps_{};
    VehiclePlace place_; // where the open vehicle was opened or last saved
    bool saveFailed_ = false;                   // the last save into the open set did not finish
    QString readOnly_;                          // see readOnlyReason()
    std::unique_ptr<ReadOnlySet> readOnlyMark_; // held while readOnly_ says why
    // False, with a box, when a save is refused because of a read-only open.
    bool savingAllowed();
    bool switching_ = false;
};
