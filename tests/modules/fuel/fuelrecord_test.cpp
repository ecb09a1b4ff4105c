// A refuelling's fields turned into its grid row: distance with the odometer
// factor and the first refuelling, amounts with their decimals, typed texts
// kept; bad numbers refused before anything is written; the "=" buttons and
// the first-distance switch.
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"

#include <gtest/gtest.h>

namespace {

class FuelRecord : public ::testing::Test {
protected:
    TempProgramFolder folder;
    GridModel grid{fuelColumns()};
    DottedDateFormats formats;

    static FuelEntry entry(const char *last, const char *odometer, QDate date = {2024, 5, 1}) {
        FuelEntry e;
        e.date = date;
        e.lastOdometer = last;
        e.odometer = odometer;
        e.quantity = "45";
        e.unitPrice = "1.5";
        e.totalPrice = "67.5";
        return e;
    }
    int add(const FuelEntry &e) { return writeFuelRow(grid, fuelRowCells(grid, e, -1), -1); }
    void set(const SettingKey &k, const QString &v) { settingsIni().writeString(k, v); }
};

} // namespace

TEST_F(FuelRecord, CellsAsTheDialogWritesThem) {
    set(Key::OdometerOffset, "1.02");
    set(Key::DecimalQ, "2");
    set(Key::SetFirstFuelDistanceZero, "0");
    FuelEntry e = entry("1000", "1100");
    e.fuelType = "Diesel";
    e.fullFillup = true;
    e.comment = "two\nlines";
    e.drivingCondition = 1;
    e.quantity = "45";
    e.unitPrice = "1.25";
    const QStringList cells = fuelRowCells(grid, e, -1);
    EXPECT_EQ(cells[FuelCol::Date], "01.05.2024");
    EXPECT_EQ(cells[FuelCol::Distance], "102");
    EXPECT_EQ(cells[FuelCol::Quantity], "45.00");
    EXPECT_EQ(cells[FuelCol::UnitPrice], "1.25"); // typed digits are kept
    EXPECT_EQ(cells[FuelCol::FullFillup], "True");
    EXPECT_EQ(cells[FuelCol::DrivingCondition], "1");
    EXPECT_EQ(cells[FuelCol::Average], "");

    // Typed odometers are stored as typed.
    set(Key::OdometerOffset, "1");
    EXPECT_EQ(fuelRowCells(grid, entry("012000", "012345"), -1)[FuelCol::Odometer], "012345");
    EXPECT_EQ(fuelRowCells(grid, entry("012000", "012345"), -1)[FuelCol::Distance], "345");
    // Odometers with tenths: the decimal difference, no binary remainder.
    EXPECT_EQ(fuelRowCells(grid, entry("100.1", "100.7"), -1)[FuelCol::Distance], "0.6");
}

TEST_F(FuelRecord, TheFirstRefuellingHasDistanceZero) {
    // Key missing: on. A new record on an empty grid is the first.
    EXPECT_EQ(grid.cell(add(entry("1000", "1000")), FuelCol::Distance), "0");
    // A new record on a grid with rows keeps its distance, even a lower one.
    EXPECT_EQ(grid.cell(add(entry("1000", "1500")), FuelCol::Distance), "500");
    EXPECT_EQ(grid.cell(add(entry("500", "900")), FuelCol::Distance), "400");

    // Shown newest first: editing row 0 (odometer 1500) is no first refuelling.
    grid.sortByColumn(FuelCol::Odometer, false);
    ASSERT_EQ(grid.cell(0, FuelCol::Odometer), "1500");
    writeFuelRow(grid, fuelRowCells(grid, entry("1000", "1600"), 0), 0);
    EXPECT_EQ(grid.cell(0, FuelCol::Distance), "600");
    // Editing the lowest odometer is, whatever the odometers say.
    writeFuelRow(grid, fuelRowCells(grid, entry("500", "950"), 2), 2);
    EXPECT_EQ(grid.cell(2, FuelCol::Distance), "0");
    // Equal odometers: the earlier date is the first.
    EXPECT_EQ(firstRefuelling(grid, 0, RefuellingKey{950, QDate(2024, 4, 1)}), 0);

    set(Key::SetFirstFuelDistanceZero, "0");
    writeFuelRow(grid, fuelRowCells(grid, entry("500", "950"), 2), 2);
    EXPECT_EQ(grid.cell(2, FuelCol::Distance), "450");
}

TEST_F(FuelRecord, ABadFieldWritesNothing) {
    add(entry("1000", "1100"));
    struct Case {
        const char *what;
        std::function<void(FuelEntry &)> spoil;
        const char *message;
    } cases[] = {
        {"quantity", [](FuelEntry &e) { e.quantity = "4x"; },
         "'4x' is not a valid floating point value"},
        {"odometer", [](FuelEntry &e) { e.odometer = "a lot"; },
         "'a lot' is not a valid floating point value"},
        {"overflow", [](FuelEntry &e) { e.odometer = "1e308", e.lastOdometer = "-1e308"; },
         "Floating point overflow"},
        {"decimals", [this](FuelEntry &) { set(Key::DecimalT, "abc"); },
         "'abc' is not a valid integer value"},
    };
    for (const Case &c : cases) {
        FuelEntry e = entry("1100", "1200");
        c.spoil(e);
        try {
            add(e);
            ADD_FAILURE() << c.what;
        } catch (const FqException &ex) {
            EXPECT_EQ(ex.message(), c.message) << c.what;
        }
        EXPECT_EQ(grid.rows(), 1) << c.what;
    }
    // A negative count of decimals pads nothing; the typed digits stay.
    set(Key::DecimalT, "-3");
    EXPECT_EQ(grid.cell(add(entry("1100", "1200")), FuelCol::TotalPrice), "67.5");
}

TEST_F(FuelRecord, EntryFromRowForAnEdit) {
    FuelEntry e = entry("1000", "1100");
    e.fuelStation = "Shell";
    e.airCondition = true;
    e.drivingCondition = 0;
    const int row = add(e);
    FuelEntry back = fuelEntryFromRow(grid, row);
    EXPECT_EQ(back.date, QDate(2024, 5, 1));
    EXPECT_EQ(back.fuelStation, "Shell");
    EXPECT_TRUE(back.airCondition);
    EXPECT_EQ(back.drivingCondition, 0);
    grid.setCell(row, FuelCol::DrivingCondition, "");
    EXPECT_EQ(fuelEntryFromRow(grid, row).drivingCondition, 2);
    grid.setCell(row, FuelCol::Date, "31.02.2024");
    EXPECT_THROW(fuelEntryFromRow(grid, row), EConvertError);
}

TEST_F(FuelRecord, EqualsButtons) {
    set(Key::DecimalU, "3");
    EXPECT_EQ(totalFromQuantity("40", "1.5"), "60.0");
    EXPECT_EQ(totalFromQuantity("1.5", "1.5"), "2.3"); // 2.25, half away from zero
    EXPECT_EQ(unitPriceFromTotal("63", "40"), "1.575");
    EXPECT_EQ(quantityFromTotal("60", "1.5"), "40.0");
    EXPECT_EQ(totalFromQuantity("", "1.5"), std::nullopt);
    EXPECT_EQ(quantityFromTotal("60", ""), std::nullopt);
    EXPECT_THROW(quantityFromTotal("60", "0"), EZeroDivide);
    EXPECT_THROW(unitPriceFromTotal("0", "0"), EInvalidOp);
    EXPECT_THROW(totalFromQuantity("x", "1"), EConvertError);
}

TEST_F(FuelRecord, FirstDistanceSwitchUsesThePlainDifference) {
    set(Key::OdometerOffset, "1.02");
    set(Key::SetFirstFuelDistanceZero, "0");
    add(entry("10500", "11000"));
    add(entry("10000", "10500"));
    applyFirstDistanceSwitch(grid, false);
    EXPECT_EQ(grid.cell(1, FuelCol::Distance), "500"); // the lowest odometer, no factor
    EXPECT_EQ(grid.cell(0, FuelCol::Distance), "510");
    applyFirstDistanceSwitch(grid, true);
    EXPECT_EQ(grid.cell(1, FuelCol::Distance), "0");
    GridModel empty{fuelColumns()};
    applyFirstDistanceSwitch(empty, true);
    EXPECT_EQ(empty.rows(), 0);
}
