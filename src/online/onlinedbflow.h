#pragma once
// The online database's two runs over the network: the download that opens
// the view, and the upload of the user's own row.
#include "base/inifile.h"
#include "online/onlinedb.h"
#include "online/specfile.h"

#include <QDateTime>
#include <functional>
#include <optional>

class Workspace;

// The view's download: the specification file, the package into
// "onlinedb.zip" (replaced only by a complete body), its table into
// "onlinedb.temp", then the view's size rule decides which copy becomes
// "onlinedb.dtb", which is loaded into `shown`. True when the view is to be
// shown. A table that does not load whole is an error and changes neither
// "onlinedb.dtb" nor `shown`. Status lines 94, 95 and 107. Throws ENetError
// for a failed request, EReadError for a package or table that cannot be
// taken.
bool DownloadOnlineDb(GridModel &shown, const online::StatusSink &status,
                      const CancelFlag *cancel = nullptr);

// What the upload needs of the program around it.
struct UploadEnv {
    GridModel &shown;                  // the view's grid
    std::optional<IniFile> vehicleIni; // the open vehicle's settings file
    Workspace &workspace;              // needUpload
    // The figures of the own row: the total-distance caption, the fuel
    // grid's first footer, the rounded average consumption as text.
    QString distance, fillings, fuelConsumption;
    online::StatusSink status;
    std::function<bool()> confirm;   // the question of line 87; true for Yes
    std::function<void(int)> inform; // an information box with a message line
    QDateTime now = QDateTime::currentDateTime();
    const CancelFlag *cancel = nullptr;
};

struct UploadOutcome {
    enum Kind {
        NotReady,     // a profile key is missing: nothing happened
        Declined,     // the user said No
        Withheld,     // the package would have shrunk by more than 100 bytes
        NoSpecFile,   // no "ftp.ftp": nothing was sent
        Confirmed,    // the refreshed table holds this run's row
        NotConfirmed, // sent, but the refreshed table does not hold it
    } kind = NotReady;
    QString modificationDate; // this run's, once merged
};

// The upload: download and merge as the view does (its own size rule),
// repack, send the package and the user's copy by FTP (always binary),
// download again. `needUpload` is cleared only when the refreshed table holds
// the own row with this run's modification date. Throws ENetError for a
// failed request, connect, log-in or put (after the FTP session has quit),
// EConvertError when the user's identity cannot name the copy (after the
// package went out and the refresh ran), FqException for files that cannot be
// read or written.
UploadOutcome UploadOnlineDb(UploadEnv &env);

// The message the view shows when an upload is not confirmed.
QString uploadNotConfirmedText();
