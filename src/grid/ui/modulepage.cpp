/*
 * Builds the common frame of a module page and supplies the icons of its buttons. The constructor
 * stacks a tool strip over a GridView that takes the remaining height, widens the grid's columns
 * to their header captions, and gives the view a popup menu with an Administration submenu that
 * opens on right-click. Derived pages then call addButton, addTool, addFilter and addSubmenu;
 * strip items go in before a trailing stretch, so they stay left-aligned in the order added.
 * themeIcon takes each icon from a name-keyed cache, the desktop theme, a picture drawn here, or a
 * standard pixmap of the widget's style, in that order.
 */
#include "grid/ui/modulepage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

namespace {
// The few icons the style has no fitting picture for, drawn: an eye struck
// through (hiding records; the style's nearest is the bin of Delete), a
// closed envelope (a message not read yet) and an open one (read).
QIcon drawnIcon(const QString &name) {
    // Only these three names are drawn; any other gets a null icon, which themeIcon takes as the
    // sign to use the style's pixmap instead. All coordinates below are in the 32 by 32 pixel box.
    const bool hidden = name == QLatin1String("view-hidden");
    const bool unread = name == QLatin1String("mail-unread");
    const bool read = name == QLatin1String("mail-read");
    if (!hidden && !unread && !read)
        return {};
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x30, 0x30);
    if (hidden) {
        QPainterPath eye;
        eye.moveTo(3, 16);
        eye.quadTo(16, 2, 29, 16);
        eye.quadTo(16, 30, 3, 16);
        p.setPen(QPen(ink, 2.5));
        p.setBrush(Qt::white);
        p.drawPath(eye);
        p.setBrush(ink);
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
    } else if (unread) {
        p.setPen(QPen(ink, 2));
        p.setBrush(QColor(0xFF, 0xE0, 0x70));
        p.drawRect(QRectF(3, 8, 26, 18));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 19), QPointF(29, 8)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x60, 0xD0));
        p.drawEllipse(QPointF(26, 7), 5, 5);
    } else {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(3, 14), QPointF(16, 4), QPointF(29, 14)}));
        p.drawRect(QRectF(7, 8, 18, 12));
        p.drawRect(QRectF(3, 14, 26, 14));
        p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(16, 23), QPointF(29, 14)}));
    }
    // Painting is ended before the pixmap is handed to the icon, so the icon holds the finished
    // picture.
    p.end();
    return QIcon(pm);
}
} // namespace

QIcon themeIcon(const QString &name, QWidget *w) {
    static const struct {
        const char *theme;
        QStyle::StandardPixmap fallback;
    } table[] = {
        {"list-add", QStyle::SP_FileDialogNewFolder},
        {"document-edit", QStyle::SP_FileDialogDetailedView},
        {"edit-delete", QStyle::SP_TrashIcon},
        {"document-export", QStyle::SP_DialogSaveButton},
        {"mail-attachment", QStyle::SP_FileLinkIcon},
        {"view-filter", QStyle::SP_FileDialogContentsView},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"document-save-as", QStyle::SP_DialogSaveButton},
        {"document-new", QStyle::SP_FileIcon},
        {"application-exit", QStyle::SP_DialogCloseButton},
        {"mail-send", QStyle::SP_ArrowForward},
        {"mail-receive", QStyle::SP_ArrowDown},
        {"view-refresh", QStyle::SP_BrowserReload},
        {"document-properties", QStyle::SP_FileDialogInfoView},
        {"dialog-warning", QStyle::SP_MessageBoxWarning},
        {"help-about", QStyle::SP_MessageBoxInformation},
        {"preferences-system", QStyle::SP_FileDialogListView},
        {"folder-documents", QStyle::SP_DirIcon},
        {"accessories-text-editor", QStyle::SP_FileDialogDetailedView},
    };
    // Icons are looked up once: every page asks for the same few, and
    // loading them again would slow down the start.
    static QHash<QString, QIcon> cache;
    // The cache is keyed by name only: the first call decides the icon, and a later call with a
    // widget of another style still gets that one.
    if (const auto it = cache.constFind(name); it != cache.cend())
        return *it;
    // Names missing from the table fall back to the plain file pixmap; view-hidden has no entry,
    // but it is drawn, so this fallback is not used for it.
    QStyle::StandardPixmap fallback = QStyle::SP_FileIcon;
    for (const auto &t : table)
        if (name == QLatin1String(t.theme))
            fallback = t.fallback;
    QIcon drawn = drawnIcon(name);
    const QIcon icon =
        QIcon::fromTheme(name, drawn.isNull() ? w->style()->standardIcon(fallback) : drawn);
    cache.insert(name, icon);
    return icon;
}

ModulePage::ModulePage(const QString &pageName, GridModel *model, const QString &gridName,
                       const QString &popupName, QWidget *parent)
    : QWidget(parent), model_(model) {
    setObjectName(pageName);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(4);
    tools_ = new QHBoxLayout;
    tools_->setSpacing(2);
    tools_->addStretch(1); // tools are inserted before it
    layout_->addLayout(tools_);
    view_ = new GridView(model, this);
    view_->setObjectName(gridName);
    view_->setEmptyText(QStringLiteral("There are no items to show in this View."));
    view_->setColumnsHideable(true); // a page may turn it off
    // Stretch factor 1 gives the grid all the height the strip does not need.
    layout_->addWidget(view_, 1);
    // Called after the view exists, since the widths come from its header.
    fitColumnsToHeaders();

    popup_ = new QMenu(this);
    popup_->setObjectName(popupName);
    admin_ = popup_->addMenu(QStringLiteral("Administration"));
    admin_->setObjectName(popupName + QStringLiteral("Administration"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popup_->exec(view_->mapToGlobal(pos)); });
}

// A column starts at least as wide as its header caption, so that no caption
// is cut off; a stored layout loaded at start-up replaces these widths.
void ModulePage::fitColumnsToHeaders() {
    const QHeaderView *header = view_->table()->horizontalHeader();
    // Widths only grow: a stored 40 with a header hint of 75 becomes 75, while a stored 120 stays
    // 120. The header must have a section for each model column.
    for (int c = 0; c < model_->columns(); ++c) {
        GridColumn &column = model_->column(c);
        column.width = qMax(column.width, header->sectionSizeHint(c));
    }
    // A single notification after all columns, so listeners learn of the new widths once rather
    // than once per column.
    model_->columnsChanged();
}

QToolButton *ModulePage::addButton(const QString &name, const QString &hint,
                                   const QString &iconName, bool enabled) {
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(themeIcon(iconName, this));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    addTool(b);
    return b;
}

void ModulePage::addTool(QWidget *w) {
    // The stretch is always the last item, so inserting at count - 1 puts the widget just before
    // it: with two tools and the stretch (count 3), the new one goes to index 2.
    tools_->insertWidget(tools_->count() - 1, w);
}

QMenu *ModulePage::addSubmenu(const QString &name, const QString &title) {
    // Each submenu is appended after the Administration submenu that the constructor added.
    QMenu *m = popup_->addMenu(title);
    m->setObjectName(name);
    return m;
}

QToolButton *ModulePage::button(const QString &name) const {
    // Searches all descendants, so a button inside a filter group is found too; returns null when
    // no child has the name.
    return findChild<QToolButton *>(name);
}

void ModulePage::addFilter(const QString &groupName, const QString &boxName,
                           const QString &buttonName) {
    auto *group = new QGroupBox(QStringLiteral("Filter"), this);
    group->setObjectName(groupName);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(4, 0, 4, 0);
    auto *box = new QComboBox(group);
    box->setObjectName(boxName);
    box->setEditable(true);
    // Sizes the box for at least 18 characters, whatever the list holds.
    box->setMinimumContentsLength(18);
    row->addWidget(box);
    auto *b = new QToolButton(group);
    b->setObjectName(buttonName);
    b->setToolTip(QStringLiteral("Filter"));
    b->setIcon(themeIcon(QStringLiteral("view-filter"), this));
    b->setAutoRaise(true);
    row->addWidget(b);
    addTool(group);
}
