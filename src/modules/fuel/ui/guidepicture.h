#pragma once
// The two guide pictures beside the fuel module, drawn at their fixed sizes.
#include <QDialog>
#include <QPixmap>

QPixmap consumptionGuidePicture(); // 722 x 449: how to calculate fuel consumption
QPixmap accuracyGuidePicture();    // 641 x 669: checking the odometer's accuracy

// A window that shows one guide picture and nothing else.
class GuideWindow : public QDialog {
    Q_OBJECT
public:
    GuideWindow(const char *name, const char *title, const QPixmap &picture,
                QWidget *parent = nullptr);
};
