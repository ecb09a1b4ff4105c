#include "modules/upkeep/ui/importpartfrm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "base/prompter.h"
#include "grid/gridlayout.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "grid/valueconversion.h"
#include "modules/upkeep/maintenancetask.h"
#include "platform/platform.h"
#include "storage/gridtextfile.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefileset.h"
#include "vehicle/partcolumns.h"
#include "vehicle/workspace.h"

Timportpartfrm::Timportpartfrm(QWidget *parent)
    : QDialog(parent), grid_(new GridModel(partColumns(), this)) {
    setObjectName(QStringLiteral("importpartfrm"));
    setWindowTitle(QStringLiteral("Import Part"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    okbtn = new QPushButton(QStringLiteral("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    cancelbtn->setAutoDefault(false);
    top->addWidget(cancelbtn);
    top->addWidget(okbtn);
    top->addStretch(1);
    layout->addLayout(top);
    view_ = new GridView(grid_, this);
    view_->setObjectName(QStringLiteral("NextGrid10"));
    view_->setRowSelect(true);
    view_->setIndicatorVisible(true);
    view_->setColumnsHideable(true);
    view_->setFooterVisible(false);
    // The columns are the parts page's, where Part Name and Vendor are edited
    // in place; here a part is only chosen, by the name it was saved with.
    for (int col = 0; col < grid_->columns(); ++col)
        grid_->column(col).editable = false;
    view_->table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view_, 1);

    HandlerTrace(QStringLiteral("importpartfrm.FormCreate"), [] {});
    connect(okbtn, &QPushButton::clicked, this,
            [this] { handle("okbtnClick", [this] { okbtnClick(); }); });
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        handle("cancelbtnClick", [this] { reject(); });
    });
}

Timportpartfrm::~Timportpartfrm() = default;

void Timportpartfrm::handle(const char *handler, const std::function<void()> &body) {
    HandlerTrace(objectName() + u'.' + QLatin1String(handler), body);
}

bool Timportpartfrm::loadParts(const QString &partsFile) {
    grid_->clearRows();
    if (!QFileInfo::exists(partsFile))
        return true;
    // Read into a grid of its own first: a damaged file shows nothing half.
    GridModel loaded(partColumns());
    LoadGridFromTextFile(loaded, partsFile);
    // The file holds the texts of the formats it was saved in, the parts
    // page those in force: the picker shows and hands on what the page shows.
    VehicleFileSet set;
    set.basePath = vehicleBasePath(partsFile);
    QString readOnly;
    if (const auto from =
            RecordedFormats::differing(set.iniFile(), nullptr, FormatRecord::Section,
                                       RecordedFormats::gridCells(loaded, PartCol::ValueColumns),
                                       &readOnly))
        convertGridValues(loaded, PartCol::ValueColumns, *from, formatSettings());
    // Parts whose dates or numbers cannot be known are not offered: a
    // picked one would carry them into this vehicle as other values.
    if (!readOnly.isEmpty()) {
        prompter().warning(readOnly);
        return false;
    }
    grid_->takeRows(loaded);
    return true;
}

QString Timportpartfrm::pick(const QString &partsFile) {
    PickedPartRef.clear();
    if (!loadParts(partsFile))
        return {};
    exec();
    return PickedPartRef;
}

void Timportpartfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

void Timportpartfrm::FormShow() {
    PickedPartRef.clear();
    view_->table()->clearSelection();
    view_->setCurrentCell(-1, -1);
    const QString layoutFile = platform::programFile(QStringLiteral("partgrid.ini"));
    if (QFileInfo::exists(layoutFile))
        LoadGridLayoutFromIni(*grid_, layoutFile, QStringLiteral("TASK"));
    // The layout is the parts page's, whose grid shows Tax and Net; here they
    // stay out of sight whatever it says.
    for (int col : {int(PartCol::Tax), int(PartCol::Net)})
        grid_->column(col).visible = false;
    grid_->columnsChanged();
}

void Timportpartfrm::okbtnClick() {
    PickedPartRef.clear();
    const int row = view_->currentRow();
    if (row < 0 || row >= grid_->rows() || !view_->table()->selectionModel()->isRowSelected(row, {}))
        return; // nothing chosen: the picker stays
    PickedPartRef = pickedPartRef(*grid_, row);
    accept();
}
