// Every locale Qt knows starts with its own formats, and what is written in
// them reads back as the same days and values: with a record of the
// formats, and as a file without one. Separators that coincide across kinds
// (Swiss dates with "." beside decimals with ".", Finnish times with "."
// beside dates with ".") are the locale's and stand: every cell is read as
// its column's kind.
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "base/applogs.h"
#include "base/formatconversion.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "storage/gridtextfile.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/tirecolumns.h"

namespace {

// The locales whose own formats the record files cannot read back as they
// are, as the README lists them: the nearest that can is taken.
const QStringList kNearestOnly = {
    "C",      // the month spelled
    "bg_BG",  // a year sign after the date and the time
    "kkj_CM", // a blank between month and year
    "dz_BT", "eo_001", "fr_BE", "fr_CA", "ja_JP", "ko_KR",
    "ko_KP",  "lo_LA", "th_TH", // words between the fields of a time
};

// Days and values where day and month can change places, and ones where
// they cannot, with a time of day in the morning and the afternoon.
const QDate kDays[] = {QDate(2026, 2, 10), QDate(1999, 12, 5), QDate(2031, 1, 24)};
const QTime kTimes[] = {QTime(9, 5, 7), QTime(13, 45, 0)};
const double kNumbers[] = {1.5, -1234.25, 0.125, 750};

struct Scope {
    FormatSettings before = formatSettings();
    ~Scope() { formatSettings() = before; }
};

// A grid of a date column and a number column written under `f`, as the
// grid text file holds it.
QByteArray writtenGrid(const FormatSettings &f) {
    GridModel g({GridColumn{}, GridColumn{}});
    for (const QDate &d : kDays) {
        g.appendRows({{f.formatDate(d), f.formatNumber(kNumbers[g.rows() % 4])}});
        for (const QTime &t : kTimes)
            g.appendRows(
                {{f.formatDate(d) + u' ' + f.formatTime(t), f.formatNumber(kNumbers[g.rows() % 4])}});
    }
    return GridToTextBytes(g);
}

// Every cell of `g` reads under the formats in force as what writtenGrid put there.
void expectWrittenValues(const GridModel &g, const QString &locale, const char *how) {
    const FormatSettings &f = formatSettings();
    int row = 0;
    for (const QDate &d : kDays) {
        for (int k = -1; k < 2; ++k, ++row) {
            const std::string where = locale.toStdString() + " " + how + " row " +
                                      std::to_string(row) + ": " + g.cell(row, 0).toStdString() +
                                      " | " + g.cell(row, 1).toStdString();
            const auto dt = f.parseDateAndTime(g.cell(row, 0));
            ASSERT_TRUE(dt) << where;
            EXPECT_EQ(dt->first, d) << where;
            EXPECT_EQ(dt->second, k < 0 ? QTime(0, 0) : kTimes[k]) << where;
            EXPECT_EQ(f.parseNumber(g.cell(row, 1)), kNumbers[row % 4]) << where;
        }
    }
}

const ValueColumn kColumns[] = {{0, ValueKind::Date}, {1, ValueKind::Number}};

} // namespace

TEST(LocaleFormats, EveryLocaleStartsWithItsOwnFormatsAndItsFilesReadBack) {
    TempProgramFolder folder;
    Scope scope;
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    IniFile recordFile(folder.file("grid.ini"));
    int nearest = 0;
    for (const QLocale &locale : locales) {
        QStringList mended;
        const FormatSettings own = FormatSettings::fromLocale(locale, &mended);
        const QString name = locale.name();
        if (kNearestOnly.contains(name))
            ++nearest;
        else
            EXPECT_EQ(mended, QStringList()) << name.toStdString();
        ASSERT_FALSE(checkValueFormats(own)) << name.toStdString();

        // Written in the locale's formats, read by a user of the other date
        // order and decimal separator: with the file's record, and without
        // one in the formats recorded for such files at the first start
        // under the locale.
        const QByteArray written = writtenGrid(own);
        IniFile::Batch record(recordFile);
        FormatRecord::write(record, own);
        IniFile::Batch unrecorded(settingsIni());
        FormatRecord::write(unrecorded, own, UnrecordedFormats::Section);
        folder.write(SettingsIni::FileName, unrecorded.bytes());
        formatSettings() = own.formatDate(QDate(2026, 2, 10)).startsWith(u"10") ? slashedFormats()
                                                                               : dottedFormats();
        for (const auto &[lines, how] :
             {std::pair{record.linesAlone(), "with a record"}, std::pair{QStringList(), "without"}}) {
            GridModel g({GridColumn{}, GridColumn{}});
            LoadGridFromTextBytes(g, written);
            const auto from =
                RecordedFormats::differing(IniFile::Snapshot(lines, recordFile.fileName()));
            ASSERT_TRUE(from) << name.toStdString() << " " << how;
            convertGridValues(g, kColumns, *from, formatSettings());
            expectWrittenValues(g, name, how);
        }
        // And under the locale itself, as written.
        formatSettings() = own;
        GridModel g({GridColumn{}, GridColumn{}});
        LoadGridFromTextBytes(g, written);
        expectWrittenValues(g, name, "as written");
    }
    EXPECT_EQ(nearest, kNearestOnly.size()); // every exception is a locale Qt knows
}

// A vehicle whose day can read as another (10 February), written under each
// locale whose separators coincide across kinds, opens with every value the
// same: by a program started under the same locale, with the record and
// without it, and by one of the other date order.
TEST(LocaleFormats, AVehicleWrittenUnderALocaleOfCoincidingSeparatorsOpensTheSame) {
    Scope scope;
    for (const char *name : {"de_CH", "it_CH", "de_LI", "gsw_CH", "he_IL", "ko_KR", "mn_MN",
                             "fi_FI", "da_DK", "nn_NO", "fr_CH", "ar_EG"}) {
        SCOPED_TRACE(name);
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        const QLocale locale{QLatin1String(name)};
        // The start under the locale.
        auto start = [&] {
            formatSettings() = FormatSettings::fromLocale(locale);
            UnrecordedFormats::recordOnce(settingsIni(), formatSettings());
        };
        start();
        saveValueRows(prompts, folder.file("Golf"));
        const auto open = [&](bool convert) {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("bob"));
            prompts.answerFile(folder.file("Golf.fqf"));
            ASSERT_TRUE(files.openFile());
            expectSameValues(ws);
            EXPECT_EQ(ws.changed(), convert);
            files.releaseLock();
        };
        start();
        open(false);
        IniFile(folder.file("Golf.ini")).eraseSection(FormatRecord::Section);
        start();
        open(false);
        formatSettings() = slashedFormats();
        open(true);
        EXPECT_TRUE(prompts.scriptDone());
    }
}

// A settings file whose record for files without one holds what an earlier
// start made of the locale's formats (its coinciding separators replaced)
// reads as the locale's own: the files were written in those.
TEST(LocaleFormats, UnrecordedFormatsTheEarlierStartReplacedAreTheLocalesOwn) {
    TempProgramFolder folder;
    struct Case {
        const char *locale;
        QChar date, time; // what the earlier start put in place of the locale's
    };
    for (const Case &c : {Case{"de_CH", u'/', u':'}, Case{"he_IL", u'/', u':'},
                          Case{"fi_FI", u'.', u':'}, Case{"fr_CH", u'.', u':'}}) {
        SCOPED_TRACE(c.locale);
        const QLocale locale{QLatin1String(c.locale)};
        const FormatSettings own = FormatSettings::fromLocale(locale);
        FormatSettings replaced = own;
        ASSERT_EQ(replaced.setDateSeparator(c.date), "");
        ASSERT_EQ(replaced.setTimeSeparator(c.time), "");
        ASSERT_FALSE(sameValueFormats(replaced, own));
        {
            IniFile::Batch batch(settingsIni());
            FormatRecord::write(batch, replaced, UnrecordedFormats::Section);
            batch.commit();
        }
        const auto read =
            UnrecordedFormats::read(settingsIni(), slashedFormats(), nullptr, locale);
        ASSERT_TRUE(read);
        EXPECT_TRUE(sameValueFormats(*read, own));
        // Formats the user chose stand, and so does the record under another locale.
        FormatSettings chosen = own;
        chosen.setDateSeparator(u'-');
        EXPECT_FALSE(UnrecordedFormats::replacedAtAnEarlierStart(chosen, locale));
        EXPECT_FALSE(UnrecordedFormats::replacedAtAnEarlierStart(
            replaced, QLocale(QLocale::English, QLocale::UnitedStates)));
    }
}

namespace {

// A cell a user put in a vehicle.
struct UserCell {
    Module module;
    int row, column;
    QString text;
};

// What a user with the formats `f` in force keeps of a vehicle:
// refuellings and tasks on days that can read as others (3 and 10
// February, 5 December) and one that cannot (24 January), at times in the
// morning and the afternoon; odometers, quantities and prices among them
// 1250, 1.25 and 0.125, and 1.25 typed with a trailing zero as one group of
// thousands is shaped; and the texts typed where the program keeps them as
// typed (taxes, net amounts, costs, workloads, treads, pressures): `typed`,
// each at least once, in rows of their own past the fourth. There too the
// costs of tasks typed with their groups of thousands, `grouped`: texts
// that are no number in `f` but may be one in another's.
std::vector<UserCell> cellsOfAUser(const FormatSettings &f, const QStringList &typed,
                                   const QStringList &grouped = {}) {
    const QDateTime days[] = {{QDate(2026, 2, 3), QTime(9, 5, 7)},
                              {QDate(2026, 2, 10), QTime(13, 45, 0)},
                              {QDate(2026, 1, 24), QTime(18, 30, 0)},
                              {QDate(2025, 12, 5), QTime(7, 0, 0)}};
    const double numbers[] = {1250, 1.25, 0.125, 40};
    const auto n = [&](double v) { return f.formatNumber(v); };
    const auto t = [&](int i) { return typed.at(i % typed.size()); };
    std::vector<UserCell> cells;
    for (int i = 0; i < 4; ++i) {
        const QDateTime &at = days[i];
        const QString day = f.formatDate(at.date());
        for (const auto &[column, text] : std::initializer_list<std::pair<int, QString>>{
                 {FuelCol::Date, day + u' ' + f.formatTime(at.time())},
                 {FuelCol::Odometer, n(10000 + 1250 * i)},
                 {FuelCol::Quantity, n(numbers[i])},
                 {FuelCol::UnitPrice, i == 1 ? n(1.25) + u'0' : n(numbers[(i + 1) % 4])},
                 {FuelCol::TotalPrice, n(numbers[(i + 2) % 4])},
                 {FuelCol::Tax, t(i)},
                 {FuelCol::Net, t(i + 2)}})
            cells.push_back({Module::Fuel, i, column, text});
        for (const auto &[column, text] : std::initializer_list<std::pair<int, QString>>{
                 {MaintenanceCol::Date, day},
                 {MaintenanceCol::Odometer, n(10000 + 1250 * i)},
                 {MaintenanceCol::TaskName, QStringLiteral("Oil")},
                 {MaintenanceCol::Cost, n(numbers[(i + 3) % 4])},
                 {MaintenanceCol::DueDate, f.formatDate(days[3 - i].date())},
                 {MaintenanceCol::Tax, t(5 - i)},
                 {MaintenanceCol::PartCost, t(i + 4)},
                 {MaintenanceCol::LaborCost, t(i + 1)},
                 {MaintenanceCol::Workload, t(i + 3)}})
            cells.push_back({Module::Maintenance, i, column, text});
        for (const auto &[column, text] : std::initializer_list<std::pair<int, QString>>{
                 {TireCol::Maker, QStringLiteral("Acme")},
                 {TireCol::DateFrom, day},
                 {TireCol::OdometerFrom, n(numbers[i])},
                 {TireCol::Tread, t(i + 2)},
                 {TireCol::Air, t(i + 5)}})
            cells.push_back({Module::Tyres, i, column, text});
    }
    // Every text once more, in each kind of free-text column.
    for (int i = 0; i < typed.size(); ++i) {
        cells.push_back({Module::Fuel, 4 + i, FuelCol::Net, t(i)});
        cells.push_back({Module::Maintenance, 4 + i, MaintenanceCol::LaborCost, t(i)});
        cells.push_back({Module::Tyres, 4 + i, TireCol::Air, t(i)});
    }
    for (int i = 0; i < grouped.size(); ++i)
        cells.push_back({Module::Maintenance, 4 + i, MaintenanceCol::Cost, grouped.at(i)});
    return cells;
}

// The value each cell of a date or number column reads as under `f`, in a
// form that compares across formats; empty where it does not read.
QStringList valuesIn(const Workspace &ws, const FormatSettings &f) {
    QStringList out;
    for (Module m : VehicleModules)
        for (const ValueColumn &vc : valueColumns(m))
            for (int r = 0; !vc.freeText && r < ws.grid(m).rows(); ++r)
                out << FormatRecord::readValue(ws.grid(m).cellView(r, vc.column), vc.kind, f)
                           .value_or(QString());
    return out;
}
// Where each cell of valuesIn is, and its text; or, `freeText`, each cell
// of the columns kept as typed.
QStringList valueTexts(const Workspace &ws, bool freeText = false) {
    QStringList out;
    for (Module m : VehicleModules)
        for (const ValueColumn &vc : valueColumns(m))
            for (int r = 0; vc.freeText == freeText && r < ws.grid(m).rows(); ++r)
                out << gridName(m) + QStringLiteral(" row %1 column %2 \"%3\"")
                                         .arg(r)
                                         .arg(vc.column)
                                         .arg(ws.grid(m).cell(r, vc.column));
    return out;
}

} // namespace

// A user of every locale Qt knows keeps a vehicle in its formats, typing
// free texts as that locale writes them. It opens as it was saved under the
// same locale, with its record and without one (those of the locale
// recorded for such files): writable, unchanged. Under a locale of another
// date order it opens with every value the same, carried over, or
// read-only as it stands: never a day or number read as another.
TEST(LocaleFormats, AUsersVehicleOfEveryLocaleOpensTheSameOrReadOnlyNeverMisread) {
    Scope scope;
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    struct Kind {
        QStringList locales;
        FormatSettings own;
        QStringList typed, grouped;
    };
    // Locales that write every day and number alike (their records may
    // differ in what shows nowhere, the AM and PM texts of a 24-hour time):
    // one vehicle, in the formats of the first, holds the texts their users type.
    std::vector<Kind> kinds;
    QHash<QString, size_t> kindOf;
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const FormatSettings own = FormatSettings::fromLocale(locale);
        QString key;
        for (const UserCell &c : cellsOfAUser(own, {"19%"}))
            key += c.text + u'\n';
        if (!kindOf.contains(key)) {
            kindOf.insert(key, kinds.size());
            kinds.push_back({{}, own, {"19%", "1.250", "2,4 bar", "1:30"}, {}});
        }
        Kind &kind = kinds[kindOf.value(key)];
        kind.locales << locale.name();
        for (const QString &text : {locale.toString(1250), locale.toString(0.19)})
            if (!kind.typed.contains(text))
                kind.typed << text;
        if (!kind.grouped.contains(locale.toString(1250)))
            kind.grouped << locale.toString(1250);
    }
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    const FormatSettings de = FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    int n = 0;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.locales.join(u' ').toStdString());
        const QString name = QStringLiteral("Car%1").arg(++n);
        formatSettings() = kind.own;
        QStringList saved, texts, freeTexts, truth;
        {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("alice"));
            for (const UserCell &c : cellsOfAUser(kind.own, kind.typed, kind.grouped)) {
                GridModel &g = ws.grid(c.module);
                while (g.rows() <= c.row)
                    g.addRow();
                g.setCell(c.row, c.column, c.text);
            }
            prompts.answerFile(folder.file(name));
            ASSERT_TRUE(files.save());
            files.releaseLock();
            saved = allCells(ws);
            texts = valueTexts(ws);
            freeTexts = valueTexts(ws, true);
            truth = valuesIn(ws, kind.own);
        }
        // Every day and number the user put in a column read as such reads.
        for (const UserCell &c : cellsOfAUser(kind.own, {"19%"})) {
            const auto columns = valueColumns(c.module);
            const auto vc = std::find_if(columns.begin(), columns.end(), [&](const ValueColumn &v) {
                return v.column == c.column;
            });
            if (vc != columns.end() && !vc->freeText) {
                ASSERT_TRUE(FormatRecord::readValue(c.text, vc->kind, kind.own))
                    << c.text.toStdString();
            }
        }
        // How the vehicle is to open: as it was saved, writable and unchanged;
        // writable with every value the same; or else read-only as it stands.
        enum Expected { AsSaved, SameValues, SameValuesOrReadOnly };
        const auto open = [&](const FormatSettings &inForce, Expected expected, const char *how) {
            SCOPED_TRACE(how);
            formatSettings() = inForce;
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("bob"));
            QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
            prompts.answerFile(folder.file(name + ".fqf"));
            ASSERT_TRUE(files.openFile());
            SCOPED_TRACE(notes.value(0).value(0).toString().toStdString());
            const bool readOnly = !files.readOnlyReason().isEmpty();
            EXPECT_TRUE(!readOnly || expected == SameValuesOrReadOnly) << files.readOnlyReason();
            if (expected == AsSaved || readOnly) {
                EXPECT_EQ(allCells(ws), saved);
                EXPECT_FALSE(ws.changed());
            } else {
                // Each value the same; a text that did not read stays as
                // typed, and so does every free text.
                EXPECT_EQ(valueTexts(ws, true), freeTexts);
                const QStringList read = valuesIn(ws, inForce), now = valueTexts(ws);
                ASSERT_EQ(read.size(), truth.size());
                for (qsizetype i = 0; i < read.size(); ++i) {
                    if (truth.at(i).isEmpty())
                        EXPECT_EQ(now.at(i), texts.at(i));
                    else
                        EXPECT_EQ(read.at(i), truth.at(i)) << texts.at(i) << " now " << now.at(i);
                }
            }
            files.releaseLock();
        };
        open(kind.own, AsSaved, "with its record");
        // The record lost: the locale's formats are those recorded for such files.
        const QString ini = folder.file(name + ".ini");
        const QByteArray recorded = fileBytes(ini);
        IniFile(ini).eraseSection(FormatRecord::Section);
        settingsIni().eraseSection(UnrecordedFormats::Section);
        UnrecordedFormats::recordOnce(settingsIni(), kind.own);
        // This process's system locale may take alike formats for what an
        // earlier start made of its own, and read such files in those: the
        // values must read the same all the same.
        open(kind.own,
             sameValueFormats(*UnrecordedFormats::read(settingsIni(), kind.own), kind.own)
                 ? AsSaved
                 : SameValues,
             "without a record");
        // 10 February, month first ("02/10/2026", "2/10/26") or not.
        QString first = kind.own.formatDate(QDate(2026, 2, 10));
        first.remove(QRegularExpression(QStringLiteral("^\\D+|\\D.*$")));
        const FormatSettings &other = first.toInt() == 2 ? de : us;
        open(other, SameValuesOrReadOnly, "under another date order, without a record");
        folder.write(name + ".ini", recorded);
        open(other, SameValuesOrReadOnly, "under another date order, with its record");
    }
    EXPECT_TRUE(prompts.scriptDone());
}

// Free texts typed by a user of one locale, among them numbers with their
// groups of thousands ("1.250" in German is 1 250, in English 1.25): a user
// of another locale opens the vehicle, adds an event and saves it, and the
// first opens it again. Every free text comes back byte for byte, and no
// open counts one as kept.
TEST(LocaleFormats, FreeTextsComeBackAsTypedThroughAnOpenASaveAndAReopenInOtherFormats) {
    Scope scope;
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    const std::pair<const char *, const char *> pairs[] = {
        {"de_DE", "en_US"}, {"en_US", "de_DE"}, {"nl_NL", "en_GB"}, {"en_GB", "it_IT"}};
    int n = 0;
    for (const auto &[own, other] : pairs) {
        SCOPED_TRACE(std::string(own) + " then " + other);
        const QLocale locale{QString::fromLatin1(own)};
        const FormatSettings mine = FormatSettings::fromLocale(locale);
        const FormatSettings theirs =
            FormatSettings::fromLocale(QLocale(QString::fromLatin1(other)));
        const QString name = QStringLiteral("Free%1").arg(++n);
        QStringList typed;
        formatSettings() = mine;
        {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("alice"));
            for (const UserCell &c :
                 cellsOfAUser(mine, {locale.toString(1250), locale.toString(12500),
                                     locale.toString(1.25), QStringLiteral("19%")})) {
                GridModel &g = ws.grid(c.module);
                while (g.rows() <= c.row)
                    g.addRow();
                g.setCell(c.row, c.column, c.text);
            }
            typed = valueTexts(ws, true);
            prompts.answerFile(folder.file(name));
            ASSERT_TRUE(files.save());
            files.releaseLock();
        }
        const auto openAs = [&](const FormatSettings &f, Workspace &ws, VehicleFiles &files) {
            formatSettings() = f;
            QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
            prompts.answerFile(folder.file(name + ".fqf"));
            ASSERT_TRUE(files.openFile());
            ASSERT_EQ(files.readOnlyReason(), QString());
            for (const QList<QVariant> &note : notes)
                EXPECT_FALSE(note.value(0).toString().contains(QStringLiteral("kept as written")))
                    << note.value(0).toString().toStdString();
            EXPECT_EQ(valueTexts(ws, true), typed);
        };
        {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("bob"));
            openAs(theirs, ws, files);
            GridModel &events = ws.grid(Module::Events);
            const int row = events.addRow();
            events.setCell(row, EventCol::Event, QStringLiteral("Inspection"));
            events.setCell(row, EventCol::Date, theirs.formatDate(QDate(2026, 12, 14)));
            ws.setChanged(true);
            ASSERT_TRUE(files.save());
            files.releaseLock();
        }
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        openAs(mine, ws, files);
        EXPECT_EQ(ws.grid(Module::Events).cell(0, EventCol::Date),
                  mine.formatDate(QDate(2026, 12, 14)));
        files.releaseLock();
    }
    EXPECT_TRUE(prompts.scriptDone());
}
