/*
 * Holds the rules behind the shared online table: its grid columns, which copy of the table to
 * keep by file size, how the user's own row is built, found and merged, where the package and the
 * user's copy lie on the server, and how a filter shows rows. The own row goes through ownRowCells
 * into mergeOwnRow, which finds matches with isOwnRow, comparing passwords only after
 * unscrambling. Filtering compares the filterKey forms of the value and of each cell.
 */
#include "online/onlinedb.h"

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "online/profilescrambler.h"

#include <QSet>
#include <algorithm>

namespace online {
namespace {
// The view keeps its local copy while an extracted table is smaller than this.
constexpr qint64 MinViewTableBytes = 500;
// How much smaller a repacked package may be and still go out.
constexpr qint64 MaxPackageShrinkBytes = 100;
} // namespace

// Every column sorts alphabetically, so figures such as Year or Distance sort as text.
QVector<GridColumn> onlineDbColumns() {
    struct Spec {
        const char *name;
        const char *caption;
        bool visible;
        int width; // 0: the grid's default
    };
    static const Spec specs[OnlineDbColumnCount] = {
        {"NxTextColumn1", "UserID", false, 0},
        {"NxTextColumn2", "NickName", true, 0},
        {"NxTextColumn3", "Password", false, 0},
        {"NxTextColumn4", "Country", true, 100},
        {"NxTextColumn5", "VehicleNickName", true, 120},
        {"NxTextColumn6", "Maker", true, 100},
        {"NxTextColumn7", "Model", true, 100},
        {"NxTextColumn8", "FullModelName", true, 180},
        {"NxTextColumn9", "Year", true, 0},
        {"NxTextColumn10", "Transmission", true, 100},
        {"NxTextColumn11", "PowerKW", true, 0},
        {"NxTextColumn12", "PowerHP", true, 0},
        {"NxTextColumn13", "EngineSize", true, 0},
        {"NxTextColumn14", "FuelType", true, 90},
        {"NxTextColumn15", "ModificationDate", true, 120},
        {"NxTextColumn16", "Distance", true, 0},
        {"NxTextColumn17", "NumberOfFillings", true, 0},
        {"NxTextColumn18", "FuelConsumption", true, 0},
        {"NxTextColumn21", "FuelConsumptionCalculationMethod", true, 90},
    };
    QVector<GridColumn> columns;
    columns.reserve(OnlineDbColumnCount);
    for (const Spec &s : specs) {
        GridColumn c;
        c.name = QString::fromLatin1(s.name);
        c.header = QString::fromLatin1(s.caption);
        c.visible = s.visible;
        // A width of 0 leaves the GridColumn's own default in place.
        if (s.width > 0)
            c.width = s.width;
        c.sortKind = SortKind::Alphabetic;
        columns.append(c);
    }
    return columns;
}

// A missing extracted file keeps the local copy. Example: local 2000 bytes and extracted 300 keep
// local; extracted 800 is taken; with no local file (-1) even a 10-byte extracted table is taken.
TableChoice viewTableChoice(qint64 localBytes, qint64 extractedBytes) {
    if (extractedBytes < 0)
        return TableChoice::KeepLocal;
    // A missing local copy is made from the extracted table first, and the
    // extracted table then counts as the larger one whatever its size.
    if (localBytes < 0)
        return TableChoice::TakeExtracted;
    return extractedBytes < MinViewTableBytes ? TableChoice::KeepLocal : TableChoice::TakeExtracted;
}

TableChoice uploadTableChoice(qint64 localBytes, qint64 extractedBytes) {
    if (extractedBytes < 0)
        return TableChoice::KeepLocal;
    // Ties go to the extracted table: 1200 against 1200 takes it; a local 1201 keeps the local
    // one.
    return localBytes > extractedBytes ? TableChoice::KeepLocal : TableChoice::TakeExtracted;
}

TableChoice refreshTableChoice(qint64 localBytes, qint64 extractedBytes) {
    if (extractedBytes < 0)
        return TableChoice::KeepLocal;
    // Here ties go to the local table: 1200 against 1200 keeps local; an extracted 1201 is taken.
    return localBytes >= extractedBytes ? TableChoice::KeepLocal : TableChoice::TakeExtracted;
}

bool packageMaySend(qint64 downloadedBytes, qint64 repackedBytes) {
    // Example: a download of 5000 bytes lets a repacked 4900 go (5000 - 100 is not more than 4900)
    // but withholds 4899; a repacked package larger than the download always passes.
    return !(downloadedBytes - MaxPackageShrinkBytes > repackedBytes);
}

QString modificationDateText(const QDateTime &moment, const FormatSettings &formats) {
    // Only the time part follows the formats in force; the date pattern is fixed.
    return moment.date().toString(QStringLiteral("d/M/yyyy")) + QStringLiteral("  ") +
           formats.formatTime(moment.time());
}

QStringList ownRowCells(const OwnRow &row, const QString &modificationDate) {
    // Cells are filled by column index, so their order here need not follow the enum; the
    // scrambled password bytes become the cell as Latin-1 text.
    QStringList cells(OnlineDbColumnCount);
    cells[UserID] = row.userId;
    cells[NickName] = row.nickname;
    cells[Password] = QString::fromLatin1(row.scrambledPassword);
    cells[Country] = row.country;
    cells[VehicleNickName] = row.vehicleName;
    cells[Maker] = row.maker;
    cells[Model] = row.model;
    cells[FullModelName] = row.fullModelName;
    cells[Year] = row.productionYear;
    cells[Transmission] = row.transmission;
    cells[PowerKW] = row.powerKw;
    cells[PowerHP] = row.powerHp;
    cells[EngineSize] = row.engineSize;
    cells[FuelType] = row.fuelType;
    cells[ModificationDate] = modificationDate;
    cells[Distance] = row.distance;
    cells[NumberOfFillings] = row.fillings;
    cells[FuelConsumption] = row.fuelConsumption;
    cells[FuelConsumptionCalculationMethod] = row.fuelCalculation;
    return cells;
}

namespace {
// Whether a table cell holds the same password as the profile: both sides
// are compared unscrambled, so any scrambled spelling of it counts. A cell
// too long to be a scrambled value never matches.
bool passwordMatches(const QString &cell, const QByteArray &plainPassword) {
    // The cell is turned back into Windows-1252 bytes, the form the scrambler works on, before the
    // length check and the unscrambling.
    const QByteArray scrambled = textcodec::toWindows1252(cell);
    if (scrambled.size() > MaxScrambledChars)
        return false;
    return DecryptStr(scrambled) == plainPassword;
}
} // namespace

bool isOwnRow(const GridModel &table, int r, const OwnRow &row, const QByteArray &plainPassword) {
    // The three text cells compare exactly, case included; the password is unscrambled only when
    // they all match.
    return table.cellView(r, UserID) == row.userId && table.cellView(r, NickName) == row.nickname &&
           table.cellView(r, VehicleNickName) == row.vehicleName &&
           passwordMatches(table.cell(r, Password), plainPassword);
}

int mergeOwnRow(GridModel &table, const OwnRow &row, const QString &modificationDate) {
    const QStringList cells = ownRowCells(row, modificationDate);
    // Unscrambled once here, so each row's check compares plain passwords.
    const QByteArray plainPassword = DecryptStr(row.scrambledPassword);
    int rewritten = 0;
    for (int r = 0; r < table.rows(); ++r) {
        if (!isOwnRow(table, r, row, plainPassword))
            continue;
        // Starting at Country leaves identity, nickname and password untouched; every matching row
        // is rewritten, duplicates included.
        for (int c = Country; c < OnlineDbColumnCount; ++c)
            table.setCell(r, c, cells.at(c));
        ++rewritten;
    }
    if (rewritten == 0)
        table.appendRows({cells});
    return rewritten;
}

QString onlineDbPackagePath(const QString &folder) {
    return folder + QStringLiteral("fendelquist/onlinedb/onlinedb.zip");
}

QString onlineDbUserCopyPath(const QString &hostDir, const QString &userId) {
    // Only ASCII 0 to 9 pass, so "../1" or "12a" throws before any path is built; "12345" gives
    // hostDir followed by fendelquist/onlinedb/backup/12345.zip.
    const bool digits = !userId.isEmpty() && userId.size() <= 20 &&
                        std::all_of(userId.begin(), userId.end(), [](QChar c) {
                            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                        });
    if (!digits)
        throw EConvertError(
            QStringLiteral("The profile's user identity is not a number of 1 to 20 digits; "
                           "the copy of the online database was not sent"));
    return hostDir + QStringLiteral("fendelquist/onlinedb/backup/") + userId +
           QStringLiteral(".zip");
}

QStringList distinctColumnTexts(const GridModel &table, int column) {
    QStringList texts;
    if (column < 0 || column >= table.columns())
        return texts;
    QSet<QString> seen;
    for (int r = 0; r < table.rows(); ++r) {
        const QString text = table.cell(r, column);
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.append(text);
        }
    }
    return texts;
}

QByteArray filterKey(const QString &text) {
    QByteArray key = textcodec::toWindows1252(text);
    // Only bytes a to z change, so letters outside that range, accented ones among them, must
    // match in case.
    for (char &c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

void applyOnlineDbFilter(GridModel &table, int column, const QString &value) {
    const QByteArray wanted = filterKey(value);
    // An out-of-range column shows every row instead of reading a cell that does not exist.
    const bool showAll = wanted.isEmpty() || column < 0 || column >= table.columns();
    for (int r = 0; r < table.rows(); ++r)
        table.setRowVisible(r, showAll || filterKey(table.cell(r, column)).contains(wanted));
}
} // namespace online
