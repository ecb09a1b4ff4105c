#pragma once
// The "Trip" page: the journeys of the open vehicle.
#include "grid/ui/modulepage.h"

class TripPage : public ModulePage {
    Q_OBJECT
public:
    explicit TripPage(GridModel *model, QWidget *parent = nullptr);
};
