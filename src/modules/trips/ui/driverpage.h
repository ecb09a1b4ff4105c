#pragma once
// The "Drivers" page: the shared driver database.
#include "grid/ui/modulepage.h"

class DriverPage : public ModulePage {
    Q_OBJECT
public:
    explicit DriverPage(GridModel *model, QWidget *parent = nullptr);
};
