#pragma once
// The "Vehicle data" page: the twenty-five fixed fields of the vehicle on six
// tabs with their own save button, and the user-defined feature/value grid.
#include <QWidget>
#include <array>

class GridModel;
class VehicleCommands;
class VehicleFiles;
class GridView;
class QLineEdit;
class QMenu;
class QToolButton;

class VehicleDataPage : public QWidget {
    Q_OBJECT
public:
    explicit VehicleDataPage(GridModel *model, QWidget *parent = nullptr);

    // The open vehicle's files, and its Save for the automatic save after a
    // delete.
    void attach(VehicleFiles *files, VehicleCommands &commands);

    // Fills the twenty-five fields from the vehicle-data file, or empties
    // them; what was typed and not saved is dropped. Throws FqException for
    // a file that cannot be read (the fields are then empty).
    void LoadVehicleData();
    void TntSpeedButton7Click(); // "Save Vehicle Data"
    void Delete1Click();         // deletes the selected user-defined row

    std::array<QLineEdit *, 25> vd{}; // vd1 .. vd25
    QToolButton *TntSpeedButton7;     // "Save Vehicle Data"
    GridView *NextGrid6;
    QMenu *vehicledatapopup;

private:
    std::array<QString, 25> fields() const;
    VehicleFiles *files_ = nullptr;
    VehicleCommands *commands_ = nullptr;
};
