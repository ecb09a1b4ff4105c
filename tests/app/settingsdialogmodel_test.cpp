/*
 * Tests settingsdialog, the model under the settings dialog. load fills SettingsDialogFields from
 * the settings file and the formats in force, and write checks every field before rewriting the
 * file and returns the new FormatSettings. odometerAccuracy and maskedIniText back its calculator
 * and its view of the file. convertOpenRecords, refuseCellsNotCarried and
 * recordFormatsBeforeChange carry the date and number cells of an open Workspace across a change
 * of formats. Most tests run in a TempProgramFolder, so settingsIni works on a scratch file.
 */
#include <QDir>

#include "app/settingsdialogmodel.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "storage/driverdatabase.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/valuecolumns.h"
#include "vehicle/workspace.h"

namespace {
// Starts from C locale formats and switches to a dot decimal separator, a dot date separator and
// dd.mm.yyyy dates. Each setter answers with an empty message when it accepts the value.
FormatSettings dotted() {
    FormatSettings f = FormatSettings::fromLocale(QLocale::c());
    EXPECT_EQ(f.setDecimalSeparator(u'.'), "");
    EXPECT_EQ(f.setDateSeparator(u'.'), "");
    EXPECT_EQ(f.setShortDateFormat("dd.mm.yyyy"), "");
    return f;
}

// The fields of a dialog opened on `ini` with the formats above.
SettingsDialogFields shown(const FormatSettings &f) {
    return settingsdialog::load(settingsIni(), f);
}
} // namespace

TEST(SettingsDialogModel, WithoutKeysTheDialogShowsWhatIsInForce) {
    TempProgramFolder folder;
    const FormatSettings f = dotted();
    const SettingsDialogFields s = shown(f);
    // The check boxes ch1 .. ch20 and the switch each one shows, with the
    // value the program runs with while the key is absent.
    const struct {
        const SettingKey &key;
        bool inForce;
    } boxes[20] = {{Key::CheckForUpdates, false},
                   {Key::OpenLastUsedFile, false},
                   {Key::AutoSave, false},
                   {Key::RealTimeDBControl, true},
                   {Key::ShowFuelChartLabel, true},
                   {Key::AutoBackup, false},
                   {Key::ShowBackupMessage, true},
                   {Key::ClosedFrozen, false},
                   {Key::StartHide, false},
                   {Key::IncludePartCost, false},
                   {Key::CollectLog, true},
                   {Key::NetworkMode, true},
                   {Key::AutoDueForm, true},
                   {Key::SetFirstFuelDistanceZero, true},
                   {Key::AllowAdminMes, false},
                   {Key::CheckAdminMes, false},
                   {Key::NewMessageNotification, false},
                   {Key::FlexLabel, true},
                   {Key::FlexLegend, true},
                   {Key::Flex3D, false}};
    // Each box is checked against both the loaded field and readBool, so the dialog shows what
    // settingsIni reports for an absent key.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(s.ch[size_t(i)], boxes[i].inForce) << "ch" << i + 1;
        EXPECT_EQ(settingsIni().readBool(boxes[i].key), boxes[i].inForce) << "ch" << i + 1;
    }
    EXPECT_EQ(s.calcMethod, 0);
    EXPECT_EQ(s.distance, "km");
    EXPECT_EQ(s.quantity, "litre");
    EXPECT_EQ(s.currency, "EUR");
    EXPECT_EQ(s.daterem, "0");
    EXPECT_EQ(s.odorem, "0");
    EXPECT_EQ(s.ds[0], ".");
    EXPECT_EQ(s.ds[3], "dd.mm.yyyy");
    EXPECT_EQ(s.ds[6], f.longTimeFormat());
    EXPECT_EQ(s.accuracy, "1");
    EXPECT_EQ(s.userid, "");
    EXPECT_EQ(QStringList(s.edt.begin(), s.edt.end()),
              QStringList({"30", "15", "10", "30", "15", "90", "50"}));
    EXPECT_EQ(s.edt9, "50");
    EXPECT_EQ(s.edt10, "25");
    // 100 equals the first five weight edits added up: 30+15+10+30+15.
    const auto sum = settingsdialog::weightSum(s, f);
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(*sum, "100");
    EXPECT_TRUE(settingsdialog::weightSumIsComplete(*sum));
    // Loading only reads: no settings file is created.
    EXPECT_FALSE(folder.exists("fendelquist.ini"));
}

TEST(SettingsDialogModel, StoredValuesAreShownEvenWhenAWeightIsNoNumber) {
    TempProgramFolder folder;
    folder.write("fendelquist.ini", "[Settings]\r\nAutoSave=1\r\nNetworkMode=1\r\n"
                                    "CalcMethod=7\r\nSeparator=,;\r\nDateBefore=\r\n"
                                    "OdometerOffset=1.25\r\nUserID=20240101120000\r\n"
                                    "Flex3D=1\r\nFlexLabel=0\r\n"
                                    "[HealthIndex]\r\nMaintenanceThreeMonth=abc\r\n"
                                    "RedLimit=12.5\r\n");
    const FormatSettings f = dotted();
    const SettingsDialogFields s = shown(f);
    EXPECT_TRUE(s.ch[2]);
    EXPECT_TRUE(s.ch[11]);
    EXPECT_FALSE(s.ch[17]);
    EXPECT_TRUE(s.ch[19]);
    EXPECT_EQ(s.calcMethod, 0); // no such item
    EXPECT_EQ(s.ds[0], ",");    // a separator shows its first character
    EXPECT_EQ(s.daterem, "");   // present but empty
    EXPECT_EQ(s.accuracy, "1.25");
    EXPECT_EQ(s.userid, "20240101120000");
    // Fields are loaded as stored text, so a weight that is no number still shows; only weightSum
    // has no value for it.
    EXPECT_EQ(s.edt[0], "abc");
    EXPECT_EQ(s.edt[6], "12.5");
    EXPECT_EQ(s.edt9, "50"); // the fields after the bad weight load too
    EXPECT_FALSE(settingsdialog::weightSum(s, f).has_value());
}

TEST(SettingsDialogModel, OkWritesEveryKeyInOrderInOneRewrite) {
    TempProgramFolder folder;
    folder.write("fendelquist.ini", "[Settings]\r\nNetworkFolder=/srv/cars/\r\n"
                                    "DriverDatabasePath=/srv/cars/driver.fqd\r\n"
                                    "Distance=mile\r\nUserID=stays\r\n[Login]\r\nPassword=x\r\n");
    const FormatSettings f = dotted();
    SettingsDialogFields s = shown(f);
    s.ch[0] = true;
    s.ch[11] = false; // network mode off: the folder keys go
    s.calcMethod = 2;
    s.distance.clear(); // an empty unit keeps the stored one
    s.currency = "HUF";
    // UserID keeps its stored value in the written file, so the typed text is not saved.
    s.userid = "typed over";
    s.username = "Kim";
    s.accuracy = "1.02";
    // An empty weight leaves its key out: the HealthIndex section below starts at
    // MaintenanceOneYear.
    s.edt[0] = "";
    // The returned formats follow the dialog's format fields, here unchanged, so the short date
    // format stays.
    const FormatSettings next = settingsdialog::write(settingsIni(), s, f);
    EXPECT_EQ(next.shortDateFormat(), "dd.mm.yyyy");
    // Keys already in the file keep their places, with NetworkFolder and DriverDatabasePath gone,
    // and each written key follows in a fixed order. The Login section is kept as it was,
    // HealthIndex, absent before, is added at the end, and every line ends in CR LF.
    const QByteArray expected =
        "[Settings]\r\nDistance=mile\r\nUserID=stays\r\n"
        "CheckForUpdates=1\r\nOpenLastUsedFile=0\r\nAutoSave=0\r\nRealTimeDBControl=1\r\n"
        "ShowFuelChartLabel=1\r\nAutoBackup=0\r\nShowBackupMessage=1\r\nClosedFrozen=0\r\n"
        "StartHide=0\r\nIncludePartCost=0\r\nCollectLog=1\r\nCalcMethod=2\r\n"
        "Quantity=litre\r\nCurrency=HUF\r\nDateBefore=0\r\nOdometerBefore=0\r\n"
        "Separator=.\r\nDateSeparator=.\r\nTimeSeparator=" +
        QString(f.timeSeparator()).toUtf8() +
        "\r\nDateFormat=dd.mm.yyyy\r\nLongDateFormat=" + f.longDateFormat().toUtf8() +
        "\r\nShortTimeFormat=" + f.shortTimeFormat().toUtf8() +
        "\r\nLongTimeFormat=" + f.longTimeFormat().toUtf8() +
        "\r\nTimeAMString=" + f.timeAMString().toUtf8() +
        "\r\nTimePMString=" + f.timePMString().toUtf8() +
        "\r\nNetworkMode=0\r\nAutoDueForm=1\r\nSetFirstFuelDistanceZero=1\r\n"
        "OdometerOffset=1.02\r\nAllowAdminMes=0\r\nCheckAdminMes=0\r\n"
        "NewMessageNotification=0\r\nUserName=Kim\r\nGreenLimit=50\r\nYellowLimit=25\r\n"
        "FlexLabel=1\r\nFlexLegend=1\r\nFlex3D=0\r\n"
        "[Login]\r\nPassword=x\r\n"
        "[HealthIndex]\r\nMaintenanceOneYear=15\r\nLastFuelAverage=10\r\n"
        "ThreeMonthsFuelAverage=30\r\nOneYearFuelAverage=15\r\nYellowLimit=90\r\nRedLimit=50\r\n";
    EXPECT_EQ(folder.read("fendelquist.ini"), expected);

    // With network mode on, the folder keys stay.
    folder.write("fendelquist.ini", "[Settings]\r\nNetworkFolder=/srv/\r\n");
    s = shown(f);
    s.ch[11] = true;
    settingsdialog::write(settingsIni(), s, f);
    EXPECT_EQ(settingsIni().readString(Key::NetworkFolder), "/srv/");
}

TEST(SettingsDialogModel, ARefusedFieldWritesNothingAndIsNamed) {
    TempProgramFolder folder;
    const QByteArray before = "[Settings]\r\nAutoSave=1\r\nNetworkFolder=/srv/\r\n";
    const FormatSettings f = dotted();
    // The refusals cover several kinds of field. Text or too many digits where an integer is
    // needed, a decimal in an integer field, or a number overflowing a double. A comma while the
    // decimal separator is a dot, a weight given as 12.5 or as 1e12. The separators ;, 7 and |,
    // and a short date format that is too short or empty.
    struct Case {
        const char *field;
        std::function<void(SettingsDialogFields &)> edit;
    } cases[] = {
        {"Early reminder - Date", [](auto &s) { s.daterem = "ten"; }},
        {"Early reminder - Date", [](auto &s) { s.daterem = "99999999999"; }},
        {"Early reminder - Odometer", [](auto &s) { s.odorem = "2.5"; }},
        {"Odometer offset", [](auto &s) { s.accuracy = "1e400"; }},
        {"Odometer offset", [](auto &s) { s.accuracy = "1,5"; }},
        {"Maintenance cost of the last 3 months", [](auto &s) { s.edt[0] = "12.5"; }},
        {"Average fuel consumption of the last year", [](auto &s) { s.edt[4] = "x"; }},
        {"Text color red limit (%)", [](auto &s) { s.edt[6] = "1e12"; }},
        {"Indicator yellow limit (%)", [](auto &s) { s.edt9 = "much"; }},
        {"Indicator red limit (%)", [](auto &s) { s.edt10 = "-"; }},
        {"Decimal Separator", [](auto &s) { s.ds[0] = ";"; }},
        {"Date Separator", [](auto &s) { s.ds[1] = "7"; }},
        {"Time Separator", [](auto &s) { s.ds[2] = "|"; }},
        {"Short Date Format", [](auto &s) { s.ds[3] = "yy"; }},
        {"Short Date Format", [](auto &s) { s.ds[3] = ""; }},
    };
    for (const Case &c : cases) {
        folder.write("fendelquist.ini", before);
        SettingsDialogFields s = shown(f);
        s.ch[11] = false; // would delete the folder keys
        c.edit(s);
        try {
            // Each edit alone must make write throw EConvertError, and the message must start with
            // the field's label and ": ".
            settingsdialog::write(settingsIni(), s, f);
            ADD_FAILURE() << c.field << " accepted";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.field) + ": ")) << e.message();
        }
        // The file still matches byte for byte, though with network mode off the folder key would
        // have gone, so checking happens before any writing.
        EXPECT_EQ(folder.read("fendelquist.ini"), before) << c.field;
    }
}

TEST(SettingsDialogModel, NumbersAreReadAsShownAndStoredUnderTheNewSeparator) {
    TempProgramFolder folder;
    FormatSettings f = dotted();
    // The formats in force use a decimal comma, so the fields below are read with it.
    ASSERT_EQ(f.setDecimalSeparator(u','), "");
    SettingsDialogFields s = shown(f);
    s.accuracy = "1,5";
    s.edt9 = "62,5";
    s.ds[0] = ".";
    s.ds[1] = "-";
    s.ds[2] = ""; // an empty separator keeps the one in force
    s.ds[3] = "yyyy/mm/dd";
    // Numbers typed as 1,5 and 62,5 under the old comma are stored as 1.5 and 62.5 under the new
    // dot.
    const FormatSettings next = settingsdialog::write(settingsIni(), s, f);
    EXPECT_EQ(next.decimalSeparator(), u'.');
    EXPECT_EQ(next.dateSeparator(), u'-');
    EXPECT_EQ(next.timeSeparator(), f.timeSeparator());
    EXPECT_EQ(next.shortDateFormat(), "yyyy/mm/dd");
    EXPECT_EQ(settingsIni().readString(Key::OdometerOffset), "1.5");
    EXPECT_EQ(settingsIni().readString(Key::GreenLimit), "62.5");
    // The file keeps the empty time separator, while the returned formats keep the one in force.
    EXPECT_EQ(settingsIni().readString(Key::TimeSeparator), "");
}

TEST(SettingsDialogModel, CalculatorAndMaskedView) {
    FormatSettings f = dotted();
    // odometerAccuracy divides the first number by the second and shows two decimals with the
    // current separator: 1/3 gives 0.33, -5/2 gives -2.50.
    EXPECT_EQ(settingsdialog::odometerAccuracy("100", "100", f), "1.00");
    EXPECT_EQ(settingsdialog::odometerAccuracy("1", "3", f), "0.33");
    EXPECT_EQ(settingsdialog::odometerAccuracy("-5", "2", f), "-2.50");
    try {
        // A zero divisor throws an FqException whose className is EZeroDivide.
        settingsdialog::odometerAccuracy("100", "0", f);
        ADD_FAILURE() << "no division error";
    } catch (const FqException &e) {
        EXPECT_EQ(e.className(), "EZeroDivide");
    }
    // Text that is no number, or an empty field, throws EConvertError instead.
    EXPECT_THROW(settingsdialog::odometerAccuracy("a", "1", f), EConvertError);
    EXPECT_THROW(settingsdialog::odometerAccuracy("1", "", f), EConvertError);
    ASSERT_EQ(f.setDecimalSeparator(u','), "");
    EXPECT_EQ(settingsdialog::odometerAccuracy("2,5", "1", f), "2,50");

    // Values of Password and ProfilePassword lines become eight asterisks right after the = sign,
    // with the blanks after it dropped. These keys are matched regardless of case or leading
    // blanks. PasswordHint and other keys, and a last line without a line end, stay as they are.
    EXPECT_EQ(settingsdialog::maskedIniText("[Login]\r\nPassword=pbkdf2-sha256$1$ab$cd\r\n"
                                            "[Settings]\r\n  profilepassword = secret\r\n"
                                            "PasswordHint=kept\r\nUserName=Kim"),
              "[Login]\r\nPassword=********\r\n[Settings]\r\n  profilepassword =********\r\n"
              "PasswordHint=kept\r\nUserName=Kim");
    // Whatever blank the settings reader trims before a name, and any line end.
    EXPECT_EQ(settingsdialog::maskedIniText(u"\u00a0ProfilePassword=s1\r\u3000Password\t= s2\n"
                                            u"\u00a0PasswordHint=kept"_qs),
              u"\u00a0ProfilePassword=********\r\u3000Password\t=********\n"
              u"\u00a0PasswordHint=kept"_qs);
}

TEST(SettingsDialogModel, DateAndNumberCellsFollowNewFormats) {
    Workspace ws;
    ws.setFuelFilePath("/nowhere/Golf.fqf"); // an open vehicle is marked changed
    FormatSettings before = dotted();
    FormatSettings after = before;
    ASSERT_EQ(after.setDateSeparator(u'-'), "");
    ASSERT_EQ(after.setShortDateFormat("yyyy/mm/dd"), "");
    GridModel &fuel = ws.grid(Module::Fuel);
    // Four date cells: a readable date, a text that is no date, an empty cell and a date with a
    // time.
    for (const char *text : {"03.02.2024", "not a date", "", "31.12.1999 13:05:00"})
        fuel.setCell(fuel.addRow(), FuelCol::Date, QString::fromLatin1(text));
    fuel.setCell(0, FuelCol::Odometer, "01.02.2024"); // not a date column
    GridModel &upkeep = ws.grid(Module::Maintenance);
    upkeep.setCell(upkeep.addRow(), MaintenanceCol::Date, "29.02.2024");
    // Clearing the flag here lets the check further down show that the conversion itself set it.
    ws.setChanged(false);

    // The count is the cells rewritten: two fuel dates and the maintenance date; the unreadable,
    // empty and non-date-column cells stay.
    EXPECT_EQ(settingsdialog::convertOpenRecords(ws, before, after), 3);
    EXPECT_EQ(fuel.cell(0, FuelCol::Date), "2024-02-03");
    EXPECT_EQ(fuel.cell(1, FuelCol::Date), "not a date");
    EXPECT_EQ(fuel.cell(2, FuelCol::Date), "");
    // The date with a time keeps its time after the new date part.
    EXPECT_TRUE(fuel.cell(3, FuelCol::Date).startsWith("1999-12-31 13"));
    EXPECT_EQ(fuel.cell(0, FuelCol::Odometer), "01.02.2024");
    EXPECT_EQ(upkeep.cell(0, MaintenanceCol::Date), "2024-02-29");
    EXPECT_TRUE(ws.changed());

    ws.setChanged(false);
    // The same formats on both sides change nothing and leave the flag clear.
    EXPECT_EQ(settingsdialog::convertOpenRecords(ws, after, after), 0);
    EXPECT_FALSE(ws.changed());

    // New morning/afternoon texts alone: the old ones would no longer read.
    before = after;
    before.setLongTimeFormat("h:nn:ss ampm");
    before.setTimeAMString("vorm.");
    before.setTimePMString("nachm.");
    after = before;
    after.setTimeAMString("AM");
    after.setTimePMString("PM");
    fuel.setCell(1, FuelCol::Date, "2024-02-03 9:30:00 vorm.");
    fuel.setCell(3, FuelCol::Date, "1999-12-31 1:05:00 nachm.");
    // Only the two cells carrying the morning and afternoon texts change; the plain date in the
    // maintenance grid stays.
    EXPECT_EQ(settingsdialog::convertOpenRecords(ws, before, after), 2);
    EXPECT_EQ(fuel.cell(1, FuelCol::Date), "2024-02-03 9:30:00 AM");
    EXPECT_EQ(fuel.cell(3, FuelCol::Date), "1999-12-31 1:05:00 PM");
    EXPECT_EQ(upkeep.cell(0, MaintenanceCol::Date), "2024-02-29");

    // A new decimal separator alone: the numbers follow, their digits as typed.
    before = after;
    ASSERT_EQ(after.setDecimalSeparator(u','), "");
    fuel.setCell(0, FuelCol::Quantity, "12.50");
    upkeep.setCell(0, MaintenanceCol::DueOdometer, "15000");
    // Only the quantity has a decimal separator to swap; the due odometer has none and stays as it
    // is.
    EXPECT_EQ(settingsdialog::convertOpenRecords(ws, before, after), 1);
    EXPECT_EQ(fuel.cell(0, FuelCol::Quantity), "12,50");
    EXPECT_EQ(upkeep.cell(0, MaintenanceCol::DueOdometer), "15000");
}

// Free texts that read as numbers of either formats ("1.250", "12,500",
// "0,5"), in every free-text column of every grid: a change of formats and
// back neither refuses over them nor changes a byte of them, while the
// values beside them are carried over both ways.
TEST(SettingsDialogModel, FreeTextNeitherChangesNorBlocksAChangeOfFormats) {
    const std::pair<const char *, const char *> pairs[] = {
        {"de_DE", "en_US"}, {"en_US", "de_DE"}, {"nl_NL", "en_GB"}, {"en_GB", "it_IT"}};
    for (const auto &[own, other] : pairs) {
        SCOPED_TRACE(std::string(own) + " and " + other);
        const QLocale locale{QString::fromLatin1(own)};
        const FormatSettings a = FormatSettings::fromLocale(locale);
        const FormatSettings b = FormatSettings::fromLocale(QLocale(QString::fromLatin1(other)));
        Workspace ws;
        ws.setFuelFilePath("/nowhere/Golf.fqf");
        const QStringList texts = {locale.toString(1250), locale.toString(12500), "0,5", "0.5"};
        QStringList typed;
        // Every grid gets four new rows per free-text column, one text each, and typed keeps them
        // in the same order.
        for (Module m : allModules) {
            GridModel &g = ws.grid(m);
            for (const ValueColumn &vc : valueColumns(m)) {
                if (!vc.freeText)
                    continue;
                for (const QString &text : texts) {
                    const int row = g.addRow();
                    g.setCell(row, vc.column, text);
                    typed << text;
                }
            }
        }
        GridModel &fuel = ws.grid(Module::Fuel);
        // Row 0 of the fuel grid also gets a quantity in the own formats, a value that must be
        // carried over.
        fuel.setCell(0, FuelCol::Quantity, a.formatNumber(1.25));
        // Collects the non-empty free-text cells grid by grid, column by column, row by row. That
        // is the order typed was filled in, so equal lists mean no text changed or moved.
        const auto freeTexts = [&] {
            QStringList out;
            for (Module m : allModules)
                for (const ValueColumn &vc : valueColumns(m))
                    for (int r = 0; vc.freeText && r < ws.grid(m).rows(); ++r)
                        if (!ws.grid(m).cell(r, vc.column).isEmpty())
                            out << ws.grid(m).cell(r, vc.column);
            return out;
        };
        // Asserted before converting, so a later mismatch can only come from the conversion.
        ASSERT_EQ(freeTexts(), typed);
        EXPECT_NO_THROW(settingsdialog::refuseCellsNotCarried(ws, a, b));
        settingsdialog::convertOpenRecords(ws, a, b);
        EXPECT_EQ(fuel.cell(0, FuelCol::Quantity), b.formatNumber(1.25));
        EXPECT_EQ(freeTexts(), typed);
        EXPECT_NO_THROW(settingsdialog::refuseCellsNotCarried(ws, b, a));
        settingsdialog::convertOpenRecords(ws, b, a);
        EXPECT_EQ(fuel.cell(0, FuelCol::Quantity), a.formatNumber(1.25));
        EXPECT_EQ(freeTexts(), typed);
    }
}

// A driver database kept for several installations, written by an earlier
// version (no record of its formats beside it), which this account may read
// but not write: the formats change all the same, its bytes stay, and it
// reads right in the new formats.
TEST(SettingsDialogModel, AReadOnlyDriverDatabaseWithoutItsRecordBlocksNoChangeOfFormats) {
    TempProgramFolder folder;
    // The global formatSettings is saved here and put back at the end, as the test switches it
    // between locales.
    const FormatSettings formatsBefore = formatSettings();
    const FormatSettings gb = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    const QDate expiry(2029, 8, 3);
    // The database is written while British formats are in force, so its date is in those formats.
    formatSettings() = gb;
    QDir().mkpath(folder.file("shared"));
    const QString db = folder.file("shared/driver.fqd");
    settingsIni().writeString(Key::DriverDatabasePath, db);
    {
        Workspace written;
        GridModel &drivers = written.grid(Module::Drivers);
        drivers.setCell(drivers.addRow(), DriverCol::DocumentExpiration, gb.formatDate(expiry));
        SaveGridToTextFile(drivers, db);
    }
    const QByteArray bytes = folder.read("shared/driver.fqd");
    // From here no file in the shared folder can be written or created.
    UnwritableFolder readOnly(folder.file("shared"));
    if (!readOnly.ok())
        GTEST_SKIP() << "this machine cannot make a folder refuse writes";
    Workspace ws;
    // recordFormatsBeforeChange must not throw, though it can neither write beside the database
    // nor change it.
    EXPECT_NO_THROW(settingsdialog::recordFormatsBeforeChange(ws, gb, us));
    readOnly.restore();
    EXPECT_EQ(folder.read("shared/driver.fqd"), bytes);
    EXPECT_FALSE(folder.exists("shared/driver.fqd.ini"));
    formatSettings() = us;
    Workspace read;
    // Loaded with US formats in force, the date written in British formats must still give the
    // same day.
    ASSERT_TRUE(DriverDatabase::load(read.grid(Module::Drivers), db));
    EXPECT_EQ(us.parseDate(read.grid(Module::Drivers).cell(0, DriverCol::DocumentExpiration)),
              expiry);
    formatSettings() = formatsBefore;
}
