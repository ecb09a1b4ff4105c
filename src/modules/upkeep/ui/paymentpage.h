#pragma once
// The "Payment" page: the other payments of the open vehicle.
#include "grid/ui/modulepage.h"

class PaymentPage : public ModulePage {
    Q_OBJECT
public:
    explicit PaymentPage(GridModel *model, QWidget *parent = nullptr);
};
