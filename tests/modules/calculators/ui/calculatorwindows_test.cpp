// The calculator windows driven through their fields and buttons, opened
// from the menu "Calculators and Converters" and the fuel page's links.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "typing.h"
#include "vehicle/fuelcolumns.h"

namespace {
// Fixture for the calculator dialogs; its helpers find each child widget by object name, so the
// names used in the tests must match the dialogs' object names exactly.
class CalculatorWindowsTest : public FuelWindowTest {
protected:
    // Held as a member so the dotted format stays in force for the whole test; dates such as
    // 31.01.2024 below depend on it.
    DottedDateFormats formats{DottedDateFormats::OverCurrent};

    // Opens the menu item's window and runs `drive` in it; the window is
    // closed afterwards.
    void fromMenu(const char *item, std::function<void(QWidget *)> drive) {
        QMenu *menu = w->menuBar()->findChild<QMenu *>("CalculatorsandConverters1");
        // An ASSERT in a helper returns only from fromMenu, not from the test, so a missing menu
        // skips the drive but the test goes on.
        ASSERT_NE(menu, nullptr);
        QAction *a = menu->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        // Every showing ends with reject, so the later showings in each test check what a
        // cancelled window keeps.
        const auto driveAndClose = [&drive](QDialog &m) {
            drive(&m);
            m.reject();
        };
        withModalDialog([a] { a->trigger(); }, driveAndClose);
    }
    // EXPECT rather than ASSERT: a missing edit is reported with its name and null comes back to
    // the caller.
    static QLineEdit *field(QWidget *m, const char *name) {
        auto *e = m->findChild<QLineEdit *>(QLatin1String(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Typed as keystrokes after a clear, so the text replaces the old one and the per-key editing
    // signals fire; the converter's speed fields update from this alone, with no button pushed.
    static void type(QWidget *m, const char *name, const QString &text) {
        field(m, name)->clear();
        QTest::keyClicks(field(m, name), text);
    }
    // Two full fill-ups a month apart, 900 km: 30 km a day from 31.01.2024.
    void addTwoFullFillups() {
        GridModel &fuel = ws().grid(Module::Fuel);
        // Each pair is a date and an odometer reading for one row.
        for (const auto &[date, odo] : {std::pair{"01.01.2024", "1000"}, {"31.01.2024", "1900"}}) {
            const int r = fuel.addRow();
            fuel.setCell(r, FuelCol::Date, date);
            fuel.setCell(r, FuelCol::Odometer, odo);
            // Both rows are full fill-ups, since the estimation window asks for at least two of
            // them.
            fuel.setChecked(r, FuelCol::FullFillup, true);
        }
    }
    static void push(QWidget *m, const char *name) {
        QTest::mouseClick(m->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }
};
} // namespace

TEST_F(CalculatorWindowsTest, Converter) {
    ws().averageConsumption = 6.456;
    fromMenu("FuelConsumptionConverter1", [this](QWidget *m) {
        EXPECT_EQ(m->windowTitle(), "Fuel Consumption and Speed Converter");
        // 6.456 shows rounded to two decimals.
        EXPECT_EQ(field(m, "input")->text(), "6.46");
        push(m, "okbtn"); // no unit chosen yet
        EXPECT_EQ(field(m, "kpledt")->text(), "");
        type(m, "input", "10");
        // With index 1 an input of 10 gives 10.00 in kpledt and 6.21 (10 × 0.6214) in mpledt.
        m->findChild<QComboBox *>("measures")->setCurrentIndex(1);
        push(m, "okbtn");
        EXPECT_EQ(field(m, "kpledt")->text(), "10.00");
        EXPECT_EQ(field(m, "mpgukedt")->text(), "28.25");
        EXPECT_EQ(field(m, "mpledt")->text(), "6.21");
        // "00" reads as zero, so the conversion divides by it.
        type(m, "input", "00");
        push(m, "okbtn");
        EXPECT_EQ(prompts.texts().last(), "Floating point division by zero");
        type(m, "orikm", "-100");
        // Negative speeds are converted too: -100 × 0.6214 is -62.14.
        EXPECT_EQ(field(m, "resmph")->text(), "-62.14");
        type(m, "orimph", "60");
        // 60 × 1.609344 is 96.56.
        EXPECT_EQ(field(m, "reskm")->text(), "96.56");
    });
    // The unit stays chosen for the next showing; the input starts over.
    ws().averageConsumption = 0;
    fromMenu("FuelConsumptionConverter1", [](QWidget *m) {
        // The input is filled again from averageConsumption, 0 here.
        EXPECT_EQ(field(m, "input")->text(), "0.00");
        EXPECT_EQ(m->findChild<QComboBox *>("measures")->currentIndex(), 1);
    });
}

TEST_F(CalculatorWindowsTest, JourneyCost) {
    // The stored method chooses the radio button preselected on opening.
    settingsIni().writeInteger(Key::CalcMethod, 1);
    ws().averageConsumption = 40;
    fromMenu("JourneyCostCalculator1", [this](QWidget *m) {
        EXPECT_EQ(field(m, "average")->text(), "40.00");
        EXPECT_TRUE(m->findChild<QRadioButton *>("calcmethod1")->isChecked());
        type(m, "distance", "250");
        push(m, "okbtn");
        // Method 1 takes the average as distance per quantity: 250 / 40 is 6.25.
        EXPECT_EQ(field(m, "requiredfuel")->text(), "6.25");
        QTest::mouseClick(m->findChild<QRadioButton *>("calcmethod0"), Qt::LeftButton);
        type(m, "average", "6.5");
        type(m, "unitprice", "1.6");
        push(m, "okbtn");
        // Method 0 takes it per 100 distance units: 250 × 6.5 / 100 is 16.25, and 16.25 × 1.6 is
        // 26.00.
        EXPECT_EQ(field(m, "requiredfuel")->text(), "16.25");
        EXPECT_EQ(field(m, "fuelcost")->text(), "26.00");
        type(m, "unitprice", "x");
        push(m, "okbtn");
        EXPECT_EQ(prompts.texts().last(),
                  "Fuel Unit Price: 'x' is not a valid floating point value");
    });
    fromMenu("JourneyCostCalculator1", [](QWidget *m) {
        EXPECT_EQ(field(m, "distance")->text(), "250"); // kept
        EXPECT_EQ(field(m, "requiredfuel")->text(), "");
    });
}

TEST_F(CalculatorWindowsTest, ConsumptionCalculator) {
    fromMenu("FuelConsumptionCalculator1", [this](QWidget *m) {
        type(m, "begodo", "1000");
        type(m, "endodo", "1356");
        push(m, "okbtn");
        // 1356 - 1000 is 356.00.
        EXPECT_EQ(field(m, "distance")->text(), "356.00");
        type(m, "filled", "28");
        type(m, "price", "1.25");
        push(m, "calcbtn");
        // 356 / 28 gives 12.71; 28 / 356 × 100 gives 7.87; 28 × 1.25 gives 35; and 35 / 356 gives
        // 0.10.
        EXPECT_EQ(field(m, "mpg")->text(), "12.71");
        EXPECT_EQ(field(m, "litreperkm")->text(), "7.87");
        EXPECT_EQ(field(m, "total")->text(), "35");
        EXPECT_EQ(field(m, "cost")->text(), "0.10");
        type(m, "filled", "0");
        push(m, "calcbtn");
        EXPECT_EQ(prompts.texts().last(), "Floating point division by zero");
        // The failed calculation leaves the earlier results in place.
        EXPECT_EQ(field(m, "mpg")->text(), "12.71");
    });
    fromMenu("FuelConsumptionCalculator1", [](QWidget *m) {
        EXPECT_EQ(field(m, "mpg")->text(), "12.71"); // every field survives
    });
}

TEST_F(CalculatorWindowsTest, Estimation) {
    fromMenu("DateandOdometerEstimationCalculation1", [this](QWidget *m) {
        EXPECT_EQ(prompts.texts().last(),
                  "There is no enough record! At least two full fill ups are required!");
        // With no fill-ups the message comes on opening, and the button stays disabled.
        EXPECT_FALSE(m->findChild<QPushButton *>("shouldbtn")->isEnabled());
    });
    addTwoFullFillups();
    fromMenu("DateandOdometerEstimationCalculation1", [this](QWidget *m) {
        // 900 km over the 30 days from 01.01 to 31.01 is 30.0 a day.
        EXPECT_EQ(field(m, "averageedt")->text(), "30.0");
        EXPECT_EQ(field(m, "lastodo")->text(), "1900");
        m->findChild<QDateEdit *>("date1")->setDate(QDate(2024, 2, 10));
        push(m, "shouldbtn");
        // 10.02 is 10 days after 31.01, so 1900 + 10 × 30 gives 2200.0.
        EXPECT_EQ(field(m, "odo1")->text(), "2200.0");
        type(m, "odo2", "1945");
        push(m, "ondatebtn");
        // 45 km over 1900 at 30 a day is 1.5 days, and that lands on 01.02.2024.
        EXPECT_EQ(m->findChild<QDateEdit *>("date2")->date(), QDate(2024, 2, 1));
    });
}

// A date typed that is no date: the odometer is not worked out for
// another, the message names the field once, and the text stays as typed.
TEST_F(CalculatorWindowsTest, EstimationWorksOutNothingForADateThatDoesNotRead) {
    addTwoFullFillups();
    fromMenu("DateandOdometerEstimationCalculation1", [this](QWidget *m) {
        // Activated so that hasFocus below can be true.
        QApplication::setActiveWindow(m);
        auto *date1 = m->findChild<QDateEdit *>("date1");
        const QString before = field(m, "odo1")->text();
        typeOver(date1, QStringLiteral("31.02.2024"));
        // The prompts already shown are counted so that only the ones this push causes are
        // checked.
        const qsizetype shown = prompts.texts().size();
        push(m, "shouldbtn");
        // Queued events are flushed first, so a second box would be counted too.
        QCoreApplication::processEvents(); // any box still due
        const QStringList said = prompts.texts().mid(shown);
        ASSERT_EQ(said.size(), 1) << said.join(u'|');
        EXPECT_TRUE(said[0].startsWith(
            QStringLiteral("on this date: \"31.02.2024\" is not a date of the form dd.mm.yyyy.")))
            << said[0];
        EXPECT_EQ(field(m, "odo1")->text(), before);
        EXPECT_TRUE(date1->hasFocus());
        EXPECT_EQ(textOf(date1)->text(), "31.02.2024");

        typeOver(date1, QStringLiteral("10.02.2024"));
        push(m, "shouldbtn");
        EXPECT_EQ(field(m, "odo1")->text(), "2200.0");
        // The good date adds no prompt: the total is still one more than before the first push.
        EXPECT_EQ(prompts.texts().size(), shown + 1);
    });
}

TEST_F(CalculatorWindowsTest, GuideLinksShowTheirPictures) {
    const struct {
        const char *link, *title;
        QSize size;
    } links[] = {{"calcbtn", "How to calculate fuel consumption", {722, 449}},
                 {"accuracybtn", "Calculation Accuracy", {641, 669}}};
    for (const auto &l : links) {
        const auto showsItsPicture = [&l](QDialog &m) {
            EXPECT_EQ(m.windowTitle(), l.title);
            auto *guide = m.findChild<QLabel *>("guide");
            ASSERT_NE(guide, nullptr);
            EXPECT_EQ(guide->pixmap().size(), l.size);
            screenshot(&m, QLatin1String(l.link));
            m.reject();
        };
        // The links are clicked on the main window; the dialog is checked and closed by
        // showsItsPicture, and its screenshot is named after the link.
        withModalDialog([&] { click(l.link); }, showsItsPicture);
    }
}
