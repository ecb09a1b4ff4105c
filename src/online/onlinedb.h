#pragma once
// The shared online database: the table "onlinedb.dtb" all users share, one
// row per user and vehicle, and the rules that decide which copy of it is
// kept, which rows are the user's own and which rows a filter shows.
#include "base/formatsettings.h"
#include "grid/gridmodel.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

namespace online {
inline constexpr const char *OnlineDbFileName = "onlinedb.dtb";
inline constexpr const char *OnlineDbTempName = "onlinedb.temp";
inline constexpr const char *OnlineDbPackageName = "onlinedb.zip";

// The cells of a row, in file order.
enum OnlineDbCol {
    UserID,
    NickName,
    Password,
    Country,
    VehicleNickName,
    Maker,
    Model,
    FullModelName,
    Year,
    Transmission,
    PowerKW,
    PowerHP,
    EngineSize,
    FuelType,
    ModificationDate,
    Distance,
    NumberOfFillings,
    FuelConsumption,
    FuelConsumptionCalculationMethod,
    OnlineDbColumnCount
};

// The 19 columns of the view's grid: captions, the hidden identity and
// password columns, widths.
QVector<GridColumn> onlineDbColumns();

// Which copy of the table a run keeps when an extracted one ("onlinedb.temp")
// meets the local one ("onlinedb.dtb"). Sizes in bytes, -1 for a missing file.
enum class TableChoice { KeepLocal, TakeExtracted };
// The view takes an extracted table of 500 bytes or more; a missing local
// copy is first made from the extracted one, which the rule then keeps.
TableChoice viewTableChoice(qint64 localBytes, qint64 extractedBytes);
// Before the merge the extracted table wins unless the local one is larger.
TableChoice uploadTableChoice(qint64 localBytes, qint64 extractedBytes);
// After the send the local table wins unless the extracted one is larger.
TableChoice refreshTableChoice(qint64 localBytes, qint64 extractedBytes);

// A repacked package may go out unless it is more than 100 bytes smaller
// than the one downloaded at the start.
bool packageMaySend(qint64 downloadedBytes, qint64 repackedBytes);

// The user's own row: the profile values, already unscrambled (the password
// stays in its scrambled form), and the figures of the open vehicle.
struct OwnRow {
    QString userId;
    QString nickname;
    QByteArray scrambledPassword;
    QString country;
    QString vehicleName;
    QString maker;
    QString model;
    QString fullModelName;
    QString productionYear;
    QString transmission;
    QString powerKw;
    QString powerHp;
    QString engineSize;
    QString fuelType;
    QString fuelCalculation;
    QString distance;        // the caption of the total-distance label
    QString fillings;        // the footer caption of the fuel grid's first column
    QString fuelConsumption; // the rounded average consumption as text
};

// "d/M/yyyy", two blanks and the time in the long time format in force.
QString modificationDateText(const QDateTime &moment,
                             const FormatSettings &formats = formatSettings());

// The 19 cells of the own row at `moment`.
QStringList ownRowCells(const OwnRow &row, const QString &modificationDate);

// Whether row `r` of `table` is the user's: identity, nickname and vehicle
// nickname equal, and the password cell unscrambles to `plainPassword`.
bool isOwnRow(const GridModel &table, int r, const OwnRow &row, const QByteArray &plainPassword);

// Writes the own row into `table`: every row whose identity, nickname,
// vehicle nickname and unscrambled password match gets cells 3 to 18
// rewritten (cells 0 to 2 stay); with no match one row is appended. Returns
// the number of rows rewritten (0 when one was appended).
int mergeOwnRow(GridModel &table, const OwnRow &row, const QString &modificationDate);

// Where the package lies under a server folder (HTTP `OnlineDBDir`, FTP
// `HostDir`): no separator is put in between, so "/" gives "/fendelquist/...".
QString onlineDbPackagePath(const QString &folder);
// Where the user's copy of the package goes: only an identity of 1 to 20
// digits names a file; any other throws EConvertError, so no path is built
// from a value that could leave the backup folder.
QString onlineDbUserCopyPath(const QString &hostDir, const QString &userId);

// The texts of `column` over all rows, hidden ones included, each distinct
// text once (exact comparison) in the order of first appearance; none for no
// column (-1).
QStringList distinctColumnTexts(const GridModel &table, int column);

// The filter's form of a text: Windows-1252, only a to z upper-cased.
QByteArray filterKey(const QString &text);
// Shows the rows whose cell in `column` holds `value` (in the filter's form)
// and hides the others; an empty value, or no column chosen (-1), shows every
// row. Rows are never removed.
void applyOnlineDbFilter(GridModel &table, int column, const QString &value);
} // namespace online
