/*
 * ReportsPage builds the charts tab: a driving-condition filter, and tabs for four line charts, a
 * cost pie, annual cost bars and the flex report. Chart2 and Chart4 take their points from a
 * callback given to setFuelCharts. Chart1 and Chart3 take points passed in through setFuelLines.
 * The pie leaves negative totals out and lists them in a label instead. The annual bars use a
 * category axis written from a ChartScale. Both NumberChartViews rebuild their number texts when
 * the formats change, from belowZero_ and costScale_, which the setters keep. clearCharts empties
 * every chart.
 */
#include "reports/ui/reportspage.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/formatsettings.h"
#include "reports/ui/fuelchart.h"
#include "reports/ui/numberchartview.h"
#include "vehicle/workspace.h"

namespace {
// Decimals of the value marks: a cost per kilometre or mile lies around a
// tenth of a currency unit, where three decimals tell the points apart; a
// distance per litre or gallon is a two-digit figure.
constexpr int kCostMarkDecimals = 3;
// A distance per quantity unit is shown with two decimals.
constexpr int kDistanceMarkDecimals = 2;
// The consumption is shown with two decimals, the fuel price with three.
constexpr int kConsumptionMarkDecimals = 2;
// A price per unit needs three decimals to tell neighbouring points apart.
constexpr int kPriceMarkDecimals = 3;
// The pie and the annual bars share this title.
const char *const kCostTitle =
    "Cost distribution - on this chart you can see how the different costs, like fuel "
    "maintenance, payments and parts, are distributed";
// The automatic colour of the i-th slice or bar: hues far apart, so that
// neighbours differ.
QColor autoColour(qsizetype i) {
    // Hue steps of 137 degrees wrap around the colour circle: i = 0, 1, 2, 3 give hues 0, 137, 274
    // and 51.
    return QColor::fromHsv(int((i * 137) % 360), 170, 230);
}
// A chart's place on its tab; the chart itself is put in by the reports.
QWidget *chartArea(const char *name, QWidget *parent) {
    // The frame's name is how a chart is found and placed into it later. The frame starts with an
    // empty vertical layout.
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setLayout(new QVBoxLayout);
    return frame;
}

// One line of the fuel charts' points, taken from `source` when the chart asks.
FuelChart::Source lineOf(const std::function<SharedFuelChartPoints()> &source,
                         std::vector<FuelChartPoint> FuelChartPoints::*line) {
    // The source is asked each time the chart needs points. A null result gives an empty point
    // list.
    return [source, line] {
        const SharedFuelChartPoints p = source();
        // p.*line selects one member vector of the shared points, for example costPerDistance.
        return p ? FuelChart::Points(p, &(*p.*line)) : FuelChart::Points();
    };
}
} // namespace

ReportsPage::ReportsPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fuelchartpage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("Driving condition filter for charts "), this);
    filterLabel->setObjectName(QStringLiteral("listcombolbl"));
    listcombo = new QComboBox(this);
    listcombo->setObjectName(QStringLiteral("listcombo"));
    // The item order sets the index that the filter receives: 0 means all records.
    listcombo->addItems({QStringLiteral("All records (default)"), QStringLiteral("Urban (town)"),
                         QStringLiteral("Extra-urban (highway)"),
                         QStringLiteral("Combined (town and highway)")});
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(listcombo);
    filterRow->addStretch(1);
    layout->addLayout(filterRow);

    charts = new QTabWidget(this);
    charts->setObjectName(QStringLiteral("chartpages"));
    charts->addTab(chartArea("Chart1", charts), QStringLiteral("Average Fuel Consumption"));
    charts->addTab(chartArea("Chart2", charts), QStringLiteral("Fuel Cost per Distance Unit"));
    charts->addTab(chartArea("Chart3", charts), QStringLiteral("Fuel Price"));
    charts->addTab(chartArea("Chart4", charts), QStringLiteral("Distance per Quantity Unit"));
    // This frame is renamed from "Chart5", so the lookup by chart name below never reaches it. The
    // pie is added to it directly.
    TntTabSheet24 = chartArea("Chart5", charts);
    TntTabSheet24->setObjectName(QStringLiteral("TntTabSheet24"));
    charts->addTab(TntTabSheet24, QStringLiteral("Cost Distribution"));
    // A plain widget; its horizontal layout is set further down.
    TntTabSheet25 = new QWidget(charts);
    TntTabSheet25->setObjectName(QStringLiteral("TntTabSheet25"));
    charts->addTab(TntTabSheet25, QStringLiteral("Annual Cost"));

    // The flexible report puts its page here; the switches are made with the
    // page so that start-up and the settings dialog reach them before it.
    auto *flex = new QWidget(charts);
    flex->setObjectName(QStringLiteral("flexpage"));
    auto *flexLayout = new QVBoxLayout(flex);
    flexLayout->setContentsMargins(0, 0, 0, 0);
    labelchk = new QCheckBox(QStringLiteral("labels"), flex);
    labelchk->setObjectName(QStringLiteral("labelchk"));
    labelchk->setChecked(true);
    legendchk = new QCheckBox(QStringLiteral("legend"), flex);
    legendchk->setObjectName(QStringLiteral("legendchk"));
    legendchk->setChecked(true);
    dchk = new QCheckBox(QStringLiteral("3D"), flex);
    dchk->setObjectName(QStringLiteral("dchk"));
    // The switches exist but stay hidden until the flex report shows them.
    for (QCheckBox *b : {labelchk, legendchk, dchk})
        b->hide();
    charts->addTab(flex, QStringLiteral("Flex-Report (beta)"));
    layout->addWidget(charts, 1);

    Chart2 = new FuelChart(
        QStringLiteral("Chart2"), QStringLiteral("Series2"),
        QStringLiteral("Fuel Cost (fuel cost per 1 km or mile) - on this chart you can see how the "
                       "fuel cost, calculated at full fillups, changes"),
        kCostMarkDecimals, this);
    Chart4 =
        new FuelChart(QStringLiteral("Chart4"), QStringLiteral("Series4"),
                      QStringLiteral("Distance driven from 1 litre or gal - on this chart you "
                                     "can see how the distance, using 1 litre or gal, changes"),
                      kDistanceMarkDecimals, this);
    Chart1 = new FuelChart(QStringLiteral("Chart1"), QStringLiteral("Series1"),
                           QStringLiteral("Average Fuel Consumption (litre / 100 km or MPG) - on "
                                          "this chart you can see how the fuel consumption, "
                                          "calculated at full fillups, changes"),
                           kConsumptionMarkDecimals, this);
    // Only Chart1 and Chart3 get a line width and a marker. Chart2 and Chart4 keep FuelChart's
    // defaults.
    Chart1->setLine(2, FuelChart::Marker::Rectangle);
    Chart3 = new FuelChart(QStringLiteral("Chart3"), QStringLiteral("Series3"),
                           QStringLiteral("Fuel Price per One Unit (e.g.:  EUR / litre ) - on this "
                                          "chart you can see how the fuel price changes during "
                                          "the days, weeks and years"),
                           kPriceMarkDecimals, this);
    Chart3->setLine(2, FuelChart::Marker::Circle);
    for (FuelChart *c : {Chart1, Chart2, Chart3, Chart4})
        charts->findChild<QWidget *>(c->chart()->objectName())->layout()->addWidget(c);

    // The pie: slices in automatic colours named by the legend, no axes.
    Chart5 = new NumberChartView(TntTabSheet24);
    Chart5->setObjectName(QStringLiteral("Chart5view"));
    Chart5->setRenderHint(QPainter::Antialiasing);
    Chart5->chart()->setObjectName(QStringLiteral("Chart5"));
    Chart5->chart()->setTitle(QLatin1String(kCostTitle));
    Series5 = new QPieSeries;
    Series5->setObjectName(QStringLiteral("Series5"));
    Chart5->chart()->addSeries(Series5);
    Chart5->chart()->legend()->setAlignment(Qt::AlignRight);
    TntTabSheet24->layout()->addWidget(Chart5);
    belowZero = new QLabel(TntTabSheet24);
    belowZero->setObjectName(QStringLiteral("piebelowzero"));
    belowZero->hide();
    TntTabSheet24->layout()->addWidget(belowZero);
    // On a change of formats, the negative totals are written again in the new number form. The
    // pie slices stay as they are.
    Chart5->setRelabel([this] { showBelowZero(); });

    // The annual cost: the included modules and "Prepare Graph" on the left,
    // the bars beside them.
    auto *annual = new QHBoxLayout(TntTabSheet25);
    annual->setContentsMargins(0, 0, 0, 0);
    auto *included = new QGroupBox(QStringLiteral("Included modules"), TntTabSheet25);
    included->setObjectName(QStringLiteral("includedmodules"));
    auto *includedLayout = new QVBoxLayout(included);
    // Every module box starts ticked, so the first graph includes all four modules.
    auto box = [&](QCheckBox *&b, const char *name, const char *caption) {
        b = new QCheckBox(QLatin1String(caption), included);
        b->setObjectName(QLatin1String(name));
        b->setChecked(true);
        includedLayout->addWidget(b);
    };
    box(im1, "im1", "Fuel");
    box(im2, "im2", "Maintenance");
    box(im3, "im3", "Payment");
    box(im4, "im4", "Parts");
    TntButton1 = new QPushButton(QStringLiteral("Prepare Graph"), included);
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    includedLayout->addWidget(TntButton1);
    includedLayout->addStretch(1);
    annual->addWidget(included, 0, Qt::AlignTop);
    QWidget *chart6Area = chartArea("Chart6", TntTabSheet25);
    annual->addWidget(chart6Area, 1);
    Chart6 = new NumberChartView(chart6Area);
    Chart6->setObjectName(QStringLiteral("Chart6view"));
    Chart6->setRenderHint(QPainter::Antialiasing);
    QChart *bars = Chart6->chart();
    bars->setObjectName(QStringLiteral("Chart6"));
    bars->setTitle(QLatin1String(kCostTitle));
    PieSeries1 = new QStackedBarSeries;
    PieSeries1->setObjectName(QStringLiteral("PieSeries1"));
    bars->addSeries(PieSeries1);
    yearAxis_ = new QBarCategoryAxis;
    costAxis_ = new QCategoryAxis;
    bars->addAxis(yearAxis_, Qt::AlignBottom);
    bars->addAxis(costAxis_, Qt::AlignLeft);
    PieSeries1->attachAxis(yearAxis_);
    PieSeries1->attachAxis(costAxis_);
    // The legend is hidden because the years already stand under their bars.
    bars->legend()->hide(); // the years stand under their bars
    // Relabelling reuses the last scale that setAnnualCost computed, so the marks keep their
    // values and only their texts change.
    Chart6->setRelabel([this] { showScale(costAxis_, costScale_); });
    chart6Area->layout()->addWidget(Chart6);
}

void ReportsPage::setFuelCharts(const std::function<SharedFuelChartPoints()> &source) {
    // Only Chart2 and Chart4 read from the shared source. Chart1 and Chart3 are filled by
    // setFuelLines.
    Chart2->setSource(lineOf(source, &FuelChartPoints::costPerDistance));
    Chart4->setSource(lineOf(source, &FuelChartPoints::distancePerQuantity));
}

void ReportsPage::clearFuelCharts() {
    Chart2->clear();
    Chart4->clear();
}

void ReportsPage::setFuelChartLabels(bool on) {
    for (FuelChart *c : {Chart1, Chart2, Chart3, Chart4})
        c->setValueLabels(on);
}

void ReportsPage::setFuelLines(FuelLinePoints lines) {
    Chart1->setPoints(std::move(lines.series1));
    Chart3->setPoints(std::move(lines.series3));
}

void ReportsPage::setPie(const std::vector<PieSlice> &slices) {
    // Slices are made first and swapped in with one clear and one append.
    QList<QPieSlice *> made;
    made.reserve(qsizetype(slices.size()));
    belowZero_.clear();
    for (const PieSlice &s : slices) {
        // The pie would draw a refund's total as its size, a share of the costs.
        if (s.value < 0) {
            belowZero_.push_back(s);
            continue;
        }
        auto *slice = new QPieSlice(s.label, s.value);
        // The colour index counts only the slices actually drawn. For totals −5, 10, 20, the
        // slices take colours 0 and 1.
        slice->setColor(autoColour(made.size()));
        made << slice;
    }
    // Clearing removes and deletes the old slices before the new ones are added.
    Series5->clear();
    Series5->append(made);
    showBelowZero();
}

void ReportsPage::showBelowZero() {
    // The texts are built from belowZero_ with chartNumber at each call, so they follow the
    // formats in force.
    QStringList totals;
    for (const PieSlice &s : belowZero_)
        totals << s.label + u' ' + chartNumber(s.value);
    belowZero->setText(QStringLiteral("Below zero, not in the pie: ") +
                       totals.join(QStringLiteral(", ")));
    // The label is hidden when no total is below zero.
    belowZero->setVisible(!totals.isEmpty());
}

void ReportsPage::setAnnualCost(const std::vector<YearCost> &years) {
    // One set per year, holding its total in its own year's place only: each
    // bar gets its colour and its gradient.
    const qsizetype n = qsizetype(years.size());
    QStringList labels;
    QList<QBarSet *> sets;
    double low = 0, high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const YearCost &y = years[size_t(i)];
        // The total is drawn as the list holds it, in the general form.
        const double total = formatSettings().parseNumber(y.total).value_or(0);
        labels << y.year;
        auto *set = new QBarSet(y.year);
        // Example: years 2021 = 500 and 2022 = −100 give sets [500, 0] and [0, −100]. In the
        // stacked series, each column then shows only its own year's value.
        QList<qreal> values(n, 0.0);
        values[i] = total;
        set->append(values);
        const QColor colour = autoColour(i);
        // In bounding-box mode the gradient runs across each bar's own width, lighter on the left
        // and darker on the right.
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, colour.lighter(140));
        gradient.setColorAt(1, colour.darker(130));
        set->setBrush(gradient);
        set->setPen(QPen(colour.darker(150)));
        sets << set;
        low = std::min(low, total);
        high = std::max(high, total);
    }
    // The old sets are cleared before the categories change, so no set is left holding values for
    // years that are gone.
    PieSeries1->clear();
    yearAxis_->setCategories(labels);
    PieSeries1->append(sets);
    // From the lowest total to the highest, zero among them: a year whose
    // refunds outweigh its costs stands below the zero line.
    if (low == 0 && high == 0)
        high = 1;
    // The 10% margin keeps the highest and lowest bars off the axis ends. For −100 and 500, the
    // scale runs from −110 to 550 in 4 steps.
    costScale_ = scaleInSteps(low * 1.1, high * 1.1, 4);
    // The axis labels are written now as well as on each change of formats.
    showScale(costAxis_, costScale_);
}

std::vector<Module> ReportsPage::includedModules() const {
    std::vector<Module> ticked;
    // The modules come out in box order: Fuel, Maintenance, Payments, Parts.
    const std::pair<QCheckBox *, Module> boxes[] = {{im1, Module::Fuel},
                                                    {im2, Module::Maintenance},
                                                    {im3, Module::Payments},
                                                    {im4, Module::Parts}};
    for (const auto &[b, m] : boxes)
        if (b->isChecked())
            ticked.push_back(m);
    return ticked;
}

void ReportsPage::clearCharts() {
    clearFuelCharts();
    Chart1->clear();
    Chart3->clear();
    // The empty pie hides the below-zero label. The empty annual chart leaves a scale from 0 to
    // 1.1.
    setPie({});
    setAnnualCost({});
}
