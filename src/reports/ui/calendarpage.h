#pragma once
// The "Calendar" page: a month calendar and the list of what happened or
// falls due on the picked day.
#include "grid/ui/modulepage.h"

class QCalendarWidget;

class CalendarPage : public ModulePage {
    Q_OBJECT
public:
    explicit CalendarPage(GridModel *model, QWidget *parent = nullptr);
    QCalendarWidget *calendar;

signals:
    // The page comes into sight; a list built now shows at once.
    void aboutToShow();

protected:
    void showEvent(QShowEvent *event) override;
};
