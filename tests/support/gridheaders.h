#pragma once
// What a user reads in a grid's column headers. For the widget tests only.
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

// The headers of the shown columns that the header would cut off,
// counted as if each were the sorted one, its sort mark beside the text.
inline QStringList cutOffHeaders(const GridView &view) {
    const QHeaderView *h = view.table()->horizontalHeader();
    QStringList cut;
    for (int c = 0; c < view.model()->columns(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.state |= QStyle::State_Horizontal;
        opt.orientation = Qt::Horizontal;
        opt.section = c;
        opt.rect = QRect(0, 0, h->sectionSize(c), h->height());
        opt.text = view.model()->column(c).header;
        opt.sortIndicator =
            h->isSortIndicatorShown() ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
        const QRect label = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        // Elided or clipped, the end of the text is lost either way.
        if (opt.fontMetrics.horizontalAdvance(opt.text) > label.width())
            cut << opt.text;
    }
    return cut;
}
