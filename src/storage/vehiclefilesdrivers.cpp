// The drivers grid's side of the vehicle file commands: which list it shows
// (the shared database, the copy kept beside a vehicle, or none that could
// be reached), a switch of the database, and what a save may do with the
// driver edits. Every change of the list shown goes through ShownDrivers.
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefiles.h"
#include "vehicle/workspace.h"

// ---------------------------------------------------------------- the list shown
void VehicleFiles::loadSharedDrivers(Telling telling) {
    GridModel &drivers = ws_.grid(Module::Drivers);
    drivers_.lost();
    auto fresh = emptyLike(drivers);
    QByteArray stamp;
    const QString file = DriverDatabase::path();
    RecordedFormats::ReadNote note;
    FileStamp before;
    try {
        DriverDatabase::finishInterruptedWrite(file); // before the stamp is taken
        before = FileStamp::of(file);
        DriverDatabase::load(*fresh, file, &stamp, &note);
    } catch (const DriverDatabase::EUnreachable &e) {
        showDriversUnreachable(file, e.message());
        if (telling == Telling::Now)
            prompter().warning(driversUnreachableText() + u'\n' + QDir::toNativeSeparators(file) +
                               u'\n' + e.message());
        return;
    }
    // Drivers carried over into the formats in force are only shown so: the
    // database keeps the record of the formats it was written in, and a
    // save writes it only once the user changed a driver.
    showDriversRead(*fresh, file, false, stamp, before, note.readOnly);
    if (telling == Telling::Later) {
        if (!note.readOnly.isEmpty() || !note.text.isEmpty())
            drivers_.readAgainNext(); // not shown as it is: read again, and told
        return;
    }
    if (!note.readOnly.isEmpty())
        prompter().warning(note.readOnly);
    if (!note.text.isEmpty())
        emit ws_.events().statusNote(note.text);
}

// Showing the drivers is no change of the vehicle in the window.
void VehicleFiles::showDriverRows(GridModel &rows) {
    const bool changed = ws_.changed();
    replaceRows(ws_.grid(Module::Drivers), rows);
    ws_.setChanged(changed);
}

void VehicleFiles::showDriversRead(GridModel &read, const QString &file, bool copy,
                                   const QByteArray &stamp, const FileStamp &onDisk,
                                   const QString &readOnly) {
    showDriverRows(read);
    drivers_.nowFrom(file, copy, stamp, onDisk, readOnly);
}

// A database that cannot be reached holds drivers nobody knows here: the
// grid is emptied rather than left showing another list, and stands for no
// file, so no save writes it as one.
void VehicleFiles::showDriversUnreachable(const QString &file, const QString &why) {
    showDriverRows(*emptyLike(ws_.grid(Module::Drivers)));
    drivers_.unreachable(file, why);
}

void VehicleFiles::nameDriversFile(bool addWhenAbsent) {
    const QString line = VehicleFileSet::databaseLabel(Module::Drivers) + drivers_.file();
    QStringList lines = ws_.dblist();
    const auto named = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(VehicleFileSet::databaseLabel(Module::Drivers));
    });
    if (named != lines.end())
        *named = line;
    else if (addWhenAbsent)
        lines << line;
    ws_.setDbList(lines);
}

void VehicleFiles::driverDatabaseSwitched() {
    if (drivers_.loaded() &&
        (drivers_.fromCopy() || samePath(drivers_.file(), DriverDatabase::path())))
        return;
    // The edits are saved where they were read: no list goes over another.
    // Kept shown and pending where the save fails or the box is closed: the
    // next save still writes them into their own database. Edits typed
    // while no database could be read are asked about as well: only the
    // user drops them.
    if (drivers_.dirty()) {
        const Prompter::Button answer = prompter().question(
            driverEditsBeforeSwitchQuestion() + u'\n' + QDir::toNativeSeparators(drivers_.file()),
            Prompter::Buttons(Prompter::Yes) | Prompter::No | Prompter::Cancel);
        if (answer == Prompter::Cancel || (answer == Prompter::Yes && !pressSave()))
            return;
        // Saved, but not the drivers (the user kept another's database, or
        // it was never read): the switch waits for them, said so.
        if (answer == Prompter::Yes && drivers_.dirty()) {
            prompter().information(driverEditsKeptAtSwitchText() + u'\n' +
                                   QDir::toNativeSeparators(drivers_.file()));
            return;
        }
        // Saved into the copy beside the vehicle (the database refused
        // them): that copy is the vehicle's list now and stays shown.
        if (drivers_.fromCopy())
            return;
    }
    HandlerTrace(QStringLiteral("mainfrm.LoadDriverDatabase"), [&] { loadSharedDrivers(); });
    // With no vehicle open and no record typed, the edits dropped were all
    // there was to save.
    if (!ws_.isOpen() && !vehicleData_ &&
        std::all_of(VehicleModules.begin(), VehicleModules.end(),
                    [&](Module m) { return m == Module::Drivers || ws_.grid(m).rows() == 0; }))
        ws_.setChanged(false);
    // The Databases page names the database shown.
    nameDriversFile(false);
}

// ---------------------------------------------------------------- saving them

// Another installation may have written the shared drivers since they were
// read here: replacing them then needs the user's word. Drivers read from
// the vehicle's copy go back there; so do edits this account may not write
// into the database (the file or its folder refuses, or the folder is
// missing), beside the set.
void VehicleFiles::agreeOnDrivers(const VehicleFileSet &set, Agreed &agreed) {
    if (!drivers_.dirty())
        return;
    if (!drivers_.loaded()) {
        // The database was not read whole: never written over unread, nor
        // kept as a list anywhere else. The edits stay pending (see
        // finishSave), said so.
        return tellDriversPending(driversNotReadText(), "unread");
    }
    // Drivers shown read-only (the record of their formats is damaged) are
    // written nowhere; the vehicle's records are saved all the same.
    if (!drivers_.readOnly().isEmpty())
        return tellDriversPending(driverEditsPendingText() + u'\n' + drivers_.readOnly(),
                                  "read-only");
    if (drivers_.fromCopy())
        return divertToCopy(set, agreed, {});
    if (const QString refused = databaseRefusal(); !refused.isEmpty())
        return divertToCopy(set, agreed, refused);
    const QByteArray now = DriverDatabase::stamp(drivers_.file());
    if (now == drivers_.stamp() ||
        mayReplaceDrivers(driversChangedQuestion(), drivers_.file(), now))
        agreed.drivers = now;
}

// Driver edits no file can take now stay pending: said at each save the
// user makes, and by AutoSave once for the same edits.
void VehicleFiles::tellDriversPending(const QString &text, const char *why) {
    const QByteArray told(why);
    if (automatic_ && drivers_.declinedBefore(drivers_.file(), told))
        return;
    prompter().warning(text + u'\n' + QDir::toNativeSeparators(drivers_.file()));
    drivers_.declined(drivers_.file(), told);
}

bool VehicleFiles::mayReplaceDrivers(const QString &question, const QString &file,
                                     const QByteArray &now) {
    if (automatic_ && drivers_.declinedBefore(file, now))
        return false;
    if (prompter().question(question) == Prompter::Yes) {
        drivers_.answeredYes();
        return true;
    }
    drivers_.declined(file, now);
    return false;
}

// Drivers read from a copy go back into the very file they were read from
// while it lies beside the set, whatever database is named now; otherwise
// into the copy beside the set that its next open looks for.
void VehicleFiles::divertToCopy(const VehicleFileSet &set, Agreed &agreed,
                                const QString &cause) const {
    const QString own = drivers_.file();
    const bool besideSet = drivers_.fromCopy() && set.isDriverCopy(own);
    agreed.driverCopy = besideSet ? own : set.driverCopyInUse();
    agreed.copyStamp = drivers_.knownCopyStamp(agreed.driverCopy);
    agreed.copyCause = cause;
}

QString VehicleFiles::databaseRefusal() const {
    const QString db = QDir::toNativeSeparators(drivers_.file());
    const QString folder = QFileInfo(drivers_.file()).absolutePath();
    if (!QFileInfo(folder).isDir())
        return mes(115) + u'\n' + db;
    // Read, and gone since from a folder that is there: a share unmounted
    // meanwhile, never a database to make anew.
    if (DriverDatabase::missingNamed(drivers_.file()))
        return driverFileMissingText() + u'\n' + db;
    return platform::mayReplace(drivers_.file()) ? QString() : mes(114) + u'\n' + db;
}

void VehicleFiles::stageDriverCopy(FileSetWriter &writer, const QString &copy,
                                   QByteArray *written) const {
    writer.addGrid(ws_.grid(Module::Drivers), copy, [written](const QByteArray &plain) {
        QByteArray bytes = DriverDatabase::scramble(plain);
        if (written)
            *written = bytes;
        return bytes;
    });
    RecordedFormats::stage(writer, DriverDatabase::recordFile(copy));
}

// Kept in the copy, the edits are no longer pending, and the copy is the
// drivers' file in the window from now on, exactly as the next open of the
// vehicle shows it: later saves go there, whatever database is named.
void VehicleFiles::driversCopied(const QString &copy, const QByteArray &written) {
    drivers_.nowFrom(copy, true, DriverDatabase::stampOf(written), {});
}

void VehicleFiles::tellDriverCopy(const QString &copy, const QString &cause) {
    nameDriversFile(true);
    emit ws_.events().statusNote(driversFromCopyNote() + QDir::toNativeSeparators(copy));
    if (!cause.isEmpty())
        prompter().information(cause + u'\n' + mes(112) + u'\n' + QDir::toNativeSeparators(copy));
}
