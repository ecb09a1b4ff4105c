#pragma once
// The "Reports" page: the fuel and cost charts, their driving-condition
// filter and the flexible report with its chart switches.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QTabWidget;

class ReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportsPage(QWidget *parent = nullptr);

    QTabWidget *charts;
    QComboBox *listcombo;
    QCheckBox *labelchk;
    QCheckBox *legendchk;
    QCheckBox *dchk;
};
