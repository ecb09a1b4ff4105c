#pragma once
// The fuel page's commands and grid events, the refuelling dialog, and the
// bodies of the fuel recompute steps (footers, averages, the same-day count).
// One object per main window, found there by its class.
#include <QObject>
#include <QPointer>
#include <optional>

#include "modules/fuel/fuelfigures.h"
#include "modules/fuel/fuelrecord.h"

class FuelPage;
class GridModel;
class QAction;
class RepaintWatch;
class Tfuelfrm;
class VehicleCommands;
class Workspace;
struct ModuleContext;

class FuelCommands : public QObject {
    Q_OBJECT
public:
    explicit FuelCommands(const ModuleContext &ctx);
    ~FuelCommands() override;

    Tfuelfrm *dialog() const { return dialog_; }

    // Fills the dialog, shows it and returns its `changed` (OK pressed): the
    // one way in for add, edit and imports. `edit` rewrites the selected row.
    bool showFuelDialog(const FuelEntry &entry, bool edit);
    // What follows a dialog opened for an import: the whole recompute chain,
    // then the automatic save after OK; after a cancel with AutoSave on, the
    // vehicle's changed mark goes back to `changedBefore`.
    void afterImportDialog(bool dialogChanged, bool changedBefore);

    // The charts' driving-condition filter (item index) the averages use.
    void setChartFilter(int index) { chartFilter_ = index; }
    // The points of the two fuel charts; see fuelChartPoints.
    SharedFuelChartPoints chartPoints() { return fuelChartPoints(grid_, chartFilter_); }

    // Commands and grid events of the fuel page.
    void addfuelbtnClick();
    void editfuelbtnClick();
    void deletefuelbtnClick();
    void NextGrid1CellClick(int row);
    void NextGrid1DblClick(int row, int col);
    void NextGrid1EditExit();
    void fuelgridpopupPopup();
    void attachbtnClick();
    void OpenFile1Click();
    void SetFirstFuelDitanceAlwaysZero1Click(bool checked);

    // Step bodies.
    void footerupdate();
    void calcmean();
    void countSameDay();

signals:
    // Each run of the averages, also one that fails: the charts' points
    // (chartPoints) may have changed.
    void fuelChartsChanged();

private:
    void run(const char *handler, const std::function<void()> &body);
    void afterDialog(bool dialogChanged, bool changedBefore);
    int selectedRow() const;
    // The row's attachment names an existing file under the network folder.
    bool attachmentExists(int row) const;
    void openAttachment();
    void setRecordButtons(bool on);

    Workspace &ws_;
    VehicleCommands &commands_;
    GridModel &grid_;
    QPointer<FuelPage> page_;
    QPointer<QAction> realtimecheck_;
    Tfuelfrm *dialog_;
    int chartFilter_ = 0;
    // The real-time check's figures for the current repaint.
    RepaintWatch *paintWatch_ = nullptr;
    double paintOffset_ = 1.0; // OdometerOffset
    bool paintFirstZero_ = true; // SetFirstFuelDistanceZero
    int checkedRow_ = -1;
    FuelCheck rowCheck_ = FuelCheck::Fine;
};

// Wires the fuel page; the commands live as long as the window.
FuelCommands *setUpFuelCommands(const ModuleContext &ctx);
