#pragma once
// "How to calculate fuel consumption": the guide picture of the fuel page's
// "Guide: how to calculate" link.
#include "modules/calculators/ui/guidepicture.h"

class Tcalcfrm : public GuideWindow {
    Q_OBJECT
public:
    explicit Tcalcfrm(QWidget *parent = nullptr)
        : GuideWindow("calcfrm", "How to calculate fuel consumption", ConsumptionGuideSize,
                      consumptionGuidePicture, parent) {}
};
