#pragma once
// The comparison window ("All Vehicle Summary Form"): the table of every
// saved vehicle, read again from "alldata.dat" at every showing, its rows
// coloured by their due dates and odometers, with the commands of its popup
// menu: save the column layout, mark the selected vehicle inactive or active
// again, delete its row, export the table.
#include <QDialog>
#include <functional>

#include "grid/ui/gridview.h"
#include "reports/comparison.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class Workspace;
struct ModuleContext;

class Tsumfrm : public QDialog {
    Q_OBJECT
public:
    // `disabledbtn` is the main window's warning for an inactive vehicle.
    Tsumfrm(Workspace &workspace, QToolButton *disabledbtn, QWidget *parent = nullptr);

    // The main window's Comparison command: shows the window modally.
    void sumbtnClick();

    // Handlers.
    void FormShow();
    void TntMenuItem8Click();
    void ChangeActivityoftheSelectedVehicle1Click();
    void DeleteRow1Click();
    void Export1Click();
    void NextGrid1CellFormating(int row, int col, CellFormat &format);

    VehicleComparison comparison;
    QLabel *headerpanel;
    GridView *NextGrid1;
    QMenu *allcarpopup;
    QAction *TntMenuItem8, *ChangeActivityoftheSelectedVehicle1, *DeleteRow1, *Export1;

    int selectedRow() const; // -1 when none

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handle(const char *handler, const std::function<void()> &body);

    Workspace &ws_;
    QToolButton *disabledbtn_;
};

// Makes the window, registers the body of `StatSaving`, and wires the main
// window's Comparison button and "Extra's" > "Comparison" to the window.
Tsumfrm *setUpComparisonWindow(const ModuleContext &ctx);
