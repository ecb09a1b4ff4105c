#pragma once
// The "Reports" page: the fuel and cost charts, their driving-condition
// filter and the flexible report with its chart switches.
#include <QWidget>

#include "modules/fuel/fuelfigures.h"

class FuelChart;
class QCheckBox;
class QComboBox;
class QTabWidget;

class ReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportsPage(QWidget *parent = nullptr);

    // The two fuel charts the refuellings' averages fill.
    void setFuelCharts(const SharedFuelChartPoints &points);
    void clearFuelCharts();
    // The value marks of the fuel charts.
    void setFuelChartLabels(bool on);

    FuelChart *Chart2; // fuel cost per distance unit
    FuelChart *Chart4; // distance per quantity unit

    QTabWidget *charts;
    QComboBox *listcombo;
    QCheckBox *labelchk;
    QCheckBox *legendchk;
    QCheckBox *dchk;
};
