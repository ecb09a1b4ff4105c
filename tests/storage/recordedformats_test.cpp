// A vehicle and the shared tables saved under one set of date and number
// formats and read under another, as two users on one folder (or one user
// who changed the formats) meet them.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "base/applogs.h"
#include "base/formatconversion.h"
#include "base/inifile.h"
#include "modules/upkeep/documenttable.h"
#include "reports/comparison.h"
#include "reports/indicators.h"
#include "storage/driverdatabase.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "valuerows.h"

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
        VehicleFiles files(ws, QStringLiteral("bob"));
        QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
        appLogs().startRun();
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        expectSameValues(ws);
        EXPECT_TRUE(ws.changed()); // the next save writes the formats in force
        ASSERT_EQ(notes.count(), 1);
        const QString note = notes.at(0).at(0).toString();
        EXPECT_TRUE(note.startsWith("Dates and numbers of Golf were converted from "))
            << note.toStdString();
        const FormatSettings from =
            sameValueFormats(other, slashedFormats()) ? dottedFormats() : slashedFormats();
        // The drivers were written in the same formats and follow.
        EXPECT_EQ(note, FormatRecord::conversionNote("Golf", from, other) + "; " +
                            FormatRecord::conversionNote("the drivers", from, other));
        for (const QString &said : note.split("; "))
            EXPECT_TRUE(appLogs().applog().join('\n').contains(said)) << said;
        EXPECT_EQ(boxes(), QStringList());
        ASSERT_TRUE(files.save());
        EXPECT_EQ(golfIni().readString("Formats", "ShortDateFormat", {}), other.shortDateFormat());
        EXPECT_EQ(golfIni().readString("Formats", "DecimalSeparator", {}),
                  QString(other.decimalSeparator()));
        ASSERT_TRUE(files.newFile());
    }
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(RecordedFormatsTest, AVehicleWithoutARecordOrWithADamagedOneIsReadAsItStands) {
    saveGolf();
    Workspace saved;
    {
        VehicleFiles files(saved, QStringLiteral("alice"));
        prompts.answerFile(folder.file("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        files.releaseLock();
    }
    const auto cells = [](const Workspace &ws) {
        QStringList out;
        for (Module m : VehicleModules)
            for (int r = 0; r < ws.grid(m).rows(); ++r)
                for (int c = 0; c < ws.grid(m).columns(); ++c)
                    out << ws.grid(m).cell(r, c);
        return out;
    };

    // Written before files recorded their formats: read in those in force.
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
        EXPECT_EQ(cells(ws), cells(saved));
        EXPECT_FALSE(ws.changed());
        files.releaseLock();
        QStringList told;
        for (const QList<QVariant> &n : notes)
            told << n.at(0).toString();
        return told;
    };
    formatSettings() = slashedFormats();
    EXPECT_EQ(openAsSaved(), QStringList());

    // A damaged record is told once and nothing is converted on a guess.
    {
        IniFile ini = golfIni();
        IniFile::Batch batch(ini);
        FormatRecord::write(batch, dottedFormats());
        batch.writeString("Formats", "DateSeparator", "..");
        batch.commit();
    }
    const QStringList told = openAsSaved();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.at(0).contains("DateSeparator")) << told.at(0);
    EXPECT_EQ(golfIni().readString("Formats", "DateSeparator", {}), "..");
    EXPECT_EQ(boxes(), QStringList());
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
    // A time that would lose its minutes; a digit between the parts of a date.
    IniFile(DocumentTable::recordFile()).writeString("Formats", "LongTimeFormat", "h");
    IniFile(ComparisonTable::formats().recordFile).writeString("Formats", "DateSeparator", "7");
    IniFile(folder.file("Golf.ini")).writeString("IndicatorFormats", "DateSeparator", "7");

    formatSettings() = slashedFormats();
    QString note;
    GridModel read(documentColumns());
    ASSERT_TRUE(DocumentTable::load(read, DocumentTable::path(), &note));
    EXPECT_TRUE(note.contains("LongTimeFormat")) << note;
    EXPECT_EQ(read.cell(0, DocumentCol::AddDateTime), "10.02.2026"); // as it stands
    note.clear();
    VehicleComparison again;
    again.reload(&note);
    EXPECT_TRUE(note.contains("DateSeparator: \"7\" cannot be a separator")) << note;
    EXPECT_EQ(again.table.cell(0, ComparisonCol::Distance), "1234,5");
    note.clear();
    const auto indicators = IndicatorFile::read(ind, &note);
    ASSERT_TRUE(indicators);
    EXPECT_TRUE(note.contains("[IndicatorFormats]")) << note;
    EXPECT_EQ(indicators->at(6), "10.02.2026");
}
