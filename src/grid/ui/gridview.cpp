/*
 * Shows a GridModel as a table with an optional row of input boxes above it and a footer strip
 * below it. GridTable paints over the table and moves dragged rows, and GridDelegate colours
 * cells, draws centred check boxes, opens pick-list combos and shows tooltips for cut-off text.
 * Both strips place their parts under the table's columns by mapping the horizontal header's
 * section positions into their own coordinates, and they follow every resize, move or scroll of a
 * section. Layout runs both ways: applyLayout copies widths, visibility and positions from the
 * model's columns into the header, and the header's resize and move signals write them back;
 * applying_ keeps the copy from echoing. Hidden rows are mirrored from the model into the table by
 * syncHiddenRows.
 */
#include "grid/ui/gridview.h"

#include "base/formatsettings.h"
#include "base/handlertrace.h"
#include "grid/gridmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

// The table itself: paints the empty-grid text, reports the end of an
// in-place edit once the editor has handed its value to the model, and moves
// a row dragged with the left mouse button when the view allows it.
class GridTable : public QTableView {
public:
    explicit GridTable(GridView *view) : QTableView(view), view_(view) {}

protected:
    // The index is kept only when an editor really opened, so closeEditor reports a cell only for
    // a real edit. It is held as a persistent index so that it stays valid across the row changes
    // the model reports while the editor is open.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override {
        const bool opened = QTableView::edit(index, trigger, event);
        if (opened && state() == EditingState)
            editing_ = index;
        return opened;
    }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The remembered cell is taken and cleared before the base close, so a close without a new
        // edit reports nothing. editEnded is emitted only after the base class has closed the
        // editor.
        const QPersistentModelIndex ended = editing_;
        editing_ = QPersistentModelIndex();
        QTableView::closeEditor(editor, hint);
        if (ended.isValid())
            emit view_->editEnded(ended.row(), ended.column());
    }

    void paintEvent(QPaintEvent *event) override {
        // The base class paints the cells first; the drop line and the empty-grid text are drawn
        // on top of them.
        QTableView::paintEvent(event);
        QPainter p(viewport());
        if (dragging_) {
            // Where the row will land: a line above the row under the mouse.
            const int to = dropRow();
            const QRect r = visualRect(model()->index(to, 0));
            // Rows between the two shift by one, so a row dragged downward lands below the target:
            // moving row 2 to row 5 draws the line under row 5, and moving row 5 to row 2 draws it
            // above row 2.
            const int y = to > dragFrom_ ? r.bottom() : r.top();
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.drawLine(0, y, viewport()->width(), y);
        }
        const GridModel *m = view_->model();
        // The empty text shows both when the grid has no rows and when every row is hidden, and
        // never when the text is empty.
        if (view_->emptyText().isEmpty() || (m->rows() > 0 && m->visibleRowCount() > 0))
            return;
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                   view_->emptyText());
    }

    void mousePressEvent(QMouseEvent *event) override {
        // Every press resets the drag. Only a left press with row dragging on records the pressed
        // row, and rowAt gives -1 below the last row, which never starts a drag. The base class
        // still gets the press, so selection works as usual.
        dragFrom_ = -1;
        if (view_->rowDragging() && event->button() == Qt::LeftButton) {
            dragFrom_ = rowAt(event->position().toPoint().y());
            pressPos_ = event->position().toPoint();
        }
        QTableView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override {
        // A drag starts only after the mouse has travelled the platform's start-drag distance
        // (Manhattan length) from the press, and never while an editor is open. From then on the
        // base move handling is skipped, so the selection does not follow the mouse; only the
        // viewport repaints the drop line.
        if (dragFrom_ >= 0 && (event->buttons() & Qt::LeftButton) && state() != EditingState) {
            lastPos_ = event->position().toPoint();
            if (!dragging_ &&
                (lastPos_ - pressPos_).manhattanLength() >= QApplication::startDragDistance())
                dragging_ = true;
            if (dragging_) {
                viewport()->update();
                return;
            }
        }
        QTableView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        // A release without a drag is an ordinary click for the base class.
        if (!dragging_) {
            dragFrom_ = -1;
            QTableView::mouseReleaseEvent(event);
            return;
        }
        lastPos_ = event->position().toPoint();
        const int from = dragFrom_, to = dropRow();
        dragging_ = false;
        dragFrom_ = -1;
        viewport()->update();
        // Dropping a row on itself moves nothing, so the model emits no changed().
        if (from == to)
            return;
        view_->model()->moveRowTo(from, to);
        // The moved record becomes current at its new index. The current column is kept, or column
        // 0 is used when there is none.
        setCurrentIndex(model()->index(to, qMax(currentIndex().column(), 0)));
    }

private:
    // The row the dragged one moves to: the one under the mouse, the last
    // one below the rows.
    int dropRow() const {
        const int rows = view_->model()->rows();
        int to = rowAt(lastPos_.y());
        // rowAt gives -1 outside the rows. Above the viewport's top that becomes row 0, anywhere
        // else the last row: with 10 rows, a release below them gives 9.
        if (to < 0)
            to = lastPos_.y() < 0 ? 0 : rows - 1;
        return qBound(0, to, rows - 1);
    }

    GridView *view_;
    // The cell whose in-place editor is open, or invalid when none is.
    QPersistentModelIndex editing_;
    // The row pressed while row dragging was on, or -1.
    int dragFrom_ = -1;
    // Set once the mouse has moved far enough from pressPos_; both positions are in viewport
    // coordinates.
    bool dragging_ = false;
    QPoint pressPos_, lastPos_;
};

namespace {

// Where the table's viewport starts in `strip`, a row of the view above or
// below the table.
int viewportLeft(const GridView *view, const QWidget *strip) {
    // The strip is a direct child of the view, so its pos() is in view coordinates. Subtracting it
    // turns the viewport's origin into a strip x: a viewport at x 16 in the view and a strip at x
    // 0 give 16.
    return view->table()->viewport()->mapTo(view, QPoint(0, 0)).x() - strip->pos().x();
}

// The part of `strip` that lies under column `col`.
QRect underColumn(const GridView *view, const QWidget *strip, int col) {
    const QHeaderView *h = view->table()->horizontalHeader();
    // sectionViewportPosition already takes horizontal scrolling and moved sections into account,
    // so adding the viewport's offset puts the rectangle straight below the header section, at the
    // strip's full height.
    return QRect(viewportLeft(view, strip) + h->sectionViewportPosition(col), 0,
                 h->sectionSize(col), strip->height());
}

// Calls `follow` whenever the table's columns move sideways: resized, moved
// or scrolled.
void followColumns(const GridView *view, QWidget *strip, const std::function<void()> &follow) {
    const QTableView *t = view->table();
    // The strip is the connections' context, so they end when the strip is destroyed.
    QObject::connect(t->horizontalHeader(), &QHeaderView::sectionResized, strip, follow);
    QObject::connect(t->horizontalHeader(), &QHeaderView::sectionMoved, strip, follow);
    QObject::connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, strip, follow);
}

} // namespace

// The input line: one box under each column, kept under its column as the
// columns are resized, moved and scrolled.
class GridInputLine : public QWidget {
public:
    explicit GridInputLine(GridView *view) : QWidget(view), view_(view) {
        setObjectName(QStringLiteral("inputline"));
        // One box is made per column, in model order, each showing its column's header as
        // placeholder text. Return in any box adds the record.
        for (int c = 0; c < view_->model()->columns(); ++c) {
            auto *box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("inputbox%1").arg(c));
            box->setPlaceholderText(view_->model()->column(c).header);
            connect(box, &QLineEdit::returnPressed, this, [this] { accept(); });
            boxes_.push_back(box);
        }
        // Fixed to one box's height; a grid without columns gets a zero-height line.
        setFixedHeight(boxes_.empty() ? 0 : boxes_.front()->sizeHint().height());
    }

    QLineEdit *box(int col) const {
        // Gives null for a column outside the boxes.
        return col >= 0 && col < int(boxes_.size()) ? boxes_[size_t(col)] : nullptr;
    }

    // Each box is hidden along with its column's section and set to the footprint of that section.
    // This runs on resize, on every sideways move of the columns and on layout changes.
    void place() {
        const QHeaderView *h = view_->table()->horizontalHeader();
        for (int c = 0; c < int(boxes_.size()); ++c) {
            QLineEdit *b = boxes_[size_t(c)];
            b->setVisible(!h->isSectionHidden(c));
            b->setGeometry(underColumn(view_, this, c));
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void accept() {
        GridModel *m = view_->model();
        // The row is added before any cell is written, so a record is added even when every box is
        // empty. Each setCell is its own write with its own changed().
        const int row = m->addRow();
        for (int c = 0; c < int(boxes_.size()) && c < m->columns(); ++c) {
            const QString typed = boxes_[size_t(c)]->text();
            // An empty box takes the column's defaultText; each box is cleared once it has been
            // read.
            m->setCell(row, c, typed.isEmpty() ? m->column(c).defaultText : typed);
            boxes_[size_t(c)]->clear();
        }
        // Re-sorting puts the new record in its place when the grid is sorted. Focus goes back to
        // the first box for the next record.
        m->resort();
        if (!boxes_.empty())
            boxes_.front()->setFocus();
    }

    GridView *view_;
    std::vector<QLineEdit *> boxes_;
};

// Cell colours, centred check boxes toggled by a click anywhere in the cell,
// and a drop-down editor for pick-list columns.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView *view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // Columns other than check boxes paint as usual.
        if (!isCheckColumn(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        // Background and selection without the default left-hand check box.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box = opt;
        box.rect = checkRect(option, style, w);
        box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override {
        if (!isCheckColumn(index))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // A check-box cell toggles only when the model marks it both user-checkable and enabled;
        // otherwise the event goes nowhere.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return false;
        bool toggle = false;
        // A toggle comes from a left release inside the cell or from Space or Select. Presses are
        // not toggles, so a click toggles exactly once.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *me = static_cast<QMouseEvent *>(event);
            toggle =
                me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            return true; // the second click of a double click toggles once more through release
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        }
        if (!toggle)
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Writes the opposite state through CheckStateRole and returns whether the model took it.
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        const GridColumn &col = view_->model()->column(index.column());
        // Columns other than pick lists get the default editor for their EditRole value.
        if (col.kind != ColumnKind::PickList)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->setEditable(true); // a typed text is taken as well
        combo->addItems(col.pickItems);
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo is editable, so the cell's text shows even when it is not among the pick
            // items.
            combo->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo's text goes to the model whether it was picked from the list or typed.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // A cell shows its text in the order it is written: an Arabic date's
    // direction marks do not turn its numbers around.
    QString displayText(const QVariant &value, const QLocale &locale) const override {
        return shownInOrder(QStyledItemDelegate::displayText(value, locale));
    }

    // A text cut short by its column ("MAINTENANCE-(REMIND…") shows whole
    // as the cell's tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        // The tooltip appears only when the cell's size hint is wider than its visible rectangle,
        // that is when the text is cut short. It is bound to the cell's rectangle, so it goes away
        // when the mouse leaves the cell. Any other case goes to the base class.
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = shownInOrder(index.data(Qt::DisplayRole).toString());
            const QRect cell = view->visualRect(index);
            if (!text.isEmpty() && sizeHint(option, index).width() > cell.width()) {
                QToolTip::showText(event->globalPos(), text, view->viewport(), cell);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        // The delegate filters its own editors' events. With escapeClearsEditor, a first Escape in
        // a non-empty line edit or combo line empties it and is consumed. A second Escape, on the
        // now empty line, reaches the base class, which closes the editor without committing.
        if (view_->escapeClearsEditor() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            QLineEdit *line = qobject_cast<QLineEdit *>(object);
            if (auto *combo = qobject_cast<QComboBox *>(object))
                line = combo->lineEdit();
            if (line && !line->text().isEmpty()) {
                line->clear();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        // The formatter's colours go over the defaults; an invalid colour keeps the default. Text
        // and HighlightedText are both set, so a selected row keeps the formatter's text colour.
        QStyledItemDelegate::initStyleOption(option, index);
        const CellFormat f = view_->cellFormat(index.row(), index.column());
        if (f.text.isValid()) {
            option->palette.setColor(QPalette::Text, f.text);
            option->palette.setColor(QPalette::HighlightedText, f.text);
        }
        if (f.background.isValid())
            option->backgroundBrush = f.background;
        if (f.strikeOut)
            option->font.setStrikeOut(true);
        if (f.bold)
            option->font.setBold(true);
        // A cell with an image drops its text and shows the icon centred at the top of the cell.
        // cellImage gives a null icon for every column that is not an image column.
        if (const QIcon image = view_->cellImage(index.row(), index.column()); !image.isNull()) {
            option->text.clear();
            option->icon = image;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationPosition = QStyleOptionViewItem::Top;
            option->decorationAlignment = Qt::AlignCenter;
        }
    }

private:
    bool isCheckColumn(const QModelIndex &index) const {
        // The column is checked against the model's column count before column() is read.
        return index.isValid() && index.column() < view_->model()->columns() &&
               view_->model()->column(index.column()).kind == ColumnKind::CheckBox;
    }

    static QRect checkRect(const QStyleOptionViewItem &option, QStyle *style, const QWidget *w) {
        // The indicator keeps the style's width and height and is centred in the cell, mirrored
        // for right-to-left layouts.
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, w);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(size, h), option.rect);
    }

    GridView *view_;
};

// The footer row under the table, cell for cell under the columns.
class GridFooter : public QWidget {
public:
    explicit GridFooter(GridView *view) : QWidget(view), view_(view) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // silver
        setPalette(pal);
    }

    // One line of footer text plus 8 pixels; the width is left to the layout.
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

    QRect cellRect(int col) const {
        // A hidden column has no footer cell. Rectangles are in footer coordinates.
        if (view_->table()->horizontalHeader()->isSectionHidden(col))
            return {};
        return underColumn(view_, this, col);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Takes the first column whose footer cell holds the point, or -1 when the click misses
        // every cell, to the right of the columns for instance.
        int col = -1;
        for (int c = 0; c < view_->model()->columns() && col < 0; ++c)
            if (cellRect(c).contains(event->position().toPoint()))
                col = c;
        emit view_->footerClicked(col);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // Painting is clipped to the table viewport's span, so cells scrolled out of the viewport
        // do not paint under the row indicator or past the scroll bar.
        p.setClipRect(
            QRect(viewportLeft(view_, this), 0, view_->table()->viewport()->width(), height()));
        p.setPen(palette().color(QPalette::Mid));
        for (int c = 0; c < view_->model()->columns(); ++c) {
            const QRect r = cellRect(c);
            if (r.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::Mid));
            // Each visible cell gets a separator at its right edge, even with no footer text.
            p.drawLine(r.topRight(), r.bottomRight());
            const QString text = view_->footerDisplayText(c);
            if (text.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::WindowText));
            // The text is inset 3 pixels, centred vertically and aligned sideways like the
            // column's cells.
            p.drawText(r.adjusted(3, 0, -3, 0),
                       int(Qt::AlignVCenter |
                           (view_->model()->column(c).alignment & Qt::AlignHorizontal_Mask)),
                       text);
        }
    }

private:
    GridView *view_;
};

GridView::GridView(GridModel *model, QWidget *parent)
    : QWidget(parent), model_(model), table_(new GridTable(this)), footer_(new GridFooter(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    layout->addWidget(footer_);

    table_->setModel(model_);
    table_->setItemDelegate(new GridDelegate(this));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key pressed on a cell opens its editor with that key, as double click and the edit key
    // do.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setSortingEnabled(false); // the header click sorts through the model's own kinds
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Fixed row heights keep scrolling through 100,000 rows smooth.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(header, &QHeaderView::sectionClicked, this, &GridView::onHeaderClicked);
    connect(header, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    // onSectionMoved takes no arguments, so the header's indexes are dropped by a lambda.
    connect(header, &QHeaderView::sectionMoved, this, [this] { onSectionMoved(); });
    connect(header, &QHeaderView::customContextMenuRequested, this, &GridView::showHeaderMenu);
    followColumns(this, footer_, [f = footer_] { f->update(); });

    connect(table_, &QTableView::clicked, this,
            [this](const QModelIndex &i) { emit cellClicked(i.row(), i.column()); });
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.row(), i.column()); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) {
                emit currentCellChanged(i.isValid() ? i.row() : -1, i.isValid() ? i.column() : -1);
            });

    connect(model_, &GridModel::changed, footer_, qOverload<>(&QWidget::update));
    // A formatter may judge a cell by others (an inactive vehicle's whole row
    // struck through): a changed cell repaints every cell shown.
    connect(model_, &QAbstractItemModel::dataChanged, table_->viewport(),
            qOverload<>(&QWidget::update));
    // An insert or removal shifts the row indexes the table has hidden, so the hidden rows are
    // mirrored again.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        footer_->update();
        syncHiddenRows();
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        footer_->update();
        syncHiddenRows();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        footer_->update();
        syncHiddenRows();
        table_->viewport()->update();
    });
    // A sort reorders the rows, so the hidden rows are mirrored again and the sort mark follows
    // the model's sorted column.
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        syncHiddenRows();
        updateSortIndicator();
    });
    connect(model_, &GridModel::rowVisibilityChanged, this, [this](int row) {
        // Only rows being hidden join hiddenInView_. A row shown again stays in the list, and the
        // next sync merely unhides it once more.
        const bool hide = !model_->rowVisible(row);
        holdRowPositions();
        table_->setRowHidden(row, hide);
        if (hide)
            hiddenInView_.push_back(row);
        table_->viewport()->update();
    });
    connect(model_, &GridModel::layoutSettingsChanged, this, &GridView::applyLayout);

    applyLayout();
    syncHiddenRows();
    // The footer starts shown when at least one column has a footer kind; setFooterVisible can
    // override that later.
    footerWanted_ = false;
    for (int c = 0; c < model_->columns(); ++c)
        if (model_->column(c).footer != FooterKind::None)
            footerWanted_ = true;
    footer_->setVisible(footerWanted_);
}

GridView::~GridView() = default;

void GridView::setCellFormatter(CellFormatter formatter) {
    // The formatter can change any cell's look, so the whole viewport repaints.
    formatter_ = std::move(formatter);
    table_->viewport()->update();
}

void GridView::setColumnImages(int col, QList<QIcon> images) {
    // A negative column is ignored, and the list grows to hold the column given.
    if (col < 0)
        return;
    if (images_.size() <= size_t(col))
        images_.resize(size_t(col) + 1);
    images_[size_t(col)] = std::move(images);
    table_->viewport()->update();
}

QIcon GridView::cellImage(int row, int col) const {
    if (col < 0 || size_t(col) >= images_.size() || images_[size_t(col)].isEmpty() || row < 0 ||
        row >= model_->rows() || model_->column(col).kind != ColumnKind::Image)
        return {};
    bool ok = false;
    // The cell's text is an index into the column's images: "2" shows images[2]. A text that is
    // not an integer, a negative one or one past the last image gives a null icon, and the cell
    // shows its text instead.
    const int n = model_->cellView(row, col).toInt(&ok);
    const QList<QIcon> &images = images_[size_t(col)];
    return ok && n >= 0 && n < images.size() ? images[n] : QIcon();
}

CellFormat GridView::cellFormat(int row, int col) const {
    CellFormat f;
    if (!formatter_)
        return f;
    // The formatter runs at every repaint: a cell that cannot be judged keeps
    // the grid's colours, and an error of the program's own family is logged
    // once under the grid's formatting label rather than shown in a box.
    const QWidget *form = window();
    // The label is the window's object name and a dot, when the window has a name and is not this
    // view, followed by this view's object name and "CellFormating".
    const QString label =
        (form && form != this && !form->objectName().isEmpty() ? form->objectName() + u'.'
                                                               : QString()) +
        objectName() + QStringLiteral("CellFormating");
    try {
        // A call that HandlerTrace reports as failed, or an exception getting past it, yields the
        // default format rather than what the formatter had filled in so far.
        if (!HandlerTrace(
                label, [&] { formatter_(row, col, f); }, TraceForm::PaintTime))
            return CellFormat{};
    } catch (...) {
        return CellFormat{};
    }
    return f;
}

void GridView::setFooterVisible(bool visible) {
    // The wish is stored apart from the widget's state, so footerVisible reports it even while the
    // view itself is not shown.
    footerWanted_ = visible;
    footer_->setVisible(visible);
}

bool GridView::footerVisible() const {
    return footerWanted_;
}

QString GridView::footerDisplayText(int col) const {
    if (col < 0 || col >= model_->columns() || model_->column(col).footer == FooterKind::None)
        return {};
    // The caption is put before the value: a caption "Max=" with a footer text of 12.5 shows
    // "Max=12.5". A column without a footer kind shows nothing.
    return shownInOrder(model_->column(col).footerCaption + model_->footerText(col));
}

QRect GridView::footerCellRect(int col) const {
    const QRect r = footer_->cellRect(col);
    // Moves the footer cell into view coordinates. A hidden column stays an empty rectangle.
    return r.isEmpty() ? r : r.translated(footer_->pos());
}

void GridView::setEmptyText(const QString &text) {
    emptyText_ = text;
    table_->viewport()->update();
}

void GridView::setRowSelect(bool wholeRows) {
    table_->setSelectionBehavior(wholeRows ? QAbstractItemView::SelectRows
                                           : QAbstractItemView::SelectItems);
}

void GridView::setIndicatorVisible(bool visible) {
    QHeaderView *v = table_->verticalHeader();
    v->setVisible(visible);
    // The row header serves as a narrow indicator, 14 pixels wide, that highlights the current
    // row's section.
    v->setHighlightSections(true);
    v->setFixedWidth(14);
}

void GridView::setColumnsHideable(bool hideable) {
    hideable_ = hideable;
}

void GridView::setHeaderSorting(bool enabled) {
    // The flag decides whether onHeaderClicked sorts, and it also shows or hides the header's sort
    // mark.
    headerSorting_ = enabled;
    table_->horizontalHeader()->setSortIndicatorShown(enabled);
}

int GridView::currentRow() const {
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int GridView::currentColumn() const {
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void GridView::setCurrentCell(int row, int col) {
    table_->setCurrentIndex(model_->index(row, col));
}

QRect GridView::cellRect(int row, int col) const {
    return table_->visualRect(model_->index(row, col));
}

void GridView::applyLayout() {
    // Resizing and moving sections emit sectionResized and sectionMoved, whose handlers would
    // write the header back into the columns halfway through this copy. The flag makes them stand
    // aside and keeps this method from running inside itself.
    if (applying_)
        return;
    applying_ = true;
    QHeaderView *h = table_->horizontalHeader();
    const int n = model_->columns();
    for (int c = 0; c < n; ++c) {
        const GridColumn &col = model_->column(c);
        h->setSectionHidden(c, !col.visible);
        // A width of 0 or less keeps the section's current size. A visible column is widened to
        // its header hint: a stored 40 with a hint of 62 gives 62.
        int width = col.width > 0 ? col.width : h->sectionSize(c);
        // Never narrower than the header's text with room for the sort mark:
        // a declared or stored width would cut it off. Hidden, it has no hint.
        if (col.visible)
            width = std::max(width, h->sectionSizeHint(c));
        if (width > 0 && h->sectionSize(c) != width)
            h->resizeSection(c, width);
    }
    // Slots are filled from left to right. Each move only shifts sections at or after the target
    // slot, so the slots already placed stay put. A slot no column claims is skipped.
    for (int slot = 0; slot < n; ++slot) {
        const int c = model_->columnAtPosition(slot);
        if (c < 0)
            continue;
        const int from = h->visualIndex(c);
        if (from != slot)
            h->moveSection(from, slot);
    }
    applying_ = false;
    updateSortIndicator();
    footer_->update();
}

void GridView::setInputLineVisible(bool visible) {
    // The input line is made on first use, above the table, and from then on only hidden and
    // shown. Its connections are therefore made once.
    if (visible && !inputLine_) {
        inputLine_ = new GridInputLine(this);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, inputLine_);
        auto place = [this] {
            if (inputLine_)
                inputLine_->place();
        };
        followColumns(this, inputLine_, place);
        // Changes of column layout move the boxes as well.
        connect(model_, &GridModel::layoutSettingsChanged, inputLine_, place);
    }
    if (inputLine_) {
        inputLine_->setVisible(visible);
        inputLine_->place();
    }
}

bool GridView::inputLineVisible() const {
    // isHidden, unlike isVisible, does not depend on whether the view itself is shown.
    return inputLine_ && !inputLine_->isHidden();
}

QLineEdit *GridView::inputBox(int col) const {
    // Gives null while the input line is hidden or for a column without a box.
    return inputLineVisible() ? inputLine_->box(col) : nullptr;
}

void GridView::setRowDragging(bool enabled) {
    rowDragging_ = enabled;
}

void GridView::updateSortIndicator() {
    const int col = model_->sortedColumn();
    QHeaderView *h = table_->horizontalHeader();
    if (col < 0)
        h->setSortIndicator(-1, Qt::AscendingOrder);
    else
        h->setSortIndicator(col, model_->column(col).ascending ? Qt::AscendingOrder
                                                               : Qt::DescendingOrder);
}

void GridView::holdRowPositions() {
    // Hiding a row makes the table place every row again before it paints
    // the change, which costs a pass over all rows per hidden row: a filter
    // over many rows would take quadratic time. With the row header's
    // updates held, the rows are placed once, when next asked for or when
    // the updates come back after the hiding is done.
    QHeaderView *rowHeader = table_->verticalHeader();
    // When the updates are already held, an earlier call in this event-loop turn has queued their
    // return, so one timer serves every row hidden in the turn.
    if (!rowHeader->updatesEnabled())
        return;
    rowHeader->setUpdatesEnabled(false);
    // A zero-delay single shot runs once the current event has been handled, after every row of a
    // filter has been hidden.
    QTimer::singleShot(0, this, [this] {
        table_->verticalHeader()->setUpdatesEnabled(true);
        table_->viewport()->update();
    });
}

void GridView::syncHiddenRows() {
    holdRowPositions();
    // Unhides the rows this view hid last time rather than going over every row; indexes past the
    // current row count are skipped. Then it hides each row the model marks hidden and records it
    // for the next sync.
    for (int r : hiddenInView_)
        if (r < model_->rows())
            table_->setRowHidden(r, false);
    hiddenInView_.clear();
    for (int r = 0; r < model_->rows(); ++r) {
        if (!model_->rowVisible(r)) {
            table_->setRowHidden(r, true);
            hiddenInView_.push_back(r);
        }
    }
}

void GridView::onHeaderClicked(int col) {
    // headerClicked is emitted even when header sorting is off or the section is out of range.
    emit headerClicked(col);
    if (!headerSorting_ || col < 0 || col >= model_->columns())
        return;
    // The sorted column's header reverses the direction; another column
    // sorts in its own stored direction.
    const bool ascending = model_->sortedColumn() == col ? !model_->column(col).ascending
                                                         : model_->column(col).ascending;
    model_->sortByColumn(col, ascending);
    updateSortIndicator();
}

void GridView::onSectionResized(int col, int, int newSize) {
    // Resizes made by applyLayout are ignored. A size of 0 is not stored, so the column keeps its
    // last width.
    if (applying_ || col < 0 || col >= model_->columns() || newSize <= 0)
        return;
    // The width goes straight into the column, which emits no signal, so the header is not laid
    // out again.
    model_->column(col).width = newSize;
}

void GridView::onSectionMoved() {
    if (applying_)
        return;
    const QHeaderView *h = table_->horizontalHeader();
    // After a section move every column takes its slot from the header's visual order, so the
    // positions stay one slot per column.
    for (int c = 0; c < model_->columns(); ++c)
        model_->column(c).position = h->visualIndex(c);
}

void GridView::showHeaderMenu(const QPoint &pos) {
    if (!hideable_)
        return;
    QMenu menu(this);
    // The menu lists the columns in display order, each checked while visible.
    for (int slot = 0; slot < model_->columns(); ++slot) {
        const int c = model_->columnAtPosition(slot);
        if (c < 0)
            continue;
        QAction *a = menu.addAction(model_->column(c).header);
        a->setCheckable(true);
        a->setChecked(model_->column(c).visible);
        connect(a, &QAction::toggled, this, [this, c](bool on) {
            // columnsChanged lets the views follow, and applyLayout then hides or shows the
            // section.
            model_->column(c).visible = on;
            model_->columnsChanged();
        });
    }
    // exec blocks until the menu closes. The actions, and with them the connections, end with the
    // menu.
    menu.exec(table_->horizontalHeader()->mapToGlobal(pos));
}
