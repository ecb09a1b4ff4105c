#include "reports/ui/calendarpage.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "grid/ui/gridview.h"

CalendarPage::CalendarPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("calendarpage"), model, QStringLiteral("NextGrid13"),
                 QStringLiteral("calendarpopup"), parent) {
    calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *row = new QHBoxLayout;
    pageLayout()->removeWidget(gridView());
    row->addWidget(calendar, 0, Qt::AlignTop);
    row->addWidget(gridView(), 1);
    pageLayout()->addLayout(row, 1);
    addSubmenu(QStringLiteral("PrintOptions7"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print9"));
}

void CalendarPage::showEvent(QShowEvent *event) {
    emit aboutToShow();
    ModulePage::showEvent(event);
}
