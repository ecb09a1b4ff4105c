#pragma once
// The splash window shown while the program starts.
#include <QWidget>

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    TSplashScreen();

protected:
    void paintEvent(QPaintEvent *event) override;
};
