#pragma once
// The "Fuel" page: the refuellings of the open vehicle and their commands.
#include "grid/ui/modulepage.h"

class FuelPage : public ModulePage {
    Q_OBJECT
public:
    explicit FuelPage(GridModel *model, QWidget *parent = nullptr);
};
