#pragma once
// The "Vehicle data" page: the twenty-five fixed fields of the vehicle on six
// tabs with their own save button, and the user-defined feature/value grid.
#include <QWidget>
#include <array>

class GridModel;
class GridView;
class QLineEdit;
class QMenu;
class QToolButton;

class VehicleDataPage : public QWidget {
    Q_OBJECT
public:
    explicit VehicleDataPage(GridModel *model, QWidget *parent = nullptr);

    std::array<QLineEdit *, 25> vd{}; // vd1 .. vd25
    QToolButton *TntSpeedButton7;     // "Save Vehicle Data"
    GridView *NextGrid6;
    QMenu *vehicledatapopup;
};
