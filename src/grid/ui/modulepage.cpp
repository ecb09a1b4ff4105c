#include "grid/ui/modulepage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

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
        {"view-hidden", QStyle::SP_DialogDiscardButton},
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
    if (const auto it = cache.constFind(name); it != cache.cend())
        return *it;
    QStyle::StandardPixmap fallback = QStyle::SP_FileIcon;
    for (const auto &t : table)
        if (name == QLatin1String(t.theme))
            fallback = t.fallback;
    const QIcon icon = QIcon::fromTheme(name, w->style()->standardIcon(fallback));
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
    layout_->addWidget(view_, 1);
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
    for (int c = 0; c < model_->columns(); ++c) {
        GridColumn &column = model_->column(c);
        column.width = qMax(column.width, header->sectionSizeHint(c));
    }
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
    tools_->insertWidget(tools_->count() - 1, w);
}

QMenu *ModulePage::addSubmenu(const QString &name, const QString &title) {
    QMenu *m = popup_->addMenu(title);
    m->setObjectName(name);
    return m;
}

QToolButton *ModulePage::button(const QString &name) const {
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
