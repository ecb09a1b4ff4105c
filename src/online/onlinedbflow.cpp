/*
 * Runs the online-database download and upload. Both fetch the spec file and the package over
 * HTTP, extract the table into a temporary file removed on every exit, and let settle pick by size
 * the copy that becomes the local file and fills the shown grid. The upload also merges the user's
 * row, repacks, withholds a shrunken package, sends it by FTP to the shared path and a per-user
 * copy, then downloads again to confirm the row arrived.
 */
#include "online/onlinedbflow.h"

#include "base/fqexception.h"
#include "online/messagecheck.h"
#include "online/onlinedbpackage.h"
#include "online/onlineprofile.h"
#include "online/profilescrambler.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "storage/gridtextfile.h"
#include "vehicle/workspace.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString programFile(const char *name) {
    return platform::programFile(QLatin1String(name));
}

// The package into "onlinedb.zip"; the file is replaced only by a complete body.
void fetchPackage(int statusLine, const online::StatusSink &status, const CancelFlag *cancel) {
    status(statusLine);
    // The server folder comes from the spec file's onlinedbftp section, "/" when absent.
    const QString dir = OpenSpecFileIni().readString(
        QStringLiteral("onlinedbftp"), QStringLiteral("OnlineDBDir"), QStringLiteral("/"));
    // Room for the archive's own headers beside the largest table.
    httpGetToFile(online::onlineDbPackagePath(dir), programFile(online::OnlineDbPackageName),
                  online::MaxOnlineDbBytes + 1024 * 1024, netPolicy(), cancel);
}

// A table file read whole into a fresh grid of the view's columns; a file
// that ends in the middle of a line is refused like one that does not parse.
std::unique_ptr<GridModel> loadWhole(const QString &path) {
    auto grid = std::make_unique<GridModel>(online::onlineDbColumns());
    // A cut-off last row is reported through this flag and turned into an error here, so a partly
    // written table is never shown.
    bool cut = false;
    LoadGridFromTextFile(*grid, path, u';', &cut);
    if (cut)
        throw EReadError(QStringLiteral("\"%1\" ends in the middle of a row; the online database "
                                        "shown before stays")
                             .arg(QFileInfo(path).fileName()));
    return grid;
}

// "onlinedb.temp" extracted from the package; removed whatever happens.
struct ExtractedTable {
    // Initialised before the constructor body runs, so the catch below already knows which file to
    // remove.
    QString path = programFile(online::OnlineDbTempName);
    std::unique_ptr<GridModel> rows;
    ExtractedTable() {
        // A constructor that throws never runs its destructor, so the temporary file is removed
        // here before the exception goes on.
        try {
            extractOnlineDbTable(programFile(online::OnlineDbPackageName), path);
            rows = loadWhole(path);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
    }
    ~ExtractedTable() { QFile::remove(path); }
    qint64 bytes() const { return GetFileSize64(path); }
};

// Makes the extracted table the local copy, or keeps the local one, and
// shows whichever stays.
void settle(ExtractedTable &extracted, online::TableChoice choice, GridModel &shown) {
    const QString local = programFile(online::OnlineDbFileName);
    if (choice == online::TableChoice::TakeExtracted) {
        // Written whole through a staged file, on the disk with its folder
        // entry before the old copy is gone.
        const platform::FileRead table =
            platform::readRegularFile(extracted.path, online::MaxOnlineDbBytes);
        // replaceFile gives an empty reason on success; a read failure becomes a reason too, so
        // both end in the same error.
        const QString reason =
            table.ok()
                ? platform::replaceFile(local, table.bytes)
                : QStringLiteral("\"%1\" cannot be read").arg(QFileInfo(extracted.path).fileName());
        if (!reason.isEmpty())
            throw EFCreateError(
                QStringLiteral("Cannot replace file \"%1\". %2").arg(local, reason));
        // The file is replaced before the grid changes, so a failed replacement leaves the shown
        // rows as they were; the already parsed rows move over without a second read.
        shown.takeRows(*extracted.rows);
        return;
    }
    // A local file that does not parse throws here, again before the shown grid is touched.
    std::unique_ptr<GridModel> kept = loadWhole(local);
    shown.takeRows(*kept);
}

bool holdsOwnRow(const GridModel &table, const online::OwnRow &row, const QString &date) {
    const QByteArray password = DecryptStr(row.scrambledPassword);
    for (int r = 0; r < table.rows(); ++r)
        if (table.cellView(r, online::ModificationDate) == date &&
            online::isOwnRow(table, r, row, password))
            return true;
    return false;
}
} // namespace

bool DownloadOnlineDb(GridModel &shown, const online::StatusSink &status,
                      const CancelFlag *cancel) {
    status(-1);
    EnsureUserID();
    DownloadSpecFile(94, status, cancel);
    fetchPackage(95, status, cancel);
    // The temporary table is removed when the function returns or throws.
    ExtractedTable extracted;
    const QString local = programFile(online::OnlineDbFileName);
    settle(extracted, online::viewTableChoice(GetFileSize64(local), extracted.bytes()), shown);
    status(107);
    return true;
}

UploadOutcome UploadOnlineDb(UploadEnv &env) {
    UploadOutcome outcome;
    const online::StatusSink &status = env.status;
    status(-1);
    // An incomplete profile ends the upload before the user is asked, with the outcome kind left
    // as constructed.
    if (!profileComplete(env.vehicleIni))
        return outcome;
    if (!env.confirm()) {
        outcome.kind = UploadOutcome::Declined;
        return outcome;
    }
    DownloadSpecFile(96, status, env.cancel);
    fetchPackage(97, status, env.cancel);
    const QString package = programFile(online::OnlineDbPackageName);
    const QString local = programFile(online::OnlineDbFileName);
    // Measured before repackOnlineDbTable rewrites the same file, so the two sizes can be
    // compared.
    const qint64 downloaded = GetFileSize64(package);
    {
        // The block ends the extracted table's life, removing the temporary file before the merge.
        ExtractedTable extracted;
        settle(extracted, online::uploadTableChoice(GetFileSize64(local), extracted.bytes()),
               env.shown);
    }

    online::OwnRow row = storedOwnRow(*env.vehicleIni);
    row.distance = env.distance;
    row.fillings = env.fillings;
    row.fuelConsumption = env.fuelConsumption;
    // Kept in the outcome and reused below to recognise this upload's row on the server.
    outcome.modificationDate = online::modificationDateText(env.now);
    online::mergeOwnRow(env.shown, row, outcome.modificationDate);
    SaveGridToTextFile(env.shown, local);
    repackOnlineDbTable(package, local);
    if (!online::packageMaySend(downloaded, GetFileSize64(package))) {
        outcome.kind = UploadOutcome::Withheld;
        status(104);
        return outcome;
    }

    if (!QFileInfo(programFile(online::SpecFileName)).isFile()) {
        env.inform(77);
        status(103);
        outcome.kind = UploadOutcome::NoSpecFile;
        return outcome;
    }
    QString copyError;
    {
        status(98);
        std::unique_ptr<FtpSession> ftp;
        // Declared after ftp, so its destructor runs first on every way out of the block, a throw
        // included: status 103, then QUIT while the session still exists.
        struct Quit {
            const online::StatusSink &status;
            std::unique_ptr<FtpSession> &ftp;
            ~Quit() {
                status(103);
                if (ftp)
                    ftp->quit();
            }
        } quit{status, ftp};
        ftp = SetupSpecFtpClient(QStringLiteral("onlinedbftp"), 99, status, env.cancel, true);
        if (!ftp->connected())
            throw ENetError(
                QStringLiteral("The online database was not sent: %1").arg(ftp->lastError()));
        status(100);
        const QString hostDir = OpenSpecFileIni().readString(
            QStringLiteral("onlinedbftp"), QStringLiteral("HostDir"), QStringLiteral("/"));
        const qint64 cap = online::MaxOnlineDbBytes + 1024 * 1024;
        // A failed send of the shared package throws; the per-user copy below only records its
        // failure.
        if (!ftp->put(package, online::onlineDbPackagePath(hostDir), cap))
            throw ENetError(
                QStringLiteral("The online database was not sent: %1").arg(ftp->lastError()));
        // A failed copy, or an identity that is not digits, is held back and thrown at the end, so
        // the shared upload is still confirmed and the table refreshed.
        try {
            const QString copy = online::onlineDbUserCopyPath(hostDir, row.userId);
            if (!ftp->put(package, copy, cap))
                copyError = QStringLiteral("The copy of the online database was not sent: %1")
                                .arg(ftp->lastError());
        } catch (const EConvertError &e) {
            copyError = e.message();
        }

        DownloadSpecFile(101, status, env.cancel);
        fetchPackage(102, status, env.cancel);
        ExtractedTable extracted;
        // Confirmed only when the downloaded table holds a row with this user's identity,
        // nickname, vehicle, password and this upload's date.
        if (holdsOwnRow(*extracted.rows, row, outcome.modificationDate))
            outcome.kind = UploadOutcome::Confirmed;
        else
            outcome.kind = UploadOutcome::NotConfirmed;
        settle(extracted, online::refreshTableChoice(GetFileSize64(local), extracted.bytes()),
               env.shown);
    }
    if (outcome.kind == UploadOutcome::Confirmed) {
        // Only a confirmed upload clears the workspace's upload mark; any other outcome leaves it
        // set.
        env.workspace.setNeedUpload(false);
        status(104);
    }
    if (!copyError.isEmpty())
        throw EConvertError(copyError);
    return outcome;
}

QString uploadNotConfirmedText() {
    return QStringLiteral(
        "The upload was not confirmed: the online database on the server does "
        "not hold your vehicle's row of this upload. It stays marked for upload.");
}
