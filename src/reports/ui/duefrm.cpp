/*
 * Builds the due-items dialog: a grid model sorted by due date, a coloured header with the
 * auto-show switch and the Continue button, and a context menu for saving the table layout and
 * printing. fill loads the rows and restores the stored size and place. showEvent first runs any
 * deferred fill and centres the first showing. It then lets FormShow hide the rows that are not
 * yet due and fitColumns size the columns to the rows left. format colours each row against the
 * same limits, taken afresh whenever the RepaintWatch marks them stale. Continue and reject store
 * the window's geometry in the settings.
 */
#include "reports/ui/duefrm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "base/ui/scrollpanel.h"
#include "base/ui/settingswitch.h"
#include "grid/columntable.h"
#include "grid/gridlayout.h"
#include "grid/ui/gridview.h"
#include "modules/records/ui/remindertextcolour.h"
#include "modules/records/ui/repaintwatch.h"
#include "platform/platform.h"
#include "reports/ui/gridprinter.h"

namespace {
QString label(const char *handler) {
    return QStringLiteral("duefrm.") + QLatin1String(handler);
}
QString layoutFile() {
    return platform::programFile(QStringLiteral("duegrid.ini"));
}
} // namespace

Tduefrm::Tduefrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("duefrm"));
    setWindowTitle(QStringLiteral("Due Items Form"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(705, 483);
    grid_.setObjectName(QStringLiteral("NextGrid9"));
    // Due Date is the only column sorted as a date, which matches the initial sort set next.
    grid_.setColumns(columnsFrom({
        {"NxTextColumn1", "Module", ColumnKind::Text, FooterKind::None, false, 0,
         SortKind::Alphabetic},
        {"NxTextColumn2", "Group", ColumnKind::Text, FooterKind::None, false, 0,
         SortKind::Alphabetic},
        {"NxTextColumn3", "Item", ColumnKind::Text, FooterKind::None, false, 0,
         SortKind::Alphabetic},
        {"NxTextColumn4", "Due Date", ColumnKind::Text, FooterKind::None, false, 0, SortKind::Date},
        {"NxTextColumn5", "Due Odometer", ColumnKind::Text, FooterKind::None, false, 0,
         SortKind::Alphabetic},
    }));
    // The initial sort mark; fill calls resort after each load, so new rows follow the current
    // mark.
    grid_.sortByColumn(DueCol::DueDate, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *btnpanel = new QFrame(this);
    btnpanel->setObjectName(QStringLiteral("btnpanel"));
    btnpanel->setFixedHeight(121);
    btnpanel->setAutoFillBackground(true);
    btnpanel->setStyleSheet(QStringLiteral(
        "#btnpanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4f8c, "
        "stop:1 #6fa2d8); }"));
    auto *top = new QHBoxLayout(btnpanel);
    auto *titles = new QVBoxLayout;
    duelbl = new QLabel(QStringLiteral("Due Item List"), btnpanel);
    duelbl->setObjectName(QStringLiteral("duelbl"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPointSize(20);
    duelbl->setFont(big);
    duelbl->setStyleSheet(QStringLiteral("color: white;"));
    autoshown = new QCheckBox(QStringLiteral("shown automatically at start"), btnpanel);
    autoshown->setObjectName(QStringLiteral("autoshown"));
    autoshown->setStyleSheet(QStringLiteral("color: white;"));
    titles->addWidget(duelbl);
    titles->addWidget(autoshown);
    top->addLayout(titles, 1);
    cancelbtn = new QPushButton(QStringLiteral("Continue"), btnpanel);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    QFont bold = cancelbtn->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    cancelbtn->setFont(bold);
    cancelbtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cancelbtn->setLayoutDirection(Qt::RightToLeft); // glyph right of the caption
    // Keeps the button from becoming the dialog's default when it takes focus.
    cancelbtn->setAutoDefault(false);
    top->addWidget(cancelbtn);
    layout->addWidget(btnpanel);

    NextGrid9 = new GridView(&grid_, this);
    NextGrid9->setObjectName(QStringLiteral("NextGrid9"));
    NextGrid9->setIndicatorVisible(true);
    NextGrid9->setColumnsHideable(true);
    layout->addWidget(NextGrid9, 1);

    duepopup = new QMenu(this);
    duepopup->setObjectName(QStringLiteral("duepopup"));
    QMenu *admin = duepopup->addMenu(QStringLiteral("Administration"));
    QAction *save = admin->addAction(QStringLiteral("Save Table Settings"));
    save->setObjectName(QStringLiteral("SaveTableSettings1"));
    QMenu *print = duepopup->addMenu(QStringLiteral("Print Options"));
    QAction *printItem = print->addAction(QStringLiteral("Print"));
    printItem->setObjectName(QStringLiteral("Print1"));
    connect(printItem, &QAction::triggered, this, [this] {
        // On the application's printer, with the list's own sizes: the
        // items the list shows, not those it hides as not due.
        HandlerTrace(label("Print1Click"), [this] {
            printGrid(applicationPrinter(), grid_, GridPrintSettings{}, PrintRows::Shown);
        });
    });
    // The requested point is in viewport coordinates, so it is mapped from the viewport to place
    // the menu.
    NextGrid9->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid9->table(), &QWidget::customContextMenuRequested, this,
            [this](QPoint p) { duepopup->popup(NextGrid9->table()->viewport()->mapToGlobal(p)); });

    // The watch is made stale by FormShow; format checks it to know when to refresh the limits and
    // drop its cached row colour.
    watch_ = new RepaintWatch(NextGrid9);
    NextGrid9->setCellFormatter([this](int row, int, CellFormat &f) { format(row, f); });
    connect(cancelbtn, &QPushButton::clicked, this,
            [this] { HandlerTrace(label("cancelbtnClick"), [this] { cancelbtnClick(); }); });
    connect(autoshown, &QCheckBox::clicked, this,
            [this] { HandlerTrace(label("autoshownClick"), [this] { autoshownClick(); }); });
    connect(save, &QAction::triggered, this, [this] {
        HandlerTrace(label("SaveTableSettings1Click"), [this] { SaveTableSettings1Click(); });
    });
    // A saved layout file is loaded under the TASK section. As long as the file exists, fitColumns
    // also leaves the column widths alone.
    HandlerTrace(label("FormCreate"), [this] {
        if (QFileInfo(layoutFile()).isFile())
            LoadGridLayoutFromIni(grid_, layoutFile(), QStringLiteral("TASK"));
    });
}

void Tduefrm::fill(const std::vector<DueItem> &items) {
    // Clearing the deferred fill means one queued earlier cannot overwrite these rows at the next
    // showing.
    pendingFill_ = nullptr;
    std::vector<QStringList> rows;
    rows.reserve(items.size());
    for (const DueItem &i : items)
        rows.push_back({i.module, i.group, i.item, i.dueDate, i.dueOdometer});
    grid_.clearRows();
    grid_.appendRows(rows);
    // The rows stand in the order the sort mark shows (Due Date at first).
    grid_.resort();
    const SettingsIni &ini = settingsIni();
    // Without a stored size the window keeps its own and widens to its
    // columns at the showing.
    if (ini.valueExists(Key::DueFormWidth) && ini.valueExists(Key::DueFormHeight))
        resize(ini.readInteger(Key::DueFormWidth), ini.readInteger(Key::DueFormHeight));
    move(ini.readInteger(Key::DueFormLeft), ini.readInteger(Key::DueFormTop));
    // A size or place stored on a larger screen is brought inside this one.
    keepOnScreen(this);
}

void Tduefrm::showEvent(QShowEvent *event) {
    // The deferred fill is taken out before it is called, so it runs at most once.
    if (pendingFill_)
        std::exchange(pendingFill_, nullptr)();
    const bool first = !shownBefore_;
    shownBefore_ = true;
    // The first showing of a run is centred, keeping the size.
    if (first)
        centre();
    // The fill runs before these two calls, so FormShow filters the new rows and fitColumns
    // measures only the rows left visible.
    QDialog::showEvent(event);
    HandlerTrace(label("FormShow"), [this] { FormShow(); });
    HandlerTrace(label("FitColumns"), [this, first] { fitColumns(first); });
}

void Tduefrm::centre() {
    if (const QScreen *s = screen()) {
        QRect r = geometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void Tduefrm::fitColumns(bool first) {
    // A table layout the user saved keeps its widths.
    if (QFileInfo(layoutFile()).isFile())
        return;
    QTableView *table = NextGrid9->table();
    QHeaderView *header = table->horizontalHeader();
    // Hidden columns start at 0 and keep that value, so they take no room in the total and are
    // skipped by the final write. Visible columns start at their header's size, which is also the
    // least they are cut to.
    std::vector<int> wanted(size_t(grid_.columns()), 0), least = wanted;
    for (int c = 0; c < grid_.columns(); ++c)
        if (grid_.column(c).visible)
            wanted[size_t(c)] = least[size_t(c)] = header->sectionSizeHint(c);
    // The rows shown, as the grid's delegate sizes their cells.
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    option.widget = table;
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int gridLine = table->showGrid() ? 1 : 0;
    // At most 1000 visible rows are measured, which bounds the cost on a long list.
    for (int row = 0, measured = 0; row < grid_.rowCount() && measured < 1000; ++row) {
        if (!grid_.rowVisible(row))
            continue;
        ++measured;
        for (int c = 0; c < grid_.columns(); ++c) {
            if (!grid_.column(c).visible)
                continue;
            const QModelIndex index = grid_.index(row, c);
            const int w =
                table->itemDelegateForIndex(index)->sizeHint(option, index).width() + gridLine;
            wanted[size_t(c)] = std::max(wanted[size_t(c)], w);
        }
    }
    int total = 0;
    for (int w : wanted)
        total += w;
    // The layout is activated first, so the viewport width reflects any resize made just before.
    // When the rows overflow but the scroll bar is not shown yet, its width is taken off so the
    // columns leave room for it.
    auto available = [&] {
        layout()->activate();
        int w = table->viewport()->width();
        if (!table->verticalScrollBar()->isVisible() &&
            table->verticalHeader()->length() > table->viewport()->height())
            w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
        return w;
    };
    int room = available();
    // Without a stored size the window widens to its columns, within the screen.
    if (total > room && !settingsIni().valueExists(Key::DueFormWidth)) {
        const QScreen *s = screen();
        // The most is the screen's available width less the frame's own extra width; without a
        // screen it is the current width.
        const int most = s ? s->availableGeometry().width() - (frameGeometry().width() - width())
                           : width();
        // The window grows by the shortfall, capped by the screen but never below its current
        // width. For example, width 705, total 900 and room 680 ask for 925. On a screen 1920 wide
        // with a 16-pixel frame the cap is 1904, so the new width is 925.
        resize(std::min(width() + total - room, std::max(most, width())), height());
        if (first)
            centre();
        room = available();
    }
    // Too wide still: the widest columns give way, down to their captions.
    while (total > room) {
        int widest = -1;
        for (int c = 0; c < grid_.columns(); ++c)
            if (wanted[size_t(c)] > least[size_t(c)] &&
                (widest < 0 || wanted[size_t(c)] > wanted[size_t(widest)]))
                widest = c;
        // No column is above its header size any more, so the rest of the excess is left as it is.
        if (widest < 0)
            break;
        const int cut = std::min(total - room, wanted[size_t(widest)] - least[size_t(widest)]);
        int next = least[size_t(widest)];
        for (int c = 0; c < grid_.columns(); ++c)
            if (c != widest && wanted[size_t(c)] > next)
                next = wanted[size_t(c)];
        const int step = std::max(1, std::min(cut, wanted[size_t(widest)] - next));
        wanted[size_t(widest)] -= step;
        total -= step;
    }
    for (int c = 0; c < grid_.columns(); ++c)
        if (wanted[size_t(c)] > 0)
            grid_.column(c).width = wanted[size_t(c)];
    grid_.columnsChanged();
}

void Tduefrm::FormShow() {
    // Without a limits provider, only today's date is set for the comparison.
    const DueLimits limits = limits_ ? limits_() : DueLimits{QDate::currentDate()};
    Unreadable unreadable;
    for (int row = 0, n = grid_.rowCount(); row < n; ++row) {
        // Only the due date and due odometer cells decide whether a row is shown; the other fields
        // stay empty.
        const DueItem item{
            {}, {}, {}, grid_.cell(row, DueCol::DueDate), grid_.cell(row, DueCol::DueOdometer)};
        grid_.setRowVisible(row, dueItemVisible(item, limits, unreadable, row));
    }
    // The switch shows the stored setting each time the list is shown.
    autoshown->setChecked(settingsIni().readBool(Key::AutoDueForm));
    // The next paint recomputes the row colours with fresh limits.
    watch_->markStale();
    unreadable.report();
}

void Tduefrm::format(int row, CellFormat &f) {
    // A stale watch brings fresh limits and drops the cached row, so no colour from before is
    // reused.
    if (watch_->takeStale()) {
        painting_ = limits_ ? limits_() : DueLimits{QDate::currentDate()};
        colouredRow_ = -1;
    }
    // The colour is cached per row, so the cells of one row painted in sequence compute it once.
    if (row != colouredRow_) {
        colouredRow_ = row;
        rowColour_ = reminderTextColour(dueItemColour(
            grid_.cell(row, DueCol::DueDate), grid_.cell(row, DueCol::DueOdometer), painting_));
    }
    f.text = rowColour_;
}

void Tduefrm::storeGeometry() {
    // The four values are written as one batch and stored together by commit.
    IniFile::Batch batch(settingsIni());
    auto put = [&](const SettingKey &k, int v) {
        batch.writeInteger(k.sectionName(), k.keyName(), v);
    };
    put(Key::DueFormHeight, height());
    put(Key::DueFormWidth, width());
    put(Key::DueFormLeft, x());
    put(Key::DueFormTop, y());
    batch.commit();
}

void Tduefrm::cancelbtnClick() {
    storeGeometry();
    close();
}

void Tduefrm::reject() {
    // Closing is never refused; a place that cannot be stored is reported.
    HandlerTrace(label("FormCloseQuery"), [this] { storeGeometry(); });
    QDialog::reject();
}

void Tduefrm::autoshownClick() {
    // Stores the switch's new state under AutoDueForm.
    storeSwitch(autoshown, Key::AutoDueForm);
}

void Tduefrm::SaveTableSettings1Click() {
    // Once this file exists, the next showings load it and fitColumns keeps its widths.
    SaveGridLayoutToIni(grid_, layoutFile(), QStringLiteral("TASK"));
}
