#include "reports/ui/calendarpage.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "grid/ui/gridview.h"

namespace {
// The month calendar asks for the width of its day names (the locale's short
// ones, "Mo." under Swiss German) plus their margins, but not for the grid
// line of each column nor the fraction of a pixel a name's width rounds
// off: the widest name was cut to "…". Each column gets that room as well.
class DayCalendar : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;
    QSize minimumSizeHint() const override {
        QSize s = QCalendarWidget::minimumSizeHint();
        const int columns = verticalHeaderFormat() == NoVerticalHeader ? 7 : 8;
        s.rwidth() += columns * ((isGridVisible() ? 1 : 0) + 1);
        return s;
    }
};
} // namespace

CalendarPage::CalendarPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("calendarpage"), model, QStringLiteral("NextGrid13"),
                 QStringLiteral("calendarpopup"), parent) {
    calendar = new DayCalendar(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *row = new QHBoxLayout;
    pageLayout()->removeWidget(gridView());
    row->addWidget(calendar, 0, Qt::AlignTop);
    row->addWidget(gridView(), 1);
    pageLayout()->addLayout(row, 1);
    // The module and the day of an entry are short words that must be read
    // whole ("MAINTENANCE-(REMINDER)" in any font): their columns widen to
    // them as the list fills. A longer action shows whole as its tooltip.
    QTableView *table = gridView()->table();
    auto widen = [table] {
        for (int c : {0, 1}) {
            if (c >= table->model()->columnCount() || table->isColumnHidden(c))
                continue;
            const int wanted = static_cast<QAbstractItemView *>(table)->sizeHintForColumn(c);
            if (wanted > table->columnWidth(c))
                table->setColumnWidth(c, wanted);
        }
    };
    connect(table->model(), &QAbstractItemModel::rowsInserted, this, widen);
    connect(table->model(), &QAbstractItemModel::modelReset, this, widen);
    addSubmenu(QStringLiteral("PrintOptions7"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print9"));
}

void CalendarPage::showEvent(QShowEvent *event) {
    emit aboutToShow();
    ModulePage::showEvent(event);
}
