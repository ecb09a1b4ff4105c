#pragma once
// The "Drivers" page: the shared driver database.
#include "app/ui/modulepage.h"

class DriverPage : public ModulePage {
    Q_OBJECT
public:
    explicit DriverPage(GridModel *model, QWidget *parent = nullptr);
};
