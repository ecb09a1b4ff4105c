#pragma once
// The "Parts" page: the spare parts bought for the open vehicle.
#include "grid/ui/modulepage.h"

class PartPage : public ModulePage {
    Q_OBJECT
public:
    explicit PartPage(GridModel *model, QWidget *parent = nullptr);
};
