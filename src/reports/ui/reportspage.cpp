#include "reports/ui/reportspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "reports/ui/fuelchart.h"

namespace {
// Decimals of the value marks: a cost per kilometre or mile lies around a
// tenth of a currency unit, where three decimals tell the points apart; a
// distance per litre or gallon is a two-digit figure.
constexpr int kCostMarkDecimals = 3;
constexpr int kDistanceMarkDecimals = 2;
// A chart's place on its tab; the chart itself is put in by the reports.
QWidget *chartArea(const char *name, QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setLayout(new QVBoxLayout);
    return frame;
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
    listcombo->addItems({QStringLiteral("All records (default)"), QStringLiteral("Urban (town)"),
                         QStringLiteral("Extra-urban (highway)"),
                         QStringLiteral("Combined (town and highway)")});
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(listcombo);
    filterRow->addStretch(1);
    layout->addLayout(filterRow);

    charts = new QTabWidget(this);
    charts->setObjectName(QStringLiteral("chartpages"));
    charts->addTab(chartArea("Chart1", charts), QStringLiteral("Fuel Consumption"));
    charts->addTab(chartArea("Chart2", charts), QStringLiteral("Fuel Cost per Distance Unit"));
    charts->addTab(chartArea("Chart3", charts), QStringLiteral("Fuel Unit Price"));
    charts->addTab(chartArea("Chart4", charts), QStringLiteral("Distance per Quantity Unit"));
    charts->addTab(chartArea("Chart5", charts), QStringLiteral("Cost Distribution"));
    charts->addTab(chartArea("Chart6", charts), QStringLiteral("Annual Cost"));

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
    charts->findChild<QWidget *>(QStringLiteral("Chart2"))->layout()->addWidget(Chart2);
    charts->findChild<QWidget *>(QStringLiteral("Chart4"))->layout()->addWidget(Chart4);
}

void ReportsPage::setFuelCharts(const SharedFuelChartPoints &points) {
    if (!points) {
        clearFuelCharts();
        return;
    }
    Chart2->setPoints(FuelChart::Points(points, &points->costPerDistance));
    Chart4->setPoints(FuelChart::Points(points, &points->distancePerQuantity));
}

void ReportsPage::clearFuelCharts() {
    Chart2->clear();
    Chart4->clear();
}

void ReportsPage::setFuelChartLabels(bool on) {
    Chart2->setValueLabels(on);
    Chart4->setValueLabels(on);
}
