/*
 * Marks the watch stale on each paint of the table's viewport and on each model signal that
 * changes, inserts, removes, resets or reorders rows. The watch is parented to the view, so it
 * lives exactly as long as the view.
 */
#include "modules/records/ui/repaintwatch.h"

#include <QEvent>
#include <QTableView>

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

RepaintWatch::RepaintWatch(GridView *view) : QObject(view) {
    view->table()->viewport()->installEventFilter(this);
    GridModel *m = view->model();
    auto stale = [this] { markStale(); };
    connect(m, &GridModel::changed, this, stale);
    connect(m, &QAbstractItemModel::rowsInserted, this, stale);
    connect(m, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(m, &QAbstractItemModel::modelReset, this, stale);
    connect(m, &QAbstractItemModel::layoutChanged, this, stale);
}

bool RepaintWatch::eventFilter(QObject *watched, QEvent *event) {
    // The paint is not consumed: the base filter returns false, so the table still draws.
    if (event->type() == QEvent::Paint)
        markStale();
    return QObject::eventFilter(watched, event);
}
