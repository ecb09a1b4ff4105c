// The fuel page driven as a user drives it: add, edit and delete through the
// real dialog and buttons, with and without automatic saving; the footers,
// captions, dirty flag, same-day notice, attachments, the real-time check,
// the first-distance switch and the two fuel charts.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/formatsettings.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "fuelwindowtest.h"
#include "grid/ui/gridview.h"
#include "grid/ui/modulepage.h"
#include "modaldialog.h"
#include "modules/fuel/ui/fuelfrm.h"
#include "reports/ui/fuelchart.h"
#include "reports/ui/reportspage.h"
#include "storage/gridtextfile.h"
#include "storage/valuelist.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"

namespace {

struct Fill {
    const char *last, *odometer, *quantity, *total, *unitPrice;
    bool full = true;
};

class FuelPageTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->pagesWidget()->setCurrentIndex(Tmainfrm::FuelPageIndex);
    }

    GridModel &fuel() { return ws().grid(Module::Fuel); }
    ModulePage *page() { return w->modulePage(Module::Fuel); }
    GridView *view() { return page()->gridView(); }
    QToolButton *button(const char *name) { return page()->button(QLatin1String(name)); }
    QString label(const char *name) { return w->findChild<QLabel *>(QLatin1String(name))->text(); }
    QAction *action(const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }
    void set(const SettingKey &k, const QString &v) { settingsIni().writeString(k, v); }

    int rowWithOdometer(const char *odometer) {
        for (int r = 0; r < fuel().rows(); ++r)
            if (fuel().cell(r, FuelCol::Odometer) == QLatin1String(odometer))
                return r;
        return -1;
    }

    // Presses `start` (a click or a double click) and runs `steps` on the
    // dialog it opens; the steps must close it.
    void withDialog(std::function<void()> start, std::function<void(Tfuelfrm &)> steps) {
        withModalDialog<Tfuelfrm>(start, steps);
    }
    void withDialog(const char *buttonName, std::function<void(Tfuelfrm &)> steps) {
        withDialog([this, buttonName] { button(buttonName)->click(); }, steps);
    }

    static void type(QLineEdit *e, const QString &text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    static void enter(Tfuelfrm &d, const Fill &f) {
        if (QString(f.last) != d.lastodometer->text())
            type(d.lastodometer, f.last);
        type(d.odometer, f.odometer);
        type(d.quantity, f.quantity);
        type(d.totalprice, f.total);
        type(d.unitprice, f.unitPrice);
        d.fullfillup->setChecked(f.full);
    }
    void addFill(const Fill &f) {
        withDialog("addfuelbtn", [&](Tfuelfrm &d) {
            enter(d, f);
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
        });
    }
    std::unique_ptr<GridModel> savedFuelFile() {
        auto g = std::make_unique<GridModel>(fuelColumns());
        LoadGridFromTextFile(*g, folder.file("Golf.fqf"));
        return g;
    }
};

QColor textColour(QLineEdit *e) {
    return e->palette().color(QPalette::Text);
}

} // namespace

TEST_F(FuelPageTest, AddEditAndDeleteWithoutAutomaticSaving) {
    button("addfuelbtn")->click(); // no vehicle: only line 5
    ASSERT_EQ(prompts.texts(), QStringList{mes(5)});
    openGolf();
    valueList().append(ValueListGroup::FuelType, {}, "Petrol", {});
    valueList().append(ValueListGroup::FuelType, {}, "Diesel", {});
    valueList().append(ValueListGroup::DrivingStyle, {}, "Calm", {});

    withDialog("addfuelbtn", [&](Tfuelfrm &d) {
        EXPECT_EQ(d.windowTitle(), "Fuel Form");
        EXPECT_EQ(d.fdate->date(), QDate::currentDate());
        EXPECT_EQ(d.lastodometer->text(), "");
        EXPECT_EQ(d.tabs->currentIndex(), 0);
        ASSERT_EQ(d.fueltype->count(), 2);
        EXPECT_EQ(d.fueltype->itemText(0), "Diesel"); // sorted
        EXPECT_EQ(d.drivingstylelst->count(), 1);
        enter(d, {"10000", "10000", "40", "60", "1.5"});
        EXPECT_EQ(textColour(d.lastodometer), QColor(Qt::red)); // equal readings
        d.fueltype->setEditText("Diesel");
        // Last odometer above the odometer: line 3, the dialog stays.
        type(d.odometer, "9000");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
        EXPECT_EQ(prompts.texts().last(), mes(3));
        EXPECT_TRUE(d.isVisible());
        type(d.odometer, "10000");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    ASSERT_EQ(fuel().rows(), 1);
    EXPECT_EQ(fuel().cell(0, FuelCol::Distance), "0");
    EXPECT_EQ(fuel().cell(0, FuelCol::FuelType), "Diesel");
    EXPECT_EQ(label("fuelaverage"), "n/a");
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(action("savebtn")->isEnabled());

    // The second refuelling starts from the highest odometer; both are dated
    // today, so the same-day notice follows.
    withDialog("addfuelbtn", [&](Tfuelfrm &d) {
        EXPECT_EQ(d.lastodometer->text(), "10000");
        EXPECT_EQ(textColour(d.lastodometer), QColor(Qt::black));
        enter(d, {"10000", "10500", "35", "52.5", "1.5"});
        d.comment->setPlainText("two\nlines");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    EXPECT_EQ(prompts.texts().last(), mes(75));
    ASSERT_EQ(fuel().rows(), 2);
    const int second = rowWithOdometer("10500");
    EXPECT_EQ(fuel().cell(second, FuelCol::Distance), "500");
    EXPECT_EQ(fuel().cell(second, FuelCol::Average), "7.0");
    // The first refuelling only starts the distance (the first-distance switch
    // is on by default): 35 over 500.
    EXPECT_EQ(label("fuelaverage"), "7.0 litre/100km");
    EXPECT_EQ(label("fuelcost"), "0.1 EUR / km");

    // Saved by hand: the fuel file holds both rows as the grid shows them.
    action("savebtn")->trigger();
    EXPECT_FALSE(ws().changed());
    const auto saved = savedFuelFile();
    ASSERT_EQ(saved->rows(), 2);
    EXPECT_EQ(saved->cell(rowWithOdometer("10500"), FuelCol::Comment), "two\r\nlines");
    EXPECT_EQ(saved->cell(rowWithOdometer("10500"), FuelCol::Average), "7.0");

    // A double click edits the row in the dialog.
    const int edited = rowWithOdometer("10500");
    clickCell(Module::Fuel, edited, FuelCol::Odometer);
    EXPECT_TRUE(button("editfuelbtn")->isEnabled());
    withDialog(
        [&] {
            QTest::mouseDClick(view()->table()->viewport(), Qt::LeftButton, {},
                               view()->cellRect(edited, FuelCol::Odometer).center());
        },
        [&](Tfuelfrm &d) {
            EXPECT_EQ(d.odometer->text(), "10500");
            EXPECT_EQ(d.quantity->text(), "35.0");
            EXPECT_EQ(d.comment->toPlainText(), "two\nlines");
            EXPECT_TRUE(d.editornot->isChecked());
            type(d.quantity, "30");
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
        });
    ASSERT_EQ(fuel().rows(), 2);
    EXPECT_EQ(fuel().cell(rowWithOdometer("10500"), FuelCol::Average), "6.0");
    EXPECT_TRUE(ws().changed());

    // Delete asks first; No keeps the row.
    clickCell(Module::Fuel, rowWithOdometer("10500"), FuelCol::Date);
    prompts.answer(Prompter::No);
    button("deletefuelbtn")->click();
    EXPECT_EQ(fuel().rows(), 2);
    prompts.answer(Prompter::Yes);
    button("deletefuelbtn")->click();
    ASSERT_EQ(fuel().rows(), 1);
    for (const char *b : {"editfuelbtn", "deletefuelbtn", "exportfuelbtn", "attachbtn"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;

    // Deleting the last one leaves no figures behind; the deletion itself
    // waits to be saved.
    action("savebtn")->trigger();
    clickCell(Module::Fuel, 0, FuelCol::Date);
    prompts.answer(Prompter::Yes);
    button("deletefuelbtn")->click();
    EXPECT_EQ(fuel().rows(), 0);
    EXPECT_TRUE(ws().changed());
    EXPECT_EQ(label("fuelaverage"), "n/a");
    EXPECT_EQ(ws().averageConsumption, 0);
    EXPECT_TRUE(prompts.scriptDone());
}

// The first refuelling typed with the distance before it: with the setting
// on (the default) it only fills the tank, so the summary measures from its
// odometer as the row's Average does, and its distance of 0 is not marked.
TEST_F(FuelPageTest, TheFirstRefuellingOnlyFillsTheTankAndIsNotMarked) {
    openGolf();
    set(Key::DecimalC, "3");
    addFill({"50000", "50700", "40", "60", "1.5"});
    addFill({"50700", "51400", "44", "66", "1.5"});
    const int first = rowWithOdometer("50700"), second = rowWithOdometer("51400");
    EXPECT_EQ(fuel().cell(first, FuelCol::Distance), "0");
    EXPECT_EQ(fuel().cell(second, FuelCol::Average), "6.3");
    EXPECT_EQ(label("fuelaverage"), "6.3 litre/100km"); // 44 over 700, not over 1400
    EXPECT_EQ(label("fuelcost"), "0.094 EUR / km");     // 66 over 700
    EXPECT_EQ(ws().summary.FuelConsumption, "6.3");     // what comparison and upload take
    EXPECT_DOUBLE_EQ(ws().averageConsumption, 44.0 / 7.0);

    ASSERT_TRUE(action("realtimefuelcheck")->isChecked());
    EXPECT_FALSE(view()->cellFormat(first, FuelCol::Date).text.isValid());
    EXPECT_FALSE(view()->cellFormat(second, FuelCol::Date).text.isValid());
    screenshot(w.get(), "fuel_page_first_refuelling");
    // With the setting off the same zero is a mismatch again.
    set(Key::SetFirstFuelDistanceZero, "0");
    view()->table()->viewport()->repaint();
    EXPECT_EQ(view()->cellFormat(first, FuelCol::Date).text, QColor(Qt::red));
}

TEST_F(FuelPageTest, TypedAmountsKeepTheirDigitsInTheSavedFile) {
    openGolf();
    // With one decimal for every amount, as a new program starts.
    addFill({"10000", "10000", "41.2", "68.35", "1.659"});
    // "=" computes the unit price with the setting's decimals.
    withDialog("addfuelbtn", [&](Tfuelfrm &d) {
        enter(d, {"10000", "10600", "40", "66", ""});
        QTest::mouseClick(d.upbtn, Qt::LeftButton);
        EXPECT_EQ(d.unitprice->text(), "1.7");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    action("savebtn")->trigger();
    const auto saved = savedFuelFile();
    ASSERT_EQ(saved->rows(), 2);
    const int typed = saved->cell(0, FuelCol::Odometer) == "10000" ? 0 : 1;
    EXPECT_EQ(saved->cell(typed, FuelCol::UnitPrice), "1.659");
    EXPECT_EQ(saved->cell(typed, FuelCol::TotalPrice), "68.35");
    EXPECT_EQ(saved->cell(typed, FuelCol::Quantity), "41.2");
    EXPECT_EQ(saved->cell(1 - typed, FuelCol::UnitPrice), "1.7");
    EXPECT_EQ(saved->cell(1 - typed, FuelCol::TotalPrice), "66.0");
}

TEST_F(FuelPageTest, AutomaticSavingAfterOkButNotAfterCancel) {
    openGolf();
    set(Key::AutoSave, "1");
    addFill({"10000", "10000", "40", "60", "1.5"});
    EXPECT_FALSE(ws().changed());
    EXPECT_EQ(savedFuelFile()->rows(), 1);

    // Cancel on a clean vehicle: what the recompute rewrote is no change.
    withDialog("addfuelbtn", [&](Tfuelfrm &d) { QTest::mouseClick(d.cancelbtn, Qt::LeftButton); });
    EXPECT_FALSE(ws().changed());
    EXPECT_FALSE(action("savebtn")->isEnabled());
    // Cancel with an earlier change unsaved: it stays unsaved.
    fuel().setCell(0, FuelCol::Tax, "27%");
    withDialog("addfuelbtn", [&](Tfuelfrm &d) { d.reject(); });
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(action("savebtn")->isEnabled());

    // An OK that a check refused still counts as confirmed: the save runs.
    withDialog("addfuelbtn", [&](Tfuelfrm &d) {
        QTest::mouseClick(d.okbtn, Qt::LeftButton); // mandatory fields empty: nothing
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.changed->isChecked());
        QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
    });
    EXPECT_FALSE(ws().changed());
    EXPECT_EQ(savedFuelFile()->cell(0, FuelCol::Tax), "27%");

    // An in-place edit of the fuel type saves when it ends.
    fuel().column(FuelCol::FuelType).pickItems = QStringList{"LPG", "Diesel"};
    clickCell(Module::Fuel, 0, FuelCol::FuelType);
    QTest::mouseDClick(view()->table()->viewport(), Qt::LeftButton, {},
                       view()->cellRect(0, FuelCol::FuelType).center());
    auto *combo = view()->table()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    QTest::keyClick(combo, Qt::Key_Return);
    // The combo box hands its choice over queued; the save follows at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fuel().cell(0, FuelCol::FuelType) == "LPG"; }));
    EXPECT_EQ(savedFuelFile()->cell(0, FuelCol::FuelType), "LPG");
    EXPECT_FALSE(ws().changed());
}

TEST_F(FuelPageTest, AttachmentsStayInsideTheNetworkFolder) {
    openGolf();
    QDir(folder.path()).mkpath("2024");
    folder.write("2024/receipt.pdf", "%PDF");
    QTemporaryDir elsewhere;
    withDialog("addfuelbtn", [&](Tfuelfrm &d) {
        prompts.answerFile(elsewhere.filePath("receipt.pdf"));
        QTest::mouseClick(d.attachmentbtn, Qt::LeftButton);
        EXPECT_EQ(prompts.texts().last(), mes(6));
        EXPECT_EQ(d.attachment->text(), "");
        // Nor through a link in the folder that leads out of it.
        QFile away(elsewhere.filePath("away.pdf"));
        ASSERT_TRUE(away.open(QIODevice::WriteOnly));
        away.close();
        ASSERT_TRUE(QFile::link(away.fileName(), folder.file("2024/away.pdf")));
        prompts.answerFile(folder.file("2024/away.pdf"));
        QTest::mouseClick(d.attachmentbtn, Qt::LeftButton);
        EXPECT_EQ(prompts.texts().last(), mes(6));
        EXPECT_EQ(d.attachment->text(), "");
        prompts.answerFile(folder.file("2024/receipt.pdf"));
        QTest::mouseClick(d.attachmentbtn, Qt::LeftButton);
        EXPECT_EQ(d.attachment->text(), "2024/receipt.pdf");
        enter(d, {"10000", "10000", "40", "60", "1.5"});
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    clickCell(Module::Fuel, 0, FuelCol::Date);
    EXPECT_TRUE(button("attachbtn")->isEnabled());

    // A stored path that leaves the folder is neither offered nor opened, nor
    // is a link stored in the folder that leads out of it; a leading
    // separator stays under the folder.
    struct Case {
        const char *stored;
        QString shown;
    } cases[] = {{"../outside.pdf", mes(6)},
                 {"/etc/passwd", mes(2)},   // read under the folder, where it is missing
                 {"2024/away.pdf", mes(6)}, // a link that leads out of the folder
                 {"2024/gone.pdf", mes(2)}};
    for (const Case &c : cases) {
        fuel().setCell(0, FuelCol::Invoice, c.stored);
        clickCell(Module::Fuel, 0, FuelCol::Date);
        EXPECT_FALSE(button("attachbtn")->isEnabled()) << c.stored;
        action("OpenFile1")->trigger();
        EXPECT_EQ(prompts.texts().last(), c.shown) << c.stored;
    }
    // A file that starts a program asks first; No opens nothing.
    folder.write("2024/run.desktop", "[Desktop Entry]\n");
    fuel().setCell(0, FuelCol::Invoice, "2024/run.desktop");
    clickCell(Module::Fuel, 0, FuelCol::Date);
    prompts.answer(Prompter::No);
    button("attachbtn")->click();
    EXPECT_TRUE(prompts.texts().last().startsWith("This attachment can start a program"));
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(FuelPageTest, TheCostChartCountsPartialFillupsAndMarksItsPointsReadably) {
    openGolf();
    addFill({"10000", "10000", "40", "60", "1.5"});
    addFill({"10000", "10500", "20", "30", "1.5", false});
    addFill({"10500", "11000", "30", "45", "1.5"});
    auto *reports = w->findChild<ReportsPage *>();
    ASSERT_NE(reports, nullptr);
    w->pagesWidget()->setCurrentIndex(Tmainfrm::ReportsPageIndex);
    reports->charts->setCurrentIndex(1);
    // Both fill-ups since the first paid for the 1000 km: (30 + 45) / 1000.
    ASSERT_EQ(reports->Chart2->series()->count(), 1);
    EXPECT_DOUBLE_EQ(reports->Chart2->series()->at(0).y(), 0.075);
    EXPECT_EQ(reports->Chart2->valueMarks(), QStringList{"0.075"});
    reports->charts->setCurrentIndex(3);
    EXPECT_EQ(reports->Chart4->valueMarks(), QStringList{"20.00"}); // 1000 / 50
    // A fill-up added meanwhile: the chart in sight shows it at once, the
    // other one when it comes back into sight.
    addFill({"11000", "11400", "25", "32", "1.28"});
    EXPECT_EQ(reports->Chart4->valueMarks(), (QStringList{"20.00", "16.00"}));
    reports->charts->setCurrentIndex(1);
    EXPECT_EQ(reports->Chart2->valueMarks(), (QStringList{"0.075", "0.080"}));
    screenshot(w.get(), "fuel_chart_partial");
}

TEST_F(FuelPageTest, CheckColoursSwitchAndCharts) {
    openGolf();
    addFill({"10000", "10000", "40", "60", "1.5"});
    addFill({"10000", "10500", "35", "52.5", "1.5"});
    addFill({"10500", "11000", "30", "45", "1.5"});
    const int priced = rowWithOdometer("10500");
    const int measured = rowWithOdometer("11000");
    fuel().setCell(priced, FuelCol::TotalPrice, "64.00"); // 52.5 paid for 64
    fuel().setCell(measured, FuelCol::Distance, "490");
    fuel().setCell(measured, FuelCol::DrivingCondition, "0");

    QAction *check = action("realtimefuelcheck");
    ASSERT_TRUE(check->isChecked());
    EXPECT_EQ(view()->cellFormat(priced, FuelCol::Comment).text, QColor(Qt::blue));
    EXPECT_EQ(view()->cellFormat(measured, FuelCol::Date).text, QColor(Qt::red));
    EXPECT_FALSE(view()->cellFormat(rowWithOdometer("10000"), 0).text.isValid());
    screenshot(w.get(), "fuel_page_checked");
    check->trigger();
    EXPECT_FALSE(view()->cellFormat(priced, 0).text.isValid());

    // The first-distance switch: the item shows the setting, a click flips it.
    QMenu *popup = page()->popup();
    QAction *zero = action("SetFirstFuelDitanceAlwaysZero1");
    emit popup->aboutToShow();
    EXPECT_TRUE(zero->isChecked()); // key missing: on
    zero->trigger();
    EXPECT_EQ(settingsIni().readBool(Key::SetFirstFuelDistanceZero), false);
    EXPECT_EQ(fuel().cell(rowWithOdometer("10000"), FuelCol::Distance), "0"); // 10000 - ""
    fuel().setCell(rowWithOdometer("10000"), FuelCol::LastOdometer, "9600");
    emit popup->aboutToShow();
    zero->trigger(); // on again
    zero->trigger(); // off: the plain difference
    EXPECT_EQ(fuel().cell(rowWithOdometer("10000"), FuelCol::Distance), "400");

    // The charts: one point per full fill-up after the first, taken when
    // the chart comes into sight.
    ws().steps().run(FuelRecalcChain);
    auto *reports = w->findChild<ReportsPage *>();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->Chart2->series()->count(), 0);
    w->pagesWidget()->setCurrentIndex(Tmainfrm::ReportsPageIndex);
    reports->charts->setCurrentIndex(1);
    reports->charts->setCurrentIndex(3);
    EXPECT_EQ(reports->Chart2->series()->count(), 2);
    EXPECT_EQ(reports->Chart4->series()->count(), 2);
    EXPECT_EQ(reports->Chart4->labels().first(), formatSettings().formatDate(QDate::currentDate()));
    EXPECT_TRUE(reports->Chart2->valueLabelsVisible());
    reports->charts->setCurrentIndex(1);
    screenshot(w.get(), "fuel_chart_cost");
    reports->charts->setCurrentIndex(3);
    screenshot(w.get(), "fuel_chart_distance");
    action("ShowFuelChartLabel1")->trigger();
    EXPECT_FALSE(reports->Chart2->valueLabelsVisible());

    // The filter keeps the urban refuellings and no change is left behind.
    action("savebtn")->trigger();
    reports->listcombo->setCurrentIndex(1);
    EXPECT_EQ(reports->Chart4->series()->count(), 1);
    EXPECT_FALSE(ws().changed());

    // New empties the charts.
    action("newfile1")->trigger();
    EXPECT_EQ(reports->Chart4->series()->count(), 0);
    reports->charts->setCurrentIndex(1);
    EXPECT_EQ(reports->Chart2->series()->count(), 0);
    EXPECT_EQ(label("fuelaverage"), "");
}
