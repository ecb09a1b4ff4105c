// A vehicle and the shared tables saved under one set of date and number
// formats and read under another, as two users on one folder (or one user
// who changed the formats) meet them.
#include <QRegularExpression>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

#include "base/applogs.h"
#include "base/formatconversion.h"
#include "base/fqexception.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "modules/upkeep/documenttable.h"
#include "reports/comparison.h"
#include "reports/indicators.h"
#include "storage/driverdatabase.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/tirecolumns.h"

namespace {

struct RecordedFormatsTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    FormatSettings formatsBefore = formatSettings();

    void SetUp() override { formatSettings() = dottedFormats(); }
    void TearDown() override { formatSettings() = formatsBefore; }

    // Saves a vehicle "Golf" with a value row in every grid in the formats
    // in force.
    void saveGolf() { saveValueRows(prompts, folder.file("Golf")); }
    IniFile golfIni() const { return IniFile(folder.file("Golf.ini")); }
    // What was shown besides the file dialogs: the boxes.
    QStringList boxes() const {
        QStringList texts = prompts.texts();
        texts.removeAll("Open File");
        texts.removeAll("Save File");
        return texts;
    }
};

} // namespace

TEST_F(RecordedFormatsTest, AVehicleSavedUnderOtherFormatsOpensWithTheSameDaysAndValues) {
    saveGolf();
    EXPECT_EQ(golfIni().readString("Formats", "ShortDateFormat", {}), "dd/mm/yyyy");
    EXPECT_EQ(golfIni().readString("Formats", "DateSeparator", {}), ".");
    EXPECT_EQ(golfIni().readString("Formats", "DecimalSeparator", {}), ",");
    EXPECT_EQ(IniFile(DriverDatabase::recordFile(DriverDatabase::path()))
                  .readString("Formats", "ShortDateFormat", {}),
              "dd/mm/yyyy");

    // Another user, or this one after a change of the formats: what one
    // saved, the other opens with the same days.
    for (const FormatSettings &other : {slashedFormats(), dottedFormats()}) {
        formatSettings() = other;
        Workspace ws;
        QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
        appLogs().startRun();
        VehicleFiles files(ws, QStringLiteral("bob")); // reads the drivers
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        expectSameValues(ws);
        EXPECT_TRUE(ws.changed()); // the next save writes the formats in force
        const FormatSettings from =
            sameValueFormats(other, slashedFormats()) ? dottedFormats() : slashedFormats();
        // The drivers are told with the vehicle, by the open that shows
        // them; their database keeps the formats it was written in, as no
        // driver is changed.
        QStringList expected;
        if (!sameValueFormats(other, dottedFormats()))
            expected << FormatRecord::conversionNote("the drivers", dottedFormats(), other);
        expected << FormatRecord::conversionNote("Golf", from, other);
        QStringList told;
        for (const QList<QVariant> &n : notes)
            told << n.at(0).toString().split(QStringLiteral("; "));
        told.sort();
        expected.sort();
        EXPECT_EQ(told, expected);
        for (const QString &said : told)
            EXPECT_TRUE(appLogs().applog().join('\n').contains(said)) << said;
        EXPECT_EQ(boxes(), QStringList());
        ASSERT_TRUE(files.save());
        EXPECT_EQ(golfIni().readString("Formats", "ShortDateFormat", {}), other.shortDateFormat());
        EXPECT_EQ(golfIni().readString("Formats", "DecimalSeparator", {}),
                  QString(other.decimalSeparator()));
        ASSERT_TRUE(files.newFile());
    }
    EXPECT_EQ(IniFile(DriverDatabase::recordFile(DriverDatabase::path()))
                  .readString("Formats", "ShortDateFormat", {}),
              "dd/mm/yyyy");
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(RecordedFormatsTest, AVehicleWithoutARecordIsReadAsItStandsOrReadOnly) {
    saveGolf();
    Workspace saved;
    {
        VehicleFiles files(saved, QStringLiteral("alice"));
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        files.releaseLock();
    }

    // Written before files recorded their formats, in those in force.
    golfIni().eraseSection("Formats");
    IniFile(DriverDatabase::recordFile(DriverDatabase::path())).eraseSection("Formats");
    // Opens Golf, expects the cells as saved and unchanged, and returns what
    // the status line was told.
    const auto openAsSaved = [&] {
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
        prompts.answerFile(folder.file("Golf.fqf"));
        EXPECT_TRUE(files.openFile());
        EXPECT_EQ(allCells(ws), allCells(saved));
        EXPECT_FALSE(ws.changed());
        files.releaseLock();
        QStringList told;
        for (const QList<QVariant> &n : notes)
            told << n.at(0).toString();
        return told;
    };
    formatSettings() = dottedFormats();
    EXPECT_EQ(openAsSaved(), QStringList());
    EXPECT_EQ(boxes(), QStringList());

    // In other formats, with none recorded for such files: the cells
    // contradict those in force (their separators), and their days, all 12
    // or less, do not tell the order. Read-only, one box for each file, the
    // dates as they stand.
    formatSettings() = slashedFormats();
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    prompts.answerFile(folder.file("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_FALSE(files.readOnlyReason().isEmpty());
    EXPECT_EQ(ws.grid(Module::Fuel).cell(0, FuelCol::Date).left(10), "10.02.2026");
    EXPECT_FALSE(ws.changed());
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 2) << shown.join('\n');
    for (const QString &box : shown)
        EXPECT_TRUE(box.contains("a section [Formats] with the lines \"ShortDateFormat=\""))
            << box;
    files.releaseLock();
}

TEST_F(RecordedFormatsTest, TheSharedTablesAndTheIndicatorFileRecordTheirFormats) {
    // The document table, the comparison table and the indicator file, each
    // written under the dotted formats and read under the slashed ones.
    GridModel documents(documentColumns());
    documents.appendRows(
        {{"Insurance", "Golf", "", "", "a.pdf", "True", "", "10.02.2026 13:05:07", "next spring"}});
    DocumentTable::save(documents);
    VehicleComparison comparison;
    VehicleSummaryValues values;
    values.VehicleName = "Golf";
    values.Distance = "1234,5";
    values.NextDueDate = "10.02.2026";
    values.NextDueOdometer = "15000,5";
    comparison.statSaving("Golf", values, "12000,25");
    const QString ind = folder.file("Golf.ind");
    QStringList lines(IndicatorFile::Lines, IndicatorFile::NotAvailable);
    lines[0] = "1000,5";
    lines[6] = "10.02.2026";
    lines[20] = "Oil 1.5";
    IndicatorFile::write(ind, lines);
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("IndicatorFormats", "DateSeparator", {}),
              ".");

    formatSettings() = slashedFormats();
    GridModel read(documentColumns());
    ASSERT_TRUE(DocumentTable::load(read));
    EXPECT_EQ(read.cell(0, DocumentCol::AddDateTime), "02/10/2026 13:05:07");
    EXPECT_EQ(read.cell(0, DocumentCol::ModifiedDateTime), "next spring");
    VehicleComparison again;
    again.reload();
    EXPECT_EQ(again.table.cell(0, ComparisonCol::Distance), "1234.5");
    EXPECT_EQ(again.table.cell(0, ComparisonCol::NextDueDate), "02/10/2026");
    EXPECT_EQ(again.table.cell(0, ComparisonCol::NextDueOdometer), "15000.5");
    EXPECT_EQ(again.table.cell(0, ComparisonCol::ActualOdometer), "12000.25");
    const auto indicators = IndicatorFile::read(ind);
    ASSERT_TRUE(indicators);
    EXPECT_EQ(indicators->at(0), "1000.5");
    EXPECT_EQ(indicators->at(1), IndicatorFile::NotAvailable);
    EXPECT_EQ(indicators->at(6), "02/10/2026");
    EXPECT_EQ(indicators->at(20), "Oil 1.5"); // a name stays as typed

    // Written again, each records the formats in force.
    DocumentTable::save(read);
    EXPECT_EQ(IniFile(DocumentTable::recordFile()).readString("Formats", "DateSeparator", {}), "/");
    formatSettings() = dottedFormats();
    GridModel back(documentColumns());
    ASSERT_TRUE(DocumentTable::load(back));
    EXPECT_EQ(back.cell(0, DocumentCol::AddDateTime), "10.02.2026 13:05:07");
}

TEST_F(RecordedFormatsTest, SaveAsTakesTheIndicatorFileWithTheRecordOfItsFormats) {
    saveGolf();
    QStringList lines(IndicatorFile::Lines, IndicatorFile::NotAvailable);
    lines[6] = "10.02.2026";
    IndicatorFile::write(folder.file("Golf.ind"), lines);
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    prompts.answerFile(folder.file("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    prompts.answerFile(folder.file("Polo"));
    ASSERT_TRUE(files.saveAs());

    formatSettings() = slashedFormats();
    const auto copied = IndicatorFile::read(folder.file("Polo.ind"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->at(6), "02/10/2026");
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(RecordedFormatsTest, CellsThatCannotBeCarriedOverAreKeptCountedAndListed) {
    // Free text under the dotted formats that the slashed ones read as a day.
    {
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        fillValueRows(ws);
        GridModel &upkeep = ws.grid(Module::Maintenance);
        upkeep.setCell(upkeep.addRow(), MaintenanceCol::DueDate, "12/24/2026");
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(files.save());
    }
    formatSettings() = slashedFormats();
    const qsizetype logged = appLogs().applog().size();
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
    prompts.answerFile(folder.file("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    expectSameValues(ws);
    EXPECT_EQ(ws.grid(Module::Maintenance).cell(3, MaintenanceCol::DueDate), "12/24/2026");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.at(0).at(0).toString().contains(
        "Golf were converted from dd.mm.yyyy with \",\" to mm/dd/yyyy with \".\"; cells that "
        "could not be carried over and are kept as written (see the application log): 1"))
        << notes.at(0).at(0).toString();
    const QStringList log = appLogs().applog().mid(logged);
    EXPECT_EQ(log.filter("Kept as written: NextGrid2, row 4, Due Date \"12/24/2026\"").size(), 1)
        << log.join('\n');
    files.releaseLock();
}

TEST_F(RecordedFormatsTest, ADamagedRecordOfASharedTableOrTheIndicatorsIsTold) {
    GridModel documents(documentColumns());
    documents.appendRows({{"Insurance", "Golf", "", "", "a.pdf", "True", "", "10.02.2026", ""}});
    DocumentTable::save(documents);
    const QString ind = folder.file("Golf.ind");
    QStringList lines(IndicatorFile::Lines, IndicatorFile::NotAvailable);
    lines[6] = "10.02.2026";
    IndicatorFile::write(ind, lines);
    VehicleComparison comparison;
    VehicleSummaryValues values;
    values.VehicleName = "Golf";
    values.Distance = "1234,5";
    comparison.statSaving("Golf", values, "12000,25");
    // A short date lost: no cell tells 10 Feb from 2 Oct, so the dates stay
    // as they stand. A decimal separator lost: the numbers show theirs.
    IniFile(DocumentTable::recordFile()).deleteKey("Formats", "ShortDateFormat");
    IniFile(ComparisonTable::formats().recordFile).writeString("Formats", "DecimalSeparator", "");
    IniFile(folder.file("Golf.ini")).writeString("IndicatorFormats", "ShortDateFormat", "?");

    formatSettings() = slashedFormats();
    QString note;
    GridModel read(documentColumns());
    // The shared table is not taken, so no command writes over it.
    try {
        DocumentTable::load(read, DocumentTable::path(), &note);
        ADD_FAILURE() << "the document table was taken";
    } catch (const FqException &e) {
        EXPECT_TRUE(e.message().contains("ShortDateFormat: it is missing")) << e.message();
        EXPECT_TRUE(e.message().contains("\"ShortDateFormat=\"")) << e.message();
    }
    EXPECT_EQ(read.rows(), 0);
    VehicleComparison again;
    again.reload(&note);
    EXPECT_TRUE(note.contains("DecimalSeparator")) << note;
    EXPECT_EQ(again.table.cell(0, ComparisonCol::Distance), "1234.5");
    note.clear();
    const auto indicators = IndicatorFile::read(ind, &note);
    ASSERT_TRUE(indicators);
    EXPECT_TRUE(note.contains("[IndicatorFormats]")) << note;
    EXPECT_EQ(indicators->at(6), "10.02.2026");
}

namespace {

// A locale's own formats, its separators as its patterns show them (this
// build's start may still mend some of them).
FormatSettings localeOwn(const char *name) {
    const QLocale l{QLatin1String(name)};
    FormatSettings f = FormatSettings::fromLocale(l);
    const auto firstSeparator = [](const QString &pattern) {
        for (const QChar c : pattern)
            if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'')
                return c;
        return QChar();
    };
    EXPECT_EQ(f.setDecimalSeparator(l.decimalPoint().at(0)), QString());
    EXPECT_EQ(f.setDateSeparator(firstSeparator(l.dateFormat(QLocale::ShortFormat))), QString());
    EXPECT_EQ(f.setTimeSeparator(firstSeparator(l.timeFormat(QLocale::LongFormat))), QString());
    return f;
}

// "mm.dd.yyyy" with "," for decimals: the other date order than de_DE's.
FormatSettings otherOrder() {
    return formatsWith(u',', u'.', QStringLiteral("mm/dd/yyyy"));
}

} // namespace

TEST_F(RecordedFormatsTest, NoRecordWholeOrDamagedMakesADayReadAsAnother) {
    formatSettings() = localeOwn("de_DE");
    saveGolf();
    const QString iniPath = folder.file("Golf.ini");
    const QByteArray sound = fileBytes(iniPath);
    const QByteArray fuel = fileBytes(folder.file("Golf.fqf"));

    // Each field missing, then garbage, then the section garbled: read
    // right, or read-only where neither the record nor the cells (all days
    // 12 or less) tell the date order.
    struct Damage {
        QString key; // empty: the section garbled
        QString value;
        bool missing;
        bool readOnly;
    };
    std::vector<Damage> damages;
    const std::pair<const char *, const char *> garbage[] = {
        {"ShortDateFormat", "garbage"}, {"DateSeparator", "xy"}, {"TimeSeparator", "7"},
        {"LongTimeFormat", "not a time"}, {"TimeAMString", "1"}, {"TimePMString", "2"},
        {"DecimalSeparator", "12"}};
    for (const auto &[key, value] : garbage) {
        const bool order = QLatin1String(key) == QLatin1String("ShortDateFormat");
        damages.push_back({key, {}, true, order});
        damages.push_back({key, value, false, order});
    }
    damages.push_back({{}, {}, false, true});

    for (const Damage &d : damages) {
        SCOPED_TRACE((d.key.isEmpty() ? QStringLiteral("garbled section")
                                      : d.key + (d.missing ? " missing" : " = " + d.value))
                         .toStdString());
        QByteArray bytes = sound;
        if (d.key.isEmpty()) {
            // Every line of the section but its header turned to noise.
            QList<QByteArray> lines = sound.split('\n');
            bool inSection = false;
            for (QByteArray &line : lines) {
                if (line.startsWith('['))
                    inSection = line.startsWith("[Formats]");
                else if (inSection && !line.trimmed().isEmpty())
                    line = "#%\x7f" + line.mid(3).replace('=', '~');
            }
            bytes = lines.join('\n');
        }
        folder.write(QStringLiteral("Golf.ini"), bytes);
        if (!d.key.isEmpty()) {
            IniFile ini(iniPath);
            if (d.missing)
                ini.deleteKey("Formats", d.key);
            else
                ini.writeString("Formats", d.key, d.value);
        }
        const QByteArray damaged = fileBytes(iniPath);

        formatSettings() = otherOrder();
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("bob"));
        const size_t shownBefore = prompts.shown().size();
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        QStringList told;
        for (size_t i = shownBefore; i < prompts.shown().size(); ++i)
            if (prompts.shown()[i].text != "Open File")
                told << prompts.shown()[i].text;
        if (!d.readOnly) {
            EXPECT_TRUE(files.readOnlyReason().isEmpty()) << files.readOnlyReason();
            EXPECT_EQ(told, QStringList());
            expectSameValues(ws);
        } else {
            // One box: the file, the field, its line; no date was carried
            // over on a guess.
            ASSERT_EQ(told.size(), 1) << told.join('\n');
            EXPECT_EQ(told.at(0), files.readOnlyReason());
            EXPECT_TRUE(told.at(0).contains(iniPath)) << told.at(0);
            EXPECT_TRUE(told.at(0).contains("\"ShortDateFormat=\"")) << told.at(0);
            EXPECT_TRUE(told.at(0).contains(QRegularExpression("\\(line [1-9]"))) << told.at(0);
            EXPECT_EQ(ws.grid(Module::Fuel).cell(0, FuelCol::Date).left(10), "10.02.2026");
            EXPECT_FALSE(ws.changed());
            // Save and Save As are refused, and nothing is written.
            EXPECT_FALSE(files.save());
            EXPECT_FALSE(files.saveAs());
            ASSERT_GE(prompts.shown().size(), 2u);
            EXPECT_TRUE(prompts.shown().back().text.startsWith("Nothing was saved."));
            EXPECT_EQ(fileBytes(folder.file("Golf.fqf")), fuel);
            EXPECT_TRUE(fileBytes(iniPath).contains(damaged.mid(damaged.indexOf("[Formats]"), 40)));
        }
        files.releaseLock();
        formatSettings() = localeOwn("de_DE");
    }
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(RecordedFormatsTest, RecordsOfLocalesWhoseSeparatorsCoincideReadAsTheySay) {
    // de_CH: "." for dates and decimals; fi_FI: "." for dates and times.
    for (const char *name : {"de_CH", "fi_FI"}) {
        SCOPED_TRACE(name);
        formatSettings() = localeOwn(name);
        if (folder.exists("Golf.fqf"))
            prompts.answer(Prompter::Yes); // overwrite the last locale's
        saveGolf();
        formatSettings() = otherOrder();
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("bob"));
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        EXPECT_TRUE(files.readOnlyReason().isEmpty()) << files.readOnlyReason();
        expectSameValues(ws);
        files.releaseLock();
    }
    EXPECT_EQ(boxes(), QStringList{"Existing file! Would you like to overwrite?"});
}

// An en_GB vehicle whose record its cells contradict, opened under en_US:
// a changed separator or PM text, the section renamed, the record removed
// where the formats recorded for files without one are others: every day
// and time reads as written, never as another day, and is saved so.
TEST_F(RecordedFormatsTest, ARecordTheCellsContradictReadsNoDayAsAnother) {
    const FormatSettings gb = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    formatSettings() = gb;
    QStringList truth;
    {
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        fillValueRows(ws);
        // Fuel fills of every part of a month, in the afternoon and the morning.
        GridModel &fuel = ws.grid(Module::Fuel);
        for (int day = 1; day <= 28; ++day) {
            const int row = fuel.addRow();
            fuel.setCell(row, 0, QStringLiteral("x"));
            fuel.setCell(row, FuelCol::Date,
                         gb.formatDateTime(QDateTime(QDate(2026, 3, day),
                                                     QTime(day % 2 ? 15 : 9, 5, 7))));
        }
        truth = readValues(ws);
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(files.save());
        files.releaseLock();
    }
    const QString iniPath = folder.file("Golf.ini");
    const QByteArray sound = fileBytes(iniPath);
    const auto renamed = [&] {
        QByteArray bytes = sound;
        folder.write(QStringLiteral("Golf.ini"), bytes.replace("[Formats]", "[Formatz]"));
    };
    const std::pair<const char *, std::function<void()>> damages[] = {
        {"DateSeparator -", [&] { golfIni().writeString("Formats", "DateSeparator", "-"); }},
        {"DecimalSeparator ,", [&] { golfIni().writeString("Formats", "DecimalSeparator", ","); }},
        {"ShortDateFormat mm/dd/yyyy",
         [&] { golfIni().writeString("Formats", "ShortDateFormat", "mm/dd/yyyy"); }},
        // Files without a record are read in those in force (nothing recorded).
        {"[Formatz]", renamed},
        // ... or in those recorded for them, en_US's.
        {"no record, en_US recorded for such files",
         [&] {
             renamed();
             UnrecordedFormats::recordOnce(settingsIni(), us);
         }},
    };
    for (const auto &[what, damage] : damages) {
        SCOPED_TRACE(what);
        folder.write(QStringLiteral("Golf.ini"), sound);
        damage();
        formatSettings() = us;
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("bob"));
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        EXPECT_TRUE(files.readOnlyReason().isEmpty()) << files.readOnlyReason();
        const QStringList read = readValues(ws);
        ASSERT_EQ(read.size(), truth.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            EXPECT_EQ(read.at(i), truth.at(i));
        files.releaseLock();
        formatSettings() = gb;
    }
    EXPECT_EQ(boxes(), QStringList());
}

namespace {

// Cells of a free-text column, or of a column read as numbers, of a vehicle
// whose other numbers are all whole.
struct TypedCells {
    const char *locale;
    Module module;
    int column;
    QStringList texts;
};

// A vehicle of ordinary records in the formats in force: refuellings of
// whole litres and euros on days all through the month, tasks of whole
// euros, tyres; `typed` put in rows of its own.
void fillOrdinary(Workspace &ws, const TypedCells &typed) {
    const FormatSettings &f = formatSettings();
    GridModel &fuel = ws.grid(Module::Fuel);
    GridModel &upkeep = ws.grid(Module::Maintenance);
    for (int i = 0; i < 20; ++i) {
        const QDate day(2026, i % 12 + 1, i + 1);
        const int row = fuel.addRow();
        fuel.setCell(row, FuelCol::Date, f.formatDate(day));
        fuel.setCell(row, FuelCol::Odometer, QString::number(10000 + 500 * i));
        fuel.setCell(row, FuelCol::Quantity, QStringLiteral("40"));
        fuel.setCell(row, FuelCol::TotalPrice, QStringLiteral("72"));
        const int task = upkeep.addRow();
        upkeep.setCell(task, MaintenanceCol::Date, f.formatDate(day));
        upkeep.setCell(task, MaintenanceCol::TaskName, QStringLiteral("Oil"));
        upkeep.setCell(task, MaintenanceCol::Cost, QString::number(80 + i));
    }
    GridModel &tyres = ws.grid(Module::Tyres);
    tyres.setCell(tyres.addRow(), TireCol::Maker, QStringLiteral("Acme"));
    GridModel &g = ws.grid(typed.module);
    for (const QString &text : typed.texts)
        g.setCell(g.addRow(), typed.column, text);
}

} // namespace

// Texts kept as typed (a labour cost "1.250", treads "7.5", a tax "0.19")
// and a number the other formats read only as grouped in thousands decide
// nothing about how a file reads: with its record or without, the vehicle
// opens writable, unchanged, with nothing to say.
TEST_F(RecordedFormatsTest, FreeTextsAndGroupedNumbersDecideNothingAboutTheFormats) {
    const TypedCells cases[] = {
        {"de_DE", Module::Maintenance, MaintenanceCol::LaborCost, {"1.250"}},
        {"en_US", Module::Maintenance, MaintenanceCol::LaborCost, {"1,250"}},
        {"de_DE", Module::Tyres, TireCol::Tread, {"7.5", "2.3"}},
        {"de_DE", Module::Tyres, TireCol::Air, {"2.3/2.5", "2,4 bar"}},
        {"de_DE", Module::Maintenance, MaintenanceCol::Workload, {"1.5"}},
        {"de_DE", Module::Fuel, FuelCol::Tax, {"0.19"}},
        {"en_US", Module::Fuel, FuelCol::Net, {"50,42"}},
        // A column read as numbers: "12.500" is 12,500 euros with its groups.
        {"de_DE", Module::Maintenance, MaintenanceCol::Cost, {"1.250", "12.500"}},
    };
    int n = 0;
    for (const TypedCells &c : cases)
        for (const bool recorded : {true, false}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(c.locale), c.texts.join(u' '),
                         recorded ? QStringLiteral("recorded") : QStringLiteral("without a record"))
                    .toStdString());
            formatSettings() = localeOwn(c.locale);
            const QString name = QStringLiteral("Car%1").arg(++n);
            QStringList saved;
            {
                Workspace ws;
                VehicleFiles files(ws, QStringLiteral("alice"));
                fillOrdinary(ws, c);
                saved = allCells(ws);
                prompts.answerFile(folder.file(name));
                ASSERT_TRUE(files.save());
                files.releaseLock();
            }
            if (!recorded)
                IniFile(folder.file(name + ".ini")).eraseSection("Formats");
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("alice"));
            QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
            prompts.answerFile(folder.file(name + ".fqf"));
            ASSERT_TRUE(files.openFile());
            EXPECT_TRUE(files.readOnlyReason().isEmpty()) << files.readOnlyReason();
            EXPECT_EQ(allCells(ws), saved);
            EXPECT_FALSE(ws.changed());
            EXPECT_EQ(notes.count(), 0) << notes.value(0).value(0).toString();
            files.releaseLock();
        }
    EXPECT_EQ(boxes(), QStringList());
}

// A British log without its record, opened on a machine set to en_US: a
// few days past the 12th read only day first, too few to prove it, and
// the others read in both orders. The order is not known: read-only with
// the box, every date as it stands. The same for an indicator file whose
// record lost its short date and whose days do not tell the order.
TEST_F(RecordedFormatsTest, DatesOnlyAnotherOrderReadsTooFewToTellOpenReadOnly) {
    const FormatSettings gb = localeOwn("en_GB");
    formatSettings() = gb;
    QStringList saved;
    {
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        GridModel &fuel = ws.grid(Module::Fuel);
        for (int i = 0; i < 20; ++i) {
            const int month = i % 12 + 1;
            // Three days past the 12th; the others are never the month.
            const int day = i < 3 ? 13 + 7 * i : month % 12 + 1;
            const int row = fuel.addRow();
            fuel.setCell(row, FuelCol::Date, gb.formatDate(QDate(2025, month, day)));
            fuel.setCell(row, FuelCol::Odometer, QString::number(1000 * (i + 1)));
        }
        saved = allCells(ws);
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(files.save());
        files.releaseLock();
    }
    QStringList lines(IndicatorFile::Lines, IndicatorFile::NotAvailable);
    // Days 12 or less: two of them would be other days month first.
    const QDate days[] = {QDate(2026, 3, 3), QDate(2026, 5, 5), QDate(2026, 2, 10),
                          QDate(2026, 4, 7)};
    const int dateLines[] = {6, 8, 16, 18};
    for (int i = 0; i < 4; ++i)
        lines[dateLines[i]] = gb.formatDate(days[i]);
    const QString ind = folder.file("Golf.ind");
    IndicatorFile::write(ind, lines);
    golfIni().eraseSection("Formats");
    golfIni().deleteKey("IndicatorFormats", "ShortDateFormat");

    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("bob"));
    prompts.answerFile(folder.file("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_FALSE(files.readOnlyReason().isEmpty());
    EXPECT_EQ(allCells(ws), saved);
    EXPECT_FALSE(ws.changed());
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n');
    EXPECT_TRUE(shown.at(0).contains("a section [Formats] with the lines \"ShortDateFormat=\""))
        << shown.at(0);
    files.releaseLock();

    QString readOnly;
    const auto read = IndicatorFile::read(ind, nullptr, &readOnly);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, lines);
    EXPECT_TRUE(readOnly.contains("\"ShortDateFormat=\"")) << readOnly;
}

// A record staged where a link stands (the copy of the drivers' record, a
// vehicle's settings file put there by another user of the folder) replaces
// the link; nothing read through it goes into the new file, and what it led
// to stays as it was. The same for a record written where one was missing.
TEST_F(RecordedFormatsTest, ARecordStagedOverALinkCarriesNothingReadThroughIt) {
    QDir(folder.path()).mkpath("own");
    QDir(folder.path()).mkpath("cars");
    const QString target = folder.file("own/secret.ini");
    const QByteArray secret = "[Secret]\r\nToken=private-4711\r\n";
    folder.write("own/secret.ini", secret);
    const struct {
        const char *name;
        std::function<void(const QString &)> write;
    } ways[] = {
        {"staged with a set",
         [](const QString &record) {
             FileSetWriter writer;
             RecordedFormats::stage(writer, record);
             writer.commit();
         }},
        {"recorded where missing",
         [](const QString &record) {
             RecordedFormats::recordWhereMissing(record, formatSettings());
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        const QString record = folder.file("cars/Golf_driver.fqd.ini");
        QFile::remove(record);
        ASSERT_TRUE(QFile::link(target, record));
        way.write(record);
        EXPECT_FALSE(QFileInfo(record).isSymLink());
        EXPECT_FALSE(fileBytes(record).contains("private-4711"));
        EXPECT_TRUE(IniFile(record).sectionExists("Formats"));
        EXPECT_EQ(fileBytes(target), secret);
    }
}
