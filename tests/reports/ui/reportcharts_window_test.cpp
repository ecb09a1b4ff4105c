// The consumption, price, pie and annual cost charts of the "Reports" page
// and the calendar's day list, driven through the main window.
#include <QBarSet>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/settingsini.h"
#include "formatswitch.h"
#include "fuelwindowtest.h"
#include "reports/ui/calendarpage.h"
#include "reports/ui/fuelchart.h"
#include "reports/ui/numberchartview.h"
#include "reports/ui/reportspage.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

namespace {

// The texts the chart's scene shows left of its plot area, from the bottom
// up: the value axis's labels, as drawn.
QStringList valueAxisTexts(QChartView *view) {
    const QRectF plot = view->chart()->plotArea();
    QList<std::pair<double, QString>> shown;
    for (QGraphicsItem *item : view->scene()->items()) {
        QString text;
        if (auto *rich = dynamic_cast<QGraphicsTextItem *>(item))
            text = rich->toPlainText();
        else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            text = simple->text();
        const QRectF at = item->sceneBoundingRect();
        if (!text.isEmpty() && item->isVisible() && at.right() <= plot.left())
            shown.append({-at.center().y(), text});
    }
    std::sort(shown.begin(), shown.end());
    QStringList texts;
    for (const auto &[y, text] : shown)
        texts << text;
    return texts;
}

// Numbers written with a decimal comma, if any decimals, and no grouping.
bool allWithDecimalComma(const QStringList &texts) {
    static const QRegularExpression comma(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    return !texts.isEmpty() && std::all_of(texts.begin(), texts.end(), [](const QString &t) {
        return comma.match(t).hasMatch();
    });
}

class ReportChartsWindow : public RecordPageWindowTest {
protected:
    ReportsPage *reports = nullptr;

    void SetUp() override {
        RecordPageWindowTest::SetUp();
        reports = w->findChild<ReportsPage *>();
        ASSERT_NE(reports, nullptr);
    }
    void add(Module m, std::initializer_list<std::pair<int, const char *>> cells) {
        addCells(ws().grid(m), cells);
    }
    void refuel(const char *date, const char *distance, const char *quantity, const char *price,
                const char *condition) {
        using namespace FuelCol;
        add(Module::Fuel, {{Date, date},
                           {Distance, distance},
                           {Quantity, quantity},
                           {UnitPrice, price},
                           {TotalPrice, "50"},
                           {FullFillup, "True"},
                           {DrivingCondition, condition}});
    }
    // The rows in place: the recompute chain of a refuelling, then Save.
    void recomputeAndSave() {
        ws().steps().run(FuelRecalcChain);
        press("savebtn");
        ASSERT_FALSE(ws().changed());
    }
    // Clicks the tab of the Reports page's chart whose page is `page`.
    void showChart(QWidget *page) {
        w->pagesWidget()->setCurrentIndex(Tmainfrm::ReportsPageIndex);
        QTabBar *bar = reports->charts->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->tabRect(reports->charts->indexOf(page)).center());
        ASSERT_EQ(reports->charts->currentWidget(), page);
    }
    QWidget *chartTab(const char *frame) { return child<QWidget>(frame); }
    static QStringList values(const FuelChart *c) {
        QStringList l;
        for (const QPointF &p : c->series()->points())
            l << QString::number(p.y());
        return l;
    }
    // "label=value" per slice or bar.
    QStringList slices() const {
        QStringList l;
        for (const QPieSlice *s : reports->Series5->slices())
            l << s->label() + u'=' + QString::number(s->value());
        return l;
    }
    QStringList bars() const {
        QStringList l;
        const QList<QBarSet *> sets = reports->PieSeries1->barSets();
        for (qsizetype i = 0; i < sets.size(); ++i) {
            // Each year's set holds its total in its own place only.
            double others = 0;
            for (qsizetype j = 0; j < sets[i]->count(); ++j)
                if (j != i)
                    others += sets[i]->at(j);
            l << sets[i]->label() + u'=' + QString::number(sets[i]->at(i)) +
                     (others != 0 ? QStringLiteral(" and more") : QString());
        }
        return l;
    }
};

TEST_F(ReportChartsWindow, TheFilterRefillsConsumptionAndPriceWithoutMarkingAChange) {
    openGolf();
    refuel("01.03.2024", "0", "40", "1.5", "0");
    refuel("05.03.2024", "500", "35", "1.6", "1");
    refuel("09.03.2024", "500", "30", "1.7", "0");
    recomputeAndSave();
    showChart(chartTab("Chart1"));
    EXPECT_EQ(reports->Chart1->labels(), QStringList({"05.03.2024", "09.03.2024"}));
    EXPECT_EQ(values(reports->Chart1), QStringList({"7", "6"}));
    EXPECT_EQ(reports->Chart1->series()->pen().width(), 2);
    EXPECT_EQ(reports->Chart1->series()->color(), QColor(Qt::blue));
    EXPECT_FALSE(reports->Chart1->chart()->legend()->isVisible());
    screenshot(w.get(), "chart1-consumption");
    showChart(chartTab("Chart3"));
    EXPECT_EQ(values(reports->Chart3), QStringList({"1.5", "1.6", "1.7"}));
    screenshot(w.get(), "chart3-price");

    // "Urban (town)": the rows whose condition is 0, in both lines.
    reports->listcombo->setFocus();
    QTest::keyClick(reports->listcombo, Qt::Key_Down);
    ASSERT_EQ(reports->listcombo->currentIndex(), 1);
    EXPECT_EQ(reports->Chart3->labels(), QStringList({"01.03.2024", "09.03.2024"}));
    showChart(chartTab("Chart1"));
    EXPECT_EQ(reports->Chart1->labels(), QStringList{"09.03.2024"});
    EXPECT_FALSE(ws().changed());

    // A change pending before the filter stays pending.
    ws().grid(Module::Fuel).setCell(0, FuelCol::Comment, "checked");
    QTest::keyClick(reports->listcombo, Qt::Key_Down);
    EXPECT_EQ(reports->Chart1->labels(), QStringList{"05.03.2024"});
    EXPECT_TRUE(ws().changed());

    // The value marks switch with the other fuel charts.
    const bool marks = reports->Chart1->valueLabelsVisible();
    press("ShowFuelChartLabel1");
    EXPECT_NE(reports->Chart1->valueLabelsVisible(), marks);
    EXPECT_NE(reports->Chart3->valueLabelsVisible(), marks);
}

TEST_F(ReportChartsWindow, PieAndAnnualBarsFollowTheirTabAndButtonAndNewEmptiesThem) {
    openGolf();
    add(Module::Fuel, {{FuelCol::Date, "05.03.2012"}, {FuelCol::TotalPrice, "50"}});
    add(Module::Fuel, {{FuelCol::Date, "05.03.2011"}, {FuelCol::TotalPrice, "40"}});
    add(Module::Maintenance, {{MaintenanceCol::Date, "01.01.2013"},
                              {MaintenanceCol::Cost, "100"},
                              {MaintenanceCol::Done, "True"}});
    add(Module::Parts, {{PartCol::PartName, "Filter"},
                        {PartCol::Date, "01.06.2013"},
                        {PartCol::TotalPurchasePrice, "90"},
                        {PartCol::TotalUsedUpPrice, "12"}});
    recomputeAndSave();
    EXPECT_EQ(slices(), QStringList({"Fuel=90", "Maintenance=100", "Payment=0", "Parts=12"}));

    // Showing the pie's tab takes a payment added since.
    add(Module::Payments, {{PaymentCol::Date, "01.02.2012"}, {PaymentCol::Cost, "7"}});
    showChart(child<QWidget>("TntTabSheet24"));
    EXPECT_EQ(slices(), QStringList({"Fuel=90", "Maintenance=100", "Payment=7", "Parts=12"}));
    EXPECT_TRUE(reports->Chart5->chart()->axes().isEmpty());
    EXPECT_TRUE(reports->Chart5->chart()->legend()->isVisible());
    screenshot(w.get(), "chart5-pie");

    showChart(child<QWidget>("TntTabSheet25"));
    EXPECT_TRUE(bars().isEmpty()); // only the button fills the bars
    QTest::mouseClick(reports->TntButton1, Qt::LeftButton);
    EXPECT_EQ(bars(), QStringList({"2012=57", "2011=40", "2013=190"}));
    screenshot(w.get(), "chart6-annual");
    QTest::mouseClick(reports->im1, Qt::LeftButton, {}, QPoint(6, reports->im1->height() / 2));
    ASSERT_FALSE(reports->im1->isChecked());
    QTest::mouseClick(reports->TntButton1, Qt::LeftButton);
    EXPECT_EQ(bars(), QStringList({"2013=190", "2012=7"}));
    // Data changes leave the bars as they were.
    add(Module::Payments, {{PaymentCol::Date, "01.02.2015"}, {PaymentCol::Cost, "3"}});
    EXPECT_EQ(bars(), QStringList({"2013=190", "2012=7"}));

    press("savebtn");
    press("newfile1");
    EXPECT_TRUE(slices().isEmpty());
    EXPECT_TRUE(bars().isEmpty());
    EXPECT_EQ(reports->Chart1->series()->count(), 0);
    showChart(chartTab("Chart3"));
    EXPECT_EQ(reports->Chart3->series()->count(), 0);
}

// The line and bar charts write their numbers in the formats in force, and
// write them anew when the user switches the formats, shown or not.
TEST_F(ReportChartsWindow, ChartsShowTheirNumbersInTheFormatsInForce) {
    openGolf();
    refuel("01.03.2024", "0", "40", "1.5", "0");
    refuel("05.03.2024", "500", "35", "1.65", "1");
    refuel("09.03.2024", "500", "30", "1.7", "0");
    add(Module::Payments, {{PaymentCol::Date, "01.02.2012"}, {PaymentCol::Cost, "0.25"}});
    add(Module::Payments, {{PaymentCol::Date, "01.02.2013"}, {PaymentCol::Cost, "0.4"}});
    recomputeAndSave();
    showChart(child<QWidget>("TntTabSheet25"));
    QTest::mouseClick(reports->im1, Qt::LeftButton, {}, QPoint(6, reports->im1->height() / 2));
    QTest::mouseClick(reports->TntButton1, Qt::LeftButton);
    ASSERT_EQ(bars(), QStringList({"2012=0.25", "2013=0.4"}));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return valueAxisTexts(reports->Chart6) ==
               QStringList({"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"});
    })) << valueAxisTexts(reports->Chart6).join(u' ').toStdString();

    // German formats, the bars in sight: their axis follows at once.
    switchFormatsInTheDialog(*w, ",", ".", "dd/mm/yyyy");
    ASSERT_EQ(formatSettings().decimalSeparator(), u',');
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return valueAxisTexts(reports->Chart6) ==
               QStringList({"0,0", "0,1", "0,2", "0,3", "0,4", "0,5"});
    })) << valueAxisTexts(reports->Chart6).join(u' ').toStdString();
    screenshot(w.get(), "chart6-annual-german");

    for (const auto &[frame, chart, marks] :
         {std::tuple{"Chart1", reports->Chart1, QStringList({"7,00", "6,00"})},
          std::tuple{"Chart3", reports->Chart3, QStringList({"1,500", "1,650", "1,700"})}}) {
        SCOPED_TRACE(frame);
        showChart(chartTab(frame));
        EXPECT_EQ(chart->valueMarks(), marks);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QStringList axis = valueAxisTexts(chart);
            return allWithDecimalComma(axis) && axis.size() >= 3 &&
                   std::any_of(axis.begin(), axis.end(),
                               [](const QString &t) { return t.contains(u','); });
        })) << valueAxisTexts(chart).join(u' ').toStdString();
        screenshot(w.get(), QStringLiteral("%1-german").arg(QLatin1String(frame)));
    }
}

// A refund typed as a payment below zero: its year's bar stands below the
// zero line, on an axis that reaches down to it, and a module total below
// zero takes no share of the pie but is said under it, with its sign.
TEST_F(ReportChartsWindow, TotalsBelowZeroStandBelowTheZeroLineAndTakeNoShareOfThePie) {
    openGolf();
    const auto pay = [&](const char *date, const char *cost) {
        add(Module::Payments, {{PaymentCol::Date, date}, {PaymentCol::Cost, cost}});
    };
    // The value axis as drawn once laid out anew, its lowest and highest labels.
    const auto axisSpan = [&]() -> std::pair<double, double> {
        QStringList texts;
        if (!QTest::qWaitFor([&] {
                texts = valueAxisTexts(reports->Chart6);
                return !texts.isEmpty() && texts.filter(QStringLiteral("...")).isEmpty();
            }))
            return {qQNaN(), qQNaN()};
        return {formatSettings().parseNumber(texts.first()).value_or(qQNaN()),
                formatSettings().parseNumber(texts.last()).value_or(qQNaN())};
    };
    showChart(child<QWidget>("TntTabSheet25"));
    const struct {
        const char *date, *cost; // a payment added before "Prepare Graph"
        QStringList bars;
        double lowest, highest;
    } steps[] = {
        {"10.05.2024", "1250.75", {"2024=1250.75"}, 0, 1250.75},
        {"03.02.2023", "-300.25", {"2024=1250.75", "2023=-300.25"}, -300.25, 1250.75},
        {"11.06.2024", "-2000", {"2024=-749.25", "2023=-300.25"}, -749.25, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.cost);
        pay(step.date, step.cost);
        QTest::mouseClick(reports->TntButton1, Qt::LeftButton);
        EXPECT_EQ(bars(), step.bars);
        const auto [low, high] = axisSpan();
        EXPECT_LE(low, step.lowest) << valueAxisTexts(reports->Chart6).join(u' ').toStdString();
        EXPECT_GE(high, step.highest) << valueAxisTexts(reports->Chart6).join(u' ').toStdString();
        // The zero line stands inside the axis, not at its foot, when a
        // year is below it.
        EXPECT_EQ(low < 0, step.lowest < 0);
    }
    screenshot(w.get(), "chart6-below-zero");

    ws().steps().run(FuelRecalcChain);
    showChart(child<QWidget>("TntTabSheet24"));
    EXPECT_EQ(slices(), QStringList({"Fuel=0", "Maintenance=0", "Parts=0"}));
    EXPECT_TRUE(reports->belowZero->isVisible());
    EXPECT_EQ(reports->belowZero->text(), "Below zero, not in the pie: Payment -1049.5");
    screenshot(w.get(), "chart5-below-zero");
    // Back above zero, the payments take their share again.
    pay("12.06.2024", "1100");
    showChart(chartTab("Chart1"));
    showChart(child<QWidget>("TntTabSheet24"));
    EXPECT_EQ(slices(), QStringList({"Fuel=0", "Maintenance=0", "Payment=50.5", "Parts=0"}));
    EXPECT_FALSE(reports->belowZero->isVisible());
}

// A year whose payments cancel beside a refuelling: the payment's slice is
// exactly 0 with nothing said below zero, and its bar stands at 0 on the
// program's own scale, alone or beside a year of real costs.
TEST_F(ReportChartsWindow, PaymentsThatCancelAreZeroInThePieAndTheAnnualCost) {
    openGolf();
    refuel("01.03.2024", "0", "40", "1.5", "0");
    for (const char *cost : {"10.10", "20.20", "-30.30"})
        add(Module::Payments, {{PaymentCol::Date, "03.02.2023"}, {PaymentCol::Cost, cost}});
    recomputeAndSave();
    showChart(child<QWidget>("TntTabSheet24"));
    EXPECT_EQ(slices(), QStringList({"Fuel=50", "Maintenance=0", "Payment=0", "Parts=0"}));
    const QPieSlice *payment = reports->Series5->slices().at(2);
    EXPECT_EQ(payment->value(), 0.0);
    EXPECT_FALSE(std::signbit(payment->value()));
    EXPECT_FALSE(reports->belowZero->isVisible());
    screenshot(w.get(), "chart5-cancelled");

    showChart(child<QWidget>("TntTabSheet25"));
    const struct {
        bool fuel;
        QStringList bars, axis;
    } cases[] = {
        {true, {"2024=50", "2023=0"}, {"0", "20", "40", "60"}},
        {false, {"2023=0"}, {"0.0", "0.5", "1.0", "1.5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fuel);
        if (reports->im1->isChecked() != c.fuel)
            QTest::mouseClick(reports->im1, Qt::LeftButton, {},
                              QPoint(6, reports->im1->height() / 2));
        ASSERT_EQ(reports->im1->isChecked(), c.fuel);
        QTest::mouseClick(reports->TntButton1, Qt::LeftButton);
        EXPECT_EQ(bars(), c.bars);
        EXPECT_TRUE(QTest::qWaitFor([&] { return valueAxisTexts(reports->Chart6) == c.axis; }))
            << valueAxisTexts(reports->Chart6).join(u' ').toStdString();
    }
    screenshot(w.get(), "chart6-cancelled");
}

// The consumption chart in sight while a vehicle is opened after the
// average's decimals changed: it plots the averages the open recomputes,
// as the grid shows them, by either way in.
TEST_F(ReportChartsWindow, AnOpenedVehiclesConsumptionChartPlotsTheGridsAverages) {
    openGolf();
    refuel("01.03.2024", "0", "40", "1.5", "0");
    refuel("05.03.2024", "600", "40", "1.6", "0");
    refuel("09.03.2024", "650", "40", "1.7", "0");
    recomputeAndSave();
    const auto averages = [&] {
        QStringList l;
        const GridModel &g = ws().grid(Module::Fuel);
        for (int r = 0; r < g.rowCount(); ++r)
            if (!g.cell(r, FuelCol::Average).isEmpty())
                l << QString::number(
                    formatSettings().parseNumber(g.cell(r, FuelCol::Average)).value());
        return l;
    };
    ASSERT_EQ(averages(), QStringList({"6.7", "6.2"}));
    showChart(chartTab("Chart1"));

    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Open",
         [&] {
             prompts.answerFile(path("Golf.fqf"));
             press("OpenFile2");
         }},
        {"recent file",
         [&] {
             // The list opened as a user opens it, its first entry clicked.
             auto *recent = child<QMenu>("RecentFiles1");
             recent->popup(w->mapToGlobal(QPoint(10, 10)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(recent));
             ASSERT_FALSE(recent->actions().isEmpty());
             QTest::mouseClick(recent, Qt::LeftButton, {},
                               recent->actionGeometry(recent->actions().first()).center());
         }},
    };
    int decimals = 1;
    for (const auto &[way, open] : ways) {
        SCOPED_TRACE(way);
        prompts.answerText(QString::number(++decimals));
        child<QToolButton>("abtn")->click();
        open();
        ASSERT_TRUE(ws().isOpen());
        ASSERT_TRUE(reports->Chart1->isVisible());
        EXPECT_EQ(averages().size(), 2);
        EXPECT_EQ(values(reports->Chart1), averages());
        EXPECT_NE(averages(), QStringList({"6.7", "6.2"}));
    }
}

class CalendarWindow : public RecordPageWindowTest {
protected:
    QCalendarWidget *calendar() { return w->findChild<CalendarPage *>()->calendar; }
    // Clicks the picked day's cell in the month view.
    void clickDay(const QDate &day) {
        w->pagesWidget()->setCurrentIndex(Tmainfrm::CalendarPageIndex);
        calendar()->setSelectedDate(day);
        auto *view = calendar()->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        const QModelIndex cell = view->currentIndex();
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }
    QStringList listed() {
        QStringList l;
        const GridModel &g = ws().calendarGrid();
        for (int r = 0; r < g.rowCount(); ++r)
            l << g.cell(r, 0) + u'|' + g.cell(r, 1) + u'|' + g.cell(r, 2);
        return l;
    }
};

TEST_F(CalendarWindow, ClickedDaysListTheirEntriesAndABadDateIsReportedOnce) {
    EXPECT_EQ(calendar()->selectedDate(), QDate::currentDate());
    openGolf();
    addCells(ws().grid(Module::Fuel), {{FuelCol::Date, "01.03.2024"}, {FuelCol::Quantity, "40"}});
    addCells(ws().grid(Module::Payments), {{PaymentCol::Date, "1.3.2024"},
                                           {PaymentCol::Group, "Tax"},
                                           {PaymentCol::Item, "Road"},
                                           {PaymentCol::Reminder, "02.03.2024"}});
    press("savebtn");
    clickDay(QDate(2024, 3, 1));
    // The quantity in the unit in force, which the window sets at start-up.
    EXPECT_EQ(listed(),
              QStringList({"FUEL|01.03.2024|Fillup : 40 litre", "PAYMENT|1.3.2024|Tax / Road"}));
    screenshot(w.get(), "calendar-day");
    clickDay(QDate(2024, 3, 2));
    EXPECT_EQ(listed(), QStringList{"PAYMENT-(REMINDER)|02.03.2024|Tax / Road"});
    clickDay(QDate(2024, 3, 3));
    EXPECT_EQ(listed(), QStringList());
    EXPECT_FALSE(ws().changed()); // the list is no part of the vehicle

    // Two dates that do not read: one report, the rest still listed.
    addCells(ws().grid(Module::Fuel), {{FuelCol::Date, "2024-03-01"}});
    addCells(ws().grid(Module::Payments), {{PaymentCol::Date, "soon"}});
    const size_t before = prompts.shown().size();
    clickDay(QDate(2024, 3, 1));
    EXPECT_EQ(listed().size(), 2);
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_TRUE(prompts.texts().last().contains("(and 1 more)")) << prompts.texts().last();
}

TEST_F(CalendarWindow, TodaysListOfTheVehicleOpenedAtStartShowsWithThePage) {
    openGolf();
    const QByteArray today = QDate::currentDate().toString("dd.MM.yyyy").toLatin1();
    addCells(ws().grid(Module::Fuel),
             {{FuelCol::Date, today.constData()}, {FuelCol::Quantity, "40"}});
    press("savebtn");
    w->exitbtnClick();
    w.reset();
    settingsIni().writeBool(Key::OpenLastUsedFile, true);
    w = std::make_unique<Tmainfrm>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(ws().isOpen());
    ASSERT_NE(w->pagesWidget()->currentIndex(), int(Tmainfrm::CalendarPageIndex));

    QTabBar *tabs = w->pagesWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(Tmainfrm::CalendarPageIndex).center());
    ASSERT_TRUE(calendar()->isVisible());
    EXPECT_EQ(calendar()->selectedDate(), QDate::currentDate());
    EXPECT_EQ(listed(), QStringList{"FUEL|" + QString::fromLatin1(today) + "|Fillup : 40 litre"});
}

} // namespace
