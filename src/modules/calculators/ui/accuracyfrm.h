#pragma once
// "Calculation Accuracy": the guide picture of the fuel page's "Odometer
// accuracy setting" link.
#include "modules/calculators/ui/guidepicture.h"

class Taccuracyfrm : public GuideWindow {
    Q_OBJECT
public:
    explicit Taccuracyfrm(QWidget *parent = nullptr)
        : GuideWindow("accuracyfrm", "Calculation Accuracy", AccuracyGuideSize,
                      accuracyGuidePicture, parent) {}
};
