// The window reads the drivers when it is made, before its start applies
// the date order the settings name: the reopen of the last vehicle shows
// them in that order all the same, without a box, and a save after a driver
// edit keeps every date, also at the next start.
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/applogs.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "storage/driverdatabase.h"
#include "testsupport.h"
#include "vehicletoreopen.h"
#include "vehicle/drivercolumns.h"

TEST(DriversAtStart, TheReopenShowsThemInTheSettingsDateOrderAndASaveKeepsEveryDate) {
    const FormatSettings before = formatSettings();
    const auto restore = qScopeGuard([&] { formatSettings() = before; });
    const FormatSettings gb = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    const struct {
        const char *name;
        const FormatSettings &locale;
        const char *dateFormat, *separator;
    } cases[] = {
        {"a day-first locale, month first in the settings", gb, "mm/dd/yyyy", "/"},
        {"a month-first locale, day first in the settings", us, "dd.mm.yyyy", "."},
    };
    // Each reads as another day, or none, in the other order.
    const std::pair<DriverCol::Index, QDate> dates[] = {
        {DriverCol::DocumentExpiration, QDate(2029, 8, 3)},
        {DriverCol::DateOfBirth, QDate(1990, 2, 7)},
        {DriverCol::DriverLicenceExpiration, QDate(2031, 7, 2)},
        {DriverCol::PassportExpiration, QDate(2030, 4, 25)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        settingsIni().writeString(Key::DateFormat, c.dateFormat);
        settingsIni().writeString(Key::DateSeparator, c.separator);
        // A start of the program in the user's locale.
        const auto start = [&] {
            formatSettings() = c.locale;
            return std::make_unique<Tmainfrm>();
        };
        const auto addDrivers = [&](Workspace &ws) {
            GridModel &drivers = ws.grid(Module::Drivers);
            for (const char *name : {"Ann", "Bob"}) {
                const int row = drivers.addRow();
                drivers.setCell(row, DriverCol::Name, name);
                for (const auto &[col, date] : dates)
                    drivers.setCell(row, col, formatSettings().formatDate(date));
            }
        };
        ASSERT_NO_FATAL_FAILURE(saveVehicleToReopen(folder, prompts, addDrivers, start));

        for (const bool edit : {true, false}) {
            const qsizetype boxes = prompts.texts().size();
            auto w = start();
            ASSERT_TRUE(w->workspace().isOpen());
            const GridModel &shown = w->workspace().grid(Module::Drivers);
            ASSERT_EQ(shown.rows(), 2);
            for (int row = 0; row < 2; ++row)
                for (const auto &[col, date] : dates)
                    EXPECT_EQ(formatSettings().parseDate(shown.cell(row, col)), date)
                        << "row " << row << ", column " << col << ": "
                        << shown.cell(row, col).toStdString();
            EXPECT_EQ(prompts.texts().mid(boxes), QStringList());
            EXPECT_EQ(appLogs().errorlog().filter(QStringLiteral("EConvertError")), QStringList());
            if (edit) {
                w->workspace().grid(Module::Drivers).setCell(1, DriverCol::PhonePrivate, "0171 555");
                ASSERT_TRUE(w->savebtnClick());
                EXPECT_EQ(prompts.texts().mid(boxes), QStringList());
            }
            w->exitbtnClick();
        }
        // Every driver written in the settings' order, under their record.
        const QString db = folder.file("driver.fqd");
        EXPECT_EQ(IniFile(DriverDatabase::recordFile(db)).readString("Formats", "ShortDateFormat", {}),
                  formatSettings().shortDateFormat());
        Workspace stored;
        ASSERT_TRUE(DriverDatabase::load(stored.grid(Module::Drivers), db));
        EXPECT_EQ(stored.grid(Module::Drivers).cell(1, DriverCol::PhonePrivate), "0171 555");
        for (int row = 0; row < 2; ++row)
            for (const auto &[col, date] : dates)
                EXPECT_EQ(formatSettings().parseDate(stored.grid(Module::Drivers).cell(row, col)),
                          date);
    }
}
