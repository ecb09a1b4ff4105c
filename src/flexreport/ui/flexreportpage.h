#pragma once
// The "Flex-Report (beta)" page: the parameter panel, the data grid, the
// grouped grid and the chart with its switches, and the handlers that run
// the report and keep its settings files.
#include <QWidget>
#include <memory>

#include "flexreport/flexpanel.h"

class FlexChart;
class FlexComboBox;
class GridModel;
class GridView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class Workspace;

class FlexReportPage : public QWidget {
    Q_OBJECT
public:
    // The three switches are moved into the chart's foot bar.
    FlexReportPage(Workspace &workspace, QCheckBox *labelchk, QCheckBox *legendchk,
                   QCheckBox *dchk, QWidget *parent = nullptr);
    ~FlexReportPage() override;

    FlexPanelState panelState() const;

    // The printer the chart goes to; the application's printer unless one is set.
    void setPrinter(QPrinter *printer) { printer_ = printer; }

    GridModel &NextGrid15() { return *data_; }
    GridModel &NextGrid16() { return *grouped_; }
    FlexChart *chart() const { return flexreport; }

    // Handlers.
    void replistChange();
    void x0Change();
    void y0Change();
    void xcritChange();
    void ycritChange();
    void flexreportbtnClick();
    void openflexbtnClick();
    void saveflexbtnClick();
    void saveasflexbtnClick();
    void labelchkClick();
    void legendchkClick();
    void dchkClick();
    void printbtnClick();
    void savechartbtnClick();

    QTabWidget *tabs;
    FlexComboBox *replist, *x0, *x1, *x2, *xcrit, *y0, *y1, *y2, *ycrit, *groupinglist;
    QRadioButton *stringtp, *numbertp, *datetp, *xorder, *yorder, *descorder, *ascorder;
    QButtonGroup *chartlist;
    QLabel *repname;
    QToolButton *openflexbtn, *saveflexbtn, *saveasflexbtn, *printbtn, *savechartbtn;
    QPushButton *flexreportbtn;
    FlexChart *flexreport;
    QCheckBox *labelchk, *legendchk, *dchk;

private:
    void fillOperands(FlexComboBox *column, FlexComboBox *first, FlexComboBox *second);
    const GridModel *sourceGrid() const;
    void restore(const FlexPanelState &p);
    void writePanel(const QString &path);

    Workspace &workspace_;
    std::unique_ptr<GridModel> data_, grouped_;
    QPrinter *printer_ = nullptr;
};
