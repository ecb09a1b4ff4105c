#pragma once
// The "Reports" page: the fuel and cost charts, their driving-condition
// filter and the flexible report with its chart switches.
#include <QWidget>

#include <functional>
#include <vector>

#include "modules/fuel/fuelfigures.h"
#include "reports/chartscale.h"
#include "reports/reportcharts.h"

class FuelChart;
class NumberChartView;
class QBarCategoryAxis;
class QCategoryAxis;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPieSeries;
class QPushButton;
class QStackedBarSeries;
class QTabWidget;

class ReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportsPage(QWidget *parent = nullptr);

    // The two fuel charts the refuellings' averages fill, from `source` when
    // they are in sight (see FuelChart::setSource); null points clear them.
    void setFuelCharts(const std::function<SharedFuelChartPoints()> &source);
    void clearFuelCharts();
    // The value marks of the fuel charts.
    void setFuelChartLabels(bool on);

    // The consumption and price lines MakeChart found.
    void setFuelLines(FuelLinePoints lines);
    // A slice per total above zero; a total below zero takes no share of the
    // costs and is said under the pie instead.
    void setPie(const std::vector<PieSlice> &slices);
    // The annual cost bars, one per year in the order given.
    void setAnnualCost(const std::vector<YearCost> &years);
    // The modules whose boxes on the annual cost tab are ticked.
    std::vector<Module> includedModules() const;
    // Every chart empty, as when no vehicle is open.
    void clearCharts();

    FuelChart *Chart1;  // average consumption
    FuelChart *Chart2;  // fuel cost per distance unit
    FuelChart *Chart3;  // fuel price
    FuelChart *Chart4;  // distance per quantity unit
    NumberChartView *Chart5; // cost distribution
    QPieSeries *Series5;
    QLabel *belowZero;       // the totals below zero, under the pie
    NumberChartView *Chart6; // annual cost
    QStackedBarSeries *PieSeries1;
    QWidget *TntTabSheet24; // the pie's tab
    QWidget *TntTabSheet25; // the annual cost tab
    QCheckBox *im1, *im2, *im3, *im4;
    QPushButton *TntButton1; // "Prepare Graph"

    QTabWidget *charts;
    QComboBox *listcombo;
    QCheckBox *labelchk;
    QCheckBox *legendchk;
    QCheckBox *dchk;

private:
    void showBelowZero();

    std::vector<PieSlice> belowZero_;
    QBarCategoryAxis *yearAxis_;
    QCategoryAxis *costAxis_; // labelled by the program
    ChartScale costScale_;
};
