#pragma once
// The "Event Log" page: the logged events of the open vehicle.
#include "grid/ui/modulepage.h"

class EventPage : public ModulePage {
    Q_OBJECT
public:
    explicit EventPage(GridModel *model, QWidget *parent = nullptr);
};
