/*
 * Builds the journey cost dialog: a radio group choosing one of three consumption methods, three
 * input edits and two result edits. Each show the program requests restores the method from the
 * settings, clears the results and puts the workspace's average consumption into the input.
 * Calculate gathers everything into calc::JourneyFields, lets calc::journeyCalculate fill it, and
 * writes back only the two results.
 */
#include "modules/calculators/ui/requiredfuelfrm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/settingsini.h"
#include "modules/calculators/calculators.h"
#include "modules/records/ui/calculatortool.h"
#include "vehicle/workspace.h"

using calctool::edit;

Trequiredfuelfrm::Trequiredfuelfrm(Workspace &workspace, QWidget *parent)
    : QDialog(parent), ws_(workspace) {
    setObjectName(QStringLiteral("requiredfuelfrm"));
    setWindowTitle(QStringLiteral("Journey Cost Calculator"));
    auto *layout = new QVBoxLayout(this);
    auto *method = new QGroupBox(QStringLiteral("Fuel consumption method"), this);
    auto *methodLayout = new QVBoxLayout(method);
    calcmethod = new QButtonGroup(method);
    calcmethod->setObjectName(QStringLiteral("calcmethod"));
    // The ids are 0, 1 and 2 in list order, and the object names are calcmethod0 to calcmethod2.
    // FormShow maps the stored Key::CalcMethod value onto these ids.
    int id = 0;
    for (const char *text : {"litre-gal / 100 km-mile", "MPG", "litre-gal / km-mile"}) {
        auto *r = new QRadioButton(QLatin1String(text), method);
        r->setObjectName(QStringLiteral("calcmethod%1").arg(id));
        calcmethod->addButton(r, id++);
        methodLayout->addWidget(r);
    }
    // Button 0 is checked so that a method is always chosen, even before the first FormShow.
    calcmethod->button(0)->setChecked(true);
    layout->addWidget(method);

    auto *grid = new QGridLayout;
    average = edit(this, "average");
    distance = edit(this, "distance");
    unitprice = edit(this, "unitprice");
    requiredfuel = edit(this, "requiredfuel", true);
    fuelcost = edit(this, "fuelcost", true);
    okbtn = calctool::button(this, "okbtn", "Calculate");
    calctool::row(grid, "Average Fuel Consumption", average);
    calctool::row(grid, "Distance", distance);
    calctool::row(grid, "Fuel Unit Price", unitprice);
    grid->addWidget(okbtn, grid->rowCount(), 1);
    calctool::row(grid, "Required Fuel Quantity", requiredfuel);
    calctool::row(grid, "Fuel Cost of this Journey", fuelcost);
    layout->addLayout(grid);
    connect(okbtn, &QPushButton::clicked, this, &Trequiredfuelfrm::okbtnClick);
}

void Trequiredfuelfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Trequiredfuelfrm::FormShow() {
    calctool::run(this, [this] {
        // A stored value with no button, for example 5, gives a null button, and the previous
        // choice stays checked.
        const int method = settingsIni().readInteger(Key::CalcMethod, 0);
        if (QAbstractButton *b = calcmethod->button(method))
            b->setChecked(true);
        // The results are cleared so that figures from an earlier journey are not shown beside a
        // new average.
        requiredfuel->clear();
        fuelcost->clear();
        average->setText(calc::fixed(ws_.averageConsumption, 2));
    });
}

void Trequiredfuelfrm::okbtnClick() {
    calc::JourneyFields f;
    f.average = average->text();
    f.distance = distance->text();
    f.unitprice = unitprice->text();
    f.requiredfuel = requiredfuel->text();
    f.fuelcost = fuelcost->text();
    // QButtonGroup::checkedId() returns -1 when no button is checked, and qMax turns that into
    // method 0.
    f.calcmethod = qMax(calcmethod->checkedId(), 0);
    calctool::run(
        this, [&] { calc::journeyCalculate(f); },
        [&] {
            // Only the two results are written back; the typed inputs stay as they are.
            requiredfuel->setText(f.requiredfuel);
            fuelcost->setText(f.fuelcost);
        });
}
