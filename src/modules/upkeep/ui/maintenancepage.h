#pragma once
// The "Maintenance" page: the maintenance tasks of the open vehicle.
#include "grid/ui/modulepage.h"

class MaintenancePage : public ModulePage {
    Q_OBJECT
public:
    explicit MaintenancePage(GridModel *model, QWidget *parent = nullptr);
};
