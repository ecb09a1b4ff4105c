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

// The one place that decides where a save's driver edits go.
//
// Another installation may have written the shared drivers since they were
// read here: replacing them then needs the user's word. Drivers read from
// the vehicle's copy go back there; so do edits this account may not write
// into the database (the file or its folder refuses, its lock cannot be
// had, or the folder is missing), beside the set.
//
// A save into a named set (Save As, or an unnamed window's first save)
// where that set keeps a copy, which its next open shows, sends the drivers
// shown there, edited or not, in place of the database. Save As never
// writes the shared database: edits it can take wait for the next save,
// which "Save changes?" offers, and drivers read from the vehicle's copy go
// with the new vehicle into its own, edited or not.
void VehicleFiles::agreeOnDrivers(const VehicleFileSet &set, SaveWay way, Agreed &agreed,
                                  const QString &lockRefused) {
    const bool writable = drivers_.loaded() && drivers_.readOnly().isEmpty();
    const auto refusal = [&] { return lockRefused.isEmpty() ? databaseRefusal() : lockRefused; };
    if (way == SaveWay::SaveAs) {
        if (!writable)
            return; // said after the save
        if (drivers_.fromCopy())
            return divertToCopy(set, agreed, {});
        if (drivers_.dirty())
            if (const QString refused = refusal(); !refused.isEmpty())
                return divertToCopy(set, agreed, refused);
        if (set.keepsDriverCopy())
            divertToCopy(set, agreed, {});
        return;
    }
    if (way == SaveWay::IntoNamedSet && writable && set.keepsDriverCopy()) {
        divertToCopy(set, agreed, {});
        // The set named is replaced as the user said, its copy as it lies.
        if (const auto now = copyAsItLies(agreed))
            agreed.copyStamp = *now;
        return;
    }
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
    if (const QString refused = refusal(); !refused.isEmpty())
        return divertToCopy(set, agreed, refused);
    const QByteArray now = DriverDatabase::stamp(drivers_.file());
    if (now == drivers_.stamp() ||
        mayReplaceDrivers(driversChangedQuestion(), drivers_.file(), now))
        agreed.drivers = now;
}

std::optional<QByteArray> VehicleFiles::copyAsItLies(Agreed &agreed) {
    try {
        return DriverDatabase::stampAsItLies(agreed.driverCopy);
    } catch (const FqException &e) {
        copyRefused(agreed, e);
        return std::nullopt;
    }
}

void VehicleFiles::copyRefused(Agreed &agreed, const FqException &why) {
    agreed.refused = why;
    agreed.refusedCopy = agreed.driverCopy;
    agreed.driverCopy.clear();
}

void VehicleFiles::tellDriversKept(const VehicleFileSet &set, const Agreed &agreed, bool box) {
    if (!agreed.driverCopy.isEmpty())
        tellDriverCopy(agreed.driverCopy, agreed.copyCause);
    if (!agreed.refused)
        return;
    // Said once for the same edits and copy: AutoSave saves the records
    // after each one without saying it again.
    const QByteArray told("unplaced");
    if (automatic_ && drivers_.declinedBefore(agreed.refusedCopy, told))
        return;
    drivers_.declined(agreed.refusedCopy, told);
    const QString text = (agreed.copyCause.isEmpty() ? QString() : agreed.copyCause + u'\n') +
                         agreed.refused->message() + u'\n' +
                         (drivers_.dirty() ? driverEditsLeftPendingLine() + u'\n' : QString()) +
                         recordsSavedLine(set.vehicleName());
    if (box)
        prompter().warning(text);
    else
        throw FqException(text, agreed.refused->className());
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
                                const QString &cause) {
    const QString own = drivers_.file();
    const bool besideSet = drivers_.fromCopy() && set.ownsDriverCopy(own);
    agreed.driverCopy = besideSet ? own : set.driverCopyInUse();
    if (agreed.driverCopy.isEmpty()) // every name a copy could take is another vehicle's
        return tellDriversPending(driverEditsPendingText() + u'\n' + cause, "no copy");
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

void VehicleFiles::stageDriverCopy(FileSetWriter &writer, const VehicleFileSet &set,
                                   const QString &copy, QByteArray *written) const {
    writer.addGrid(ws_.grid(Module::Drivers), copy, [written](const QByteArray &plain) {
        QByteArray bytes = DriverDatabase::scramble(plain);
        if (written)
            *written = bytes;
        return bytes;
    });
    // The copy records whose it is: that, not its name, makes it the
    // vehicle's at the next open.
    RecordedFormats::stage(writer, DriverDatabase::recordFile(copy), FormatRecord::Section, {},
                           [&](IniFile::Batch &batch) {
                               batch.writeString(VehicleFileSet::driverCopyOwnerSection(),
                                                 VehicleFileSet::driverCopyOwnerKey(),
                                                 set.vehicleName());
                           });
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
