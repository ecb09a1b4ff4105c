#pragma once
// The two guide pictures beside the fuel module, drawn at their fixed sizes.
#include <QDialog>
#include <QPixmap>

class QLabel;

inline constexpr QSize ConsumptionGuideSize{722, 449};
inline constexpr QSize AccuracyGuideSize{641, 669};
QPixmap consumptionGuidePicture(); // how to calculate fuel consumption
QPixmap accuracyGuidePicture();    // checking the odometer's accuracy

// The steps of collecting the data for a consumption figure.
extern const char *const ConsumptionSteps[6];

// A window that shows one guide picture and nothing else. The picture is
// painted when the window is first shown, not when the program starts.
class GuideWindow : public QDialog {
    Q_OBJECT
public:
    GuideWindow(const char *name, const char *title, QSize size, QPixmap (*paint)(),
                QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *image_;
    QPixmap (*paint_)();
};
