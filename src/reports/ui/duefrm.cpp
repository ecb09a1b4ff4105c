#include "reports/ui/duefrm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "base/handlertrace.h"
#include "base/settingsini.h"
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
    NextGrid9->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid9->table(), &QWidget::customContextMenuRequested, this,
            [this](QPoint p) { duepopup->popup(NextGrid9->table()->viewport()->mapToGlobal(p)); });

    watch_ = new RepaintWatch(NextGrid9);
    NextGrid9->setCellFormatter([this](int row, int, CellFormat &f) { format(row, f); });
    connect(cancelbtn, &QPushButton::clicked, this,
            [this] { HandlerTrace(label("cancelbtnClick"), [this] { cancelbtnClick(); }); });
    connect(autoshown, &QCheckBox::clicked, this,
            [this] { HandlerTrace(label("autoshownClick"), [this] { autoshownClick(); }); });
    connect(save, &QAction::triggered, this, [this] {
        HandlerTrace(label("SaveTableSettings1Click"), [this] { SaveTableSettings1Click(); });
    });
    HandlerTrace(label("FormCreate"), [this] {
        if (QFileInfo(layoutFile()).isFile())
            LoadGridLayoutFromIni(grid_, layoutFile(), QStringLiteral("TASK"));
    });
}

void Tduefrm::fill(const std::vector<DueItem> &items) {
    pendingFill_ = nullptr;
    std::vector<QStringList> rows;
    rows.reserve(items.size());
    for (const DueItem &i : items)
        rows.push_back({i.module, i.group, i.item, i.dueDate, i.dueOdometer});
    grid_.clearRows();
    grid_.appendRows(rows);
    const SettingsIni &ini = settingsIni();
    resize(ini.readInteger(Key::DueFormWidth), ini.readInteger(Key::DueFormHeight));
    move(ini.readInteger(Key::DueFormLeft), ini.readInteger(Key::DueFormTop));
}

void Tduefrm::showEvent(QShowEvent *event) {
    if (pendingFill_)
        std::exchange(pendingFill_, nullptr)();
    if (!shownBefore_) {
        // The first showing of a run is centred, keeping the size.
        shownBefore_ = true;
        if (const QScreen *s = screen()) {
            QRect r = geometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    QDialog::showEvent(event);
    HandlerTrace(label("FormShow"), [this] { FormShow(); });
}

void Tduefrm::FormShow() {
    const DueLimits limits = limits_ ? limits_() : DueLimits{QDate::currentDate()};
    Unreadable unreadable;
    for (int row = 0, n = grid_.rowCount(); row < n; ++row) {
        const DueItem item{
            {}, {}, {}, grid_.cell(row, DueCol::DueDate), grid_.cell(row, DueCol::DueOdometer)};
        grid_.setRowVisible(row, dueItemVisible(item, limits, unreadable, row));
    }
    autoshown->setChecked(settingsIni().readBool(Key::AutoDueForm));
    watch_->markStale();
    unreadable.report();
}

void Tduefrm::format(int row, CellFormat &f) {
    if (watch_->takeStale()) {
        painting_ = limits_ ? limits_() : DueLimits{QDate::currentDate()};
        colouredRow_ = -1;
    }
    if (row != colouredRow_) {
        colouredRow_ = row;
        rowColour_ = reminderTextColour(dueItemColour(
            grid_.cell(row, DueCol::DueDate), grid_.cell(row, DueCol::DueOdometer), painting_));
    }
    f.text = rowColour_;
}

void Tduefrm::storeGeometry() {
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
    settingsIni().writeBool(Key::AutoDueForm, autoshown->isChecked());
}

void Tduefrm::SaveTableSettings1Click() {
    SaveGridLayoutToIni(grid_, layoutFile(), QStringLiteral("TASK"));
}
