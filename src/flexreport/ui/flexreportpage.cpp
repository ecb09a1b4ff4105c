/*
 * Builds the flexible report's panel: a parameters tab of combo boxes and radio buttons, two grids
 * for the all and the grouped data, and a chart tab whose foot bar takes over the three check
 * boxes passed in. panelState() reads every parameter control into one FlexPanelState, which feeds
 * the report run and the settings file; restore() writes one back when a file is opened. Choosing
 * a source refills the column lists, choosing a column refills its two operand lists, and only a
 * chosen Between operator shows the second operand. Each handler runs inside HandlerTrace, the
 * wrapper that shows a failure thrown from it.
 */
#include "flexreport/ui/flexreportpage.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/ui/scrollpanel.h"
#include "base/settingsini.h"
#include "flexreport/flexrun.h"
#include "flexreport/flexsettingsfile.h"
#include "flexreport/ui/flexchart.h"
#include "flexreport/ui/flexcombobox.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "reports/ui/gridprinter.h"

namespace {
const QString kFlxFilter = QStringLiteral("FlexReport file (*.flx)");
const QString kBmpFilter = QStringLiteral("Picture file (*.bmp)");

// The hourglass while a handler works; back to normal before the handler's
// wrapper shows an error.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so the destructor pops exactly the cursor this one
    // pushed, during unwinding too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop one that it never set.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// An icon-only tool button. The parent must be non-null, because the icon is taken from the
// parent's style.
QToolButton *pictureButton(const char *name, QStyle::StandardPixmap icon, const QString &tip,
                           QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    return b;
}

QRadioButton *radio(const char *name, const QString &caption, QWidget *parent) {
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}
} // namespace

// The page owns both grid models and lends them to their views by pointer. Both models start with
// the same flexDataColumns() columns and are filled by the report run.
FlexReportPage::FlexReportPage(Workspace &workspace, QCheckBox *labelBox, QCheckBox *legendBox,
                               QCheckBox *threeDBox, QWidget *parent)
    : QWidget(parent), labelchk(labelBox), legendchk(legendBox), dchk(threeDBox),
      workspace_(workspace), data_(std::make_unique<GridModel>(flexDataColumns())),
      grouped_(std::make_unique<GridModel>(flexDataColumns())) {
    setObjectName(QStringLiteral("flexreportpage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("flextabs"));
    layout->addWidget(tabs);

    // "Report Parameters"
    auto *params = new QWidget(tabs);
    params->setObjectName(QStringLiteral("flexparams"));
    auto *pl = new QVBoxLayout(params);
    auto *top = new QHBoxLayout;
    openflexbtn = pictureButton("openflexbtn", QStyle::SP_DialogOpenButton,
                                QStringLiteral("Open report settings"), params);
    saveflexbtn = pictureButton("saveflexbtn", QStyle::SP_DialogSaveButton,
                                QStringLiteral("Save report settings"), params);
    saveasflexbtn = pictureButton("saveasflexbtn", QStyle::SP_FileDialogNewFolder,
                                  QStringLiteral("Save report settings as"), params);
    flexreportbtn = new QPushButton(QStringLiteral("Create report! "), params);
    flexreportbtn->setObjectName(QStringLiteral("flexreportbtn"));
    for (QWidget *w : {static_cast<QWidget *>(openflexbtn), static_cast<QWidget *>(saveflexbtn),
                       static_cast<QWidget *>(saveasflexbtn), static_cast<QWidget *>(flexreportbtn)})
        top->addWidget(w);
    top->addStretch(1);
    pl->addLayout(top);

    auto *form = new QGridLayout;
    replist = new FlexComboBox("replist", params);
    replist->addItems(flexReportKinds());
    // addItems on an empty box makes item 0 current; setting -1 shows the box empty, with no
    // source chosen.
    replist->setCurrentIndex(-1);
    x0 = new FlexComboBox("x0", params);
    xcrit = new FlexComboBox("xcrit", params);
    xcrit->addItems(flexOperators());
    xcrit->setCurrentIndex(-1);
    x1 = new FlexComboBox("x1", params);
    x2 = new FlexComboBox("x2", params);
    y0 = new FlexComboBox("y0", params);
    ycrit = new FlexComboBox("ycrit", params);
    ycrit->addItems(flexOperators());
    ycrit->setCurrentIndex(-1);
    y1 = new FlexComboBox("y1", params);
    y2 = new FlexComboBox("y2", params);
    // The second operands only serve the Between operator; xcritChange() and ycritChange() show
    // them.
    x2->hide();
    y2->hide();
    auto label = [&](const QString &text) { return new QLabel(text, params); };
    form->addWidget(label(QStringLiteral("Make report from")), 0, 0);
    form->addWidget(replist, 0, 1);
    // The x widgets fill the rows captioned "Y axis" and the y widgets the rows captioned "X
    // axis". Rows 3 and 6 hold the second operands in column 2.
    form->addWidget(label(QStringLiteral("Y axis (vertical axis - number type)")), 1, 0);
    form->addWidget(x0, 1, 1);
    form->addWidget(label(QStringLiteral("Y axis criterie")), 2, 0);
    form->addWidget(xcrit, 2, 1);
    form->addWidget(x1, 2, 2);
    form->addWidget(x2, 3, 2);
    form->addWidget(label(QStringLiteral("X axis (horizontal axis - string, number or date tpye)")),
                    4, 0);
    form->addWidget(y0, 4, 1);
    form->addWidget(label(QStringLiteral("X axis criterie")), 5, 0);
    form->addWidget(ycrit, 5, 1);
    form->addWidget(y1, 5, 2);
    form->addWidget(y2, 6, 2);
    form->addWidget(label(QStringLiteral("X axis criterie format")), 7, 0);
    auto *formats = new QHBoxLayout;
    stringtp = radio("stringtp", QStringLiteral("string"), params);
    numbertp = radio("numbertp", QStringLiteral("number"), params);
    datetp = radio("datetp", QStringLiteral("date"), params);
    auto *formatGroup = new QButtonGroup(this);
    for (QRadioButton *r : {stringtp, numbertp, datetp}) {
        formatGroup->addButton(r);
        formats->addWidget(r);
    }
    stringtp->setChecked(true);
    form->addLayout(formats, 7, 1, 1, 2);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(2, 1);
    pl->addLayout(form);

    auto *boxes = new QHBoxLayout;
    auto *orderBy = new QGroupBox(QStringLiteral("Order by"), params);
    auto *ob = new QVBoxLayout(orderBy);
    xorder = radio("xorder", QStringLiteral("X axis"), orderBy);
    yorder = radio("yorder", QStringLiteral("Y axis"), orderBy);
    ob->addWidget(xorder);
    ob->addWidget(yorder);
    xorder->setChecked(true);
    auto *orderType = new QGroupBox(QStringLiteral("Order type"), params);
    auto *ot = new QVBoxLayout(orderType);
    descorder = radio("descorder", QStringLiteral("Descending"), orderType);
    ascorder = radio("ascorder", QStringLiteral("Ascending"), orderType);
    ot->addWidget(descorder);
    ot->addWidget(ascorder);
    descorder->setChecked(true);
    auto *groupBox =
        new QGroupBox(QStringLiteral("Grouped by (date type X axis value is required)"), params);
    auto *gb = new QVBoxLayout(groupBox);
    groupinglist = new FlexComboBox("groupinglist", groupBox);
    groupinglist->addItems(flexGroupings());
    groupinglist->setCurrentIndex(-1);
    gb->addWidget(groupinglist);
    gb->addStretch(1);
    auto *statBox =
        new QGroupBox(QStringLiteral("Y axis value statistic method (per groups)"), params);
    statBox->setObjectName(QStringLiteral("chartlist"));
    auto *sb = new QVBoxLayout(statBox);
    chartlist = new QButtonGroup(this);
    // Each button's id is its index in flexStatistics(), so checkedId() in panelState() yields
    // that index, or -1 when no button is checked.
    for (int i = 0; i < flexStatistics().size(); ++i) {
        auto *r = new QRadioButton(flexStatistics().at(i), statBox);
        r->setObjectName(QStringLiteral("chartlist%1").arg(i));
        chartlist->addButton(r, i);
        sb->addWidget(r);
    }
    chartlist->button(StatSum)->setChecked(true);
    for (QGroupBox *g : {orderBy, orderType, groupBox, statBox})
        boxes->addWidget(g);
    pl->addLayout(boxes);
    pl->addStretch(1);
    repname = new QLabel(params);
    repname->setObjectName(QStringLiteral("repname"));
    repname->setFrameShape(QFrame::Panel);
    repname->setFrameShadow(QFrame::Sunken);
    pl->addWidget(repname);
    // The parameters scroll inside their tab on a low screen.
    tabs->addTab(scrollingPanel(params, tabs), QStringLiteral("Report Parameters"));

    auto *dataView = new GridView(data_.get(), tabs);
    dataView->setObjectName(QStringLiteral("NextGrid15"));
    tabs->addTab(dataView, QStringLiteral("Data (all)"));
    auto *groupedView = new GridView(grouped_.get(), tabs);
    groupedView->setObjectName(QStringLiteral("NextGrid16"));
    tabs->addTab(groupedView, QStringLiteral("Data (grouped)"));

    // "Chart", with the switches and buttons in the bar at its foot.
    auto *chartTab = new QWidget(tabs);
    chartTab->setObjectName(QStringLiteral("flexcharttab"));
    auto *cl = new QVBoxLayout(chartTab);
    flexreport = new FlexChart(chartTab);
    cl->addWidget(flexreport, 1);
    auto *chartlbl = new QFrame(chartTab);
    chartlbl->setObjectName(QStringLiteral("chartlbl"));
    auto *bar = new QHBoxLayout(chartlbl);
    bar->setContentsMargins(2, 2, 2, 2);
    labelchk->setText(QStringLiteral("labels"));
    legendchk->setText(QStringLiteral("legend"));
    dchk->setText(QStringLiteral("3D"));
    // The boxes arrive from the reports page. Giving them this bar as parent moves them here, and
    // they are then deleted with the bar.
    for (QCheckBox *b : {labelchk, legendchk, dchk}) {
        b->setParent(chartlbl);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    printbtn = pictureButton("printbtn", QStyle::SP_FileDialogDetailedView,
                             QStringLiteral("Print the chart"), chartlbl);
    savechartbtn = pictureButton("savechartbtn", QStyle::SP_DialogSaveButton,
                                 QStringLiteral("Save the chart as a picture"), chartlbl);
    bar->addWidget(printbtn);
    bar->addWidget(savechartbtn);
    cl->addWidget(chartlbl);
    tabs->addTab(chartTab, QStringLiteral("Chart"));

    // The chart starts as the switches stand; a later change runs its handler.
    flexreport->setLabels(labelchk->isChecked());
    flexreport->setLegend(legendchk->isChecked());
    // Only a checked box switches the chart, and it starts flat.
    if (dchk->isChecked())
        flexreport->set3D(true);

    // Each wrapper keeps its own copy of the trace name and the member handler. The inner [&]
    // lambda lives only for the HandlerTrace call, so its references stay valid.
    auto traced = [this](const char *name, void (FlexReportPage::*handler)()) {
        return [this, name, handler] { HandlerTrace(mainfrmLabel(name), [&] { (this->*handler)(); }); };
    };
    connect(replist, &FlexComboBox::edited, this, traced("replistChange", &FlexReportPage::replistChange));
    connect(x0, &FlexComboBox::edited, this, traced("x0Change", &FlexReportPage::x0Change));
    connect(y0, &FlexComboBox::edited, this, traced("y0Change", &FlexReportPage::y0Change));
    connect(xcrit, &FlexComboBox::edited, this, traced("xcritChange", &FlexReportPage::xcritChange));
    connect(ycrit, &FlexComboBox::edited, this, traced("ycritChange", &FlexReportPage::ycritChange));
    connect(flexreportbtn, &QPushButton::clicked, this,
            traced("flexreportbtnClick", &FlexReportPage::flexreportbtnClick));
    connect(openflexbtn, &QToolButton::clicked, this,
            traced("openflexbtnClick", &FlexReportPage::openflexbtnClick));
    connect(saveflexbtn, &QToolButton::clicked, this,
            traced("saveflexbtnClick", &FlexReportPage::saveflexbtnClick));
    connect(saveasflexbtn, &QToolButton::clicked, this,
            traced("saveasflexbtnClick", &FlexReportPage::saveasflexbtnClick));
    connect(savechartbtn, &QToolButton::clicked, this,
            traced("savechartbtnClick", &FlexReportPage::savechartbtnClick));
    // The switches and the print button have no trace line: a failure only
    // shows its box.
    auto boxOnly = [this](void (FlexReportPage::*handler)()) {
        return [this, handler] {
            HandlerTrace(QString(), [&] { (this->*handler)(); }, TraceForm::BoxOnly);
        };
    };
    // toggled also fires for setChecked made from code, so any change of a box, not only a click,
    // runs the handler and writes the setting.
    connect(labelchk, &QCheckBox::toggled, this, boxOnly(&FlexReportPage::labelchkClick));
    connect(legendchk, &QCheckBox::toggled, this, boxOnly(&FlexReportPage::legendchkClick));
    connect(dchk, &QCheckBox::toggled, this, boxOnly(&FlexReportPage::dchkClick));
    connect(printbtn, &QToolButton::clicked, this, boxOnly(&FlexReportPage::printbtnClick));
}

FlexReportPage::~FlexReportPage() = default;

// Each combo box gives its text and its item index, which is -1 for typed text. Every radio button
// is stored on its own, so restore() need only check the true ones.
FlexPanelState FlexReportPage::panelState() const {
    FlexPanelState p;
    p.replist = replist->state();
    p.x0 = x0->state();
    p.x1 = x1->state();
    p.x2 = x2->state();
    p.xcrit = xcrit->state();
    p.y0 = y0->state();
    p.y1 = y1->state();
    p.y2 = y2->state();
    p.ycrit = ycrit->state();
    p.stringtp = stringtp->isChecked();
    p.numbertp = numbertp->isChecked();
    p.datetp = datetp->isChecked();
    p.xorder = xorder->isChecked();
    p.yorder = yorder->isChecked();
    p.descorder = descorder->isChecked();
    p.ascorder = ascorder->isChecked();
    p.groupinglist = groupinglist->state();
    p.chartlist = chartlist->checkedId();
    return p;
}

// A null result, when flexSourceModule finds no module for the chosen index, makes each caller
// skip its refill.
const GridModel *FlexReportPage::sourceGrid() const {
    const auto m = flexSourceModule(replist->itemIndex());
    return m ? &workspace_.grid(*m) : nullptr;
}

// The column and operand boxes lose their items and text. The operator boxes keep their fixed
// items, but their choice is cleared, so both second operands hide. repname is emptied, and
// saveflexbtnClick() then does nothing until Open or Save As names a file again.
void FlexReportPage::replistChange() {
    for (FlexComboBox *b : {x0, y0, x1, y1, x2, y2})
        b->clearAll();
    for (FlexComboBox *b : {xcrit, ycrit}) {
        b->setTextLine(QString());
        b->setItemIndex(-1);
    }
    x2->hide();
    y2->hide();
    repname->clear();
    if (const GridModel *g = sourceGrid()) {
        const QStringList captions = flexColumnCaptions(*g);
        // The text was just cleared, so the boxes receive the captions with no column chosen.
        x0->setItemsKeepText(captions);
        y0->setItemsKeepText(captions);
    }
}

// Both operand boxes receive the same texts, taken from the chosen column of the source grid. Text
// typed there earlier stays in the line.
void FlexReportPage::fillOperands(FlexComboBox *column, FlexComboBox *first, FlexComboBox *second) {
    const GridModel *g = sourceGrid();
    // A typed column name chooses no column: the lists stay as they are.
    if (!g || column->itemIndex() < 0)
        return;
    const QStringList texts = flexOperandTexts(*g, column->itemIndex());
    first->setItemsKeepText(texts);
    second->setItemsKeepText(texts);
}

void FlexReportPage::x0Change() { fillOperands(x0, x1, x2); }
void FlexReportPage::y0Change() { fillOperands(y0, y1, y2); }
// Only the Between item counts: typed text has index -1, so it keeps the second operand hidden.
void FlexReportPage::xcritChange() { x2->setVisible(xcrit->itemIndex() == Between); }
void FlexReportPage::ycritChange() { y2->setVisible(ycrit->itemIndex() == Between); }

// BusyCursor is declared before the sink, so it is destroyed after it, and the cursor is back once
// the exception leaves this handler.
void FlexReportPage::flexreportbtnClick() {
    const BusyCursor busy;
    FlexChartSink bars(*flexreport);
    try {
        runFlexReport(panelState(), sourceGrid(), *data_, *grouped_, bars);
    } catch (...) {
        // The bars of the groups finished before the failure are shown, as
        // their rows are in the grouped grid.
        bars.finish();
        // The rethrow lets the handler's wrapper show the failure.
        throw;
    }
    bars.finish();
}

// Order matters. Each setter blocks signals, so the change handlers are called here by hand. The
// source comes first, so that replistChange() fills the column lists; each column comes before its
// operands, so that the operand lists exist when setItemIndex() looks up an index. For example, a
// saved x1 index of 3 selects its item only if x0Change() filled at least 4 texts; otherwise the
// saved text stays with index -1. Each operator comes last, so its handler sets the second
// operand's visibility.
void FlexReportPage::restore(const FlexPanelState &p) {
    replist->restore(p.replist);
    replistChange();
    x0->restore(p.x0);
    x0Change();
    x1->restore(p.x1);
    x2->restore(p.x2);
    xcrit->restore(p.xcrit);
    xcritChange();
    y0->restore(p.y0);
    y0Change();
    y1->restore(p.y1);
    y2->restore(p.y2);
    ycrit->restore(p.ycrit);
    ycritChange();
    // Only the true entries are applied. Radio buttons in one group exclude each other, so
    // checking one unchecks its partner, while two false entries leave the current choice as it
    // is.
    const std::pair<QRadioButton *, bool> radios[] = {
        {stringtp, p.stringtp}, {numbertp, p.numbertp},   {datetp, p.datetp},  {xorder, p.xorder},
        {yorder, p.yorder},     {descorder, p.descorder}, {ascorder, p.ascorder}};
    for (const auto &[r, on] : radios)
        if (on)
            r->setChecked(true);
    groupinglist->restore(p.groupinglist);
    // An unknown id, such as -1, leaves no statistic chosen. An exclusive group refuses to uncheck
    // its checked button, so exclusivity is switched off around that step.
    if (QAbstractButton *b = chartlist->button(p.chartlist)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = chartlist->checkedButton()) {
        chartlist->setExclusive(false);
        checked->setChecked(false);
        chartlist->setExclusive(true);
    }
}

void FlexReportPage::openflexbtnClick() {
    const QString file = prompter().openFileName(QStringLiteral("Open"), flexReportFolder(), kFlxFilter);
    if (file.isEmpty())
        return;
    // The whole file is read and checked before the panel changes: a damaged
    // one leaves the panel and the current file as they were.
    const FlexPanelState p = readFlexReportFile(file);
    // The restore emits no edited() signals; its own handler calls rebuild the dependent lists.
    restore(p);
    // The absolute path becomes the current file, which saveflexbtnClick() writes to.
    repname->setText(QFileInfo(file).absoluteFilePath());
}

void FlexReportPage::writePanel(const QString &path) {
    writeFlexReportFile(path, panelState());
}

// Save writes only to a file named in repname that still exists. With no current file it does
// nothing and asks nothing.
void FlexReportPage::saveflexbtnClick() {
    const QString name = repname->text();
    if (name.isEmpty() || !QFileInfo::exists(name))
        return;
    writePanel(withExtension(name, QStringLiteral(".flx")));
}

void FlexReportPage::saveasflexbtnClick() {
    const QString chosen =
        prompter().saveFileName(QStringLiteral("Save As"), flexReportFolder(), kFlxFilter);
    if (chosen.isEmpty())
        return;
    const QString target = withExtension(chosen, QStringLiteral(".flx"));
    // Only an existing target raises the question of mes(82); any answer but Yes leaves the file
    // and repname unchanged.
    if (QFileInfo::exists(target) && prompter().question(mes(82)) != Prompter::Yes)
        return;
    writePanel(target);
    repname->setText(QFileInfo(target).absoluteFilePath());
}

// The switch is stored in the settings on every toggle, so the next session's page starts with it
// as left.
void FlexReportPage::labelchkClick() {
    flexreport->setLabels(labelchk->isChecked());
    settingsIni().writeBool(Key::FlexLabel, labelchk->isChecked());
}

void FlexReportPage::legendchkClick() {
    flexreport->setLegend(legendchk->isChecked());
    settingsIni().writeBool(Key::FlexLegend, legendchk->isChecked());
}

void FlexReportPage::dchkClick() {
    flexreport->set3D(dchk->isChecked());
    settingsIni().writeBool(Key::Flex3D, dchk->isChecked());
}

void FlexReportPage::printbtnClick() {
    // On the application's printer, as "Printer Setup" left it.
    const QImage picture = flexreport->picture();
    runPrintJob(printer_ ? *printer_ : applicationPrinter(), {},
                [&](QPainter &painter, QPrinter &) {
                    const QRect page = painter.viewport();
                    // The image fills as much of the page as its shape allows and sits at the top
                    // left. For example, 800×400 on a 4000×6000 viewport becomes 4000×2000.
                    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRect(page.topLeft(), size), picture);
                });
}

void FlexReportPage::savechartbtnClick() {
    const QString chosen = prompter().saveFileName(QStringLiteral("Save"), QString(), kBmpFilter);
    if (chosen.isEmpty())
        return;
    const QString target = withExtension(chosen, QStringLiteral(".bmp"));
    // The picture is encoded as BMP into memory, and replaceReportFile receives the whole byte
    // array for the target, which always ends in ".bmp".
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    flexreport->picture().save(&buffer, "BMP");
    replaceReportFile(target, bytes);
}
