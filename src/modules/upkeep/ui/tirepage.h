#pragma once
// The "Tire" page: the tyre history of the open vehicle.
#include "grid/ui/modulepage.h"

class TirePage : public ModulePage {
    Q_OBJECT
public:
    explicit TirePage(GridModel *model, QWidget *parent = nullptr);
};
