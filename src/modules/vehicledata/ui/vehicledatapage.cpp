/*
 * Builds the vehicle data page: twenty-five line edits spread over six tabs with a save button,
 * beside a user-defined grid with a Delete pop-up. Each edit typed hands all fields to the vehicle
 * files so the vehicle counts as changed, and the save button writes the fields to the
 * vehicle-data file and then drops that pending copy. Loading empties the fields and the pending
 * copy before reading the file. Deleting a grid row asks first, then calls the commands'
 * saveIfAutoSave.
 */
#include "modules/vehicledata/ui/vehicledatapage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/ui/scrollpanel.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "grid/ui/modulepage.h"
#include "storage/vehiclefiles.h"
#include "vehicle/vehiclecommands.h"

VehicleDataPage::VehicleDataPage(GridModel *model, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TntTabSheet14"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *fixed = new QGroupBox(QStringLiteral("Pre-defined vehicle data"), this);
    fixed->setObjectName(QStringLiteral("predefinedgrp"));
    auto *fixedLayout = new QVBoxLayout(fixed);
    auto *tabs = new QTabWidget(fixed);
    tabs->setObjectName(QStringLiteral("vehicledatapages"));
    // Each tab holds a contiguous 1-based range of field numbers; the ranges run from 1 to 25
    // without gaps, so each label and each vd entry is used exactly once.
    static const struct {
        const char *tab;
        int first, last;
    } tabTable[] = {{"Owner", 1, 2},      {"Vehicle data I.", 3, 10}, {"Vehicle data II.", 11, 16},
                    {"Purchase", 17, 19}, {"Warranty", 20, 23},       {"Insurance", 24, 25}};
    // Label n - 1 belongs to field n, and the order must stay in step with tabTable and the file,
    // since fields() and LoadVehicleData map vd index i straight to file field i.
    static const char *labels[25] = {"Name",
                                     "Address",
                                     "Manufacturer",
                                     "Production year",
                                     "Color",
                                     "Model",
                                     "Doors",
                                     "Fuel type",
                                     "Fuel tank capacity",
                                     "Transmission",
                                     "Chassis ID",
                                     "Engine ID",
                                     "c.c.",
                                     "H.P.",
                                     "kW",
                                     "Torque",
                                     "Purchase date",
                                     "Purchase odometer",
                                     "Purchased from",
                                     "General",
                                     "Distance",
                                     "Corrosion",
                                     "Assistance",
                                     "Company",
                                     "Policy no."};
    for (const auto &t : tabTable) {
        auto *page = new QWidget(tabs);
        auto *form = new QFormLayout(page);
        for (int n = t.first; n <= t.last; ++n) {
            auto *edit = new QLineEdit(page);
            // Field n gets the object names vdn and vdlbln; for example field 17 is vd17 with
            // label vdlbl17 and is kept at vd[16].
            edit->setObjectName(QStringLiteral("vd%1").arg(n));
            auto *label = new QLabel(QString::fromLatin1(labels[n - 1]), page);
            label->setObjectName(QStringLiteral("vdlbl%1").arg(n));
            form->addRow(label, edit);
            vd[n - 1] = edit;
        }
        // A long form scrolls inside its tab on a low screen.
        tabs->addTab(scrollingPanel(page, tabs), QString::fromLatin1(t.tab));
    }
    fixedLayout->addWidget(tabs);
    TntSpeedButton7 = new QToolButton(fixed);
    TntSpeedButton7->setObjectName(QStringLiteral("TntSpeedButton7"));
    TntSpeedButton7->setText(QStringLiteral("Save Vehicle Data"));
    TntSpeedButton7->setToolTip(QStringLiteral("Save the current file"));
    TntSpeedButton7->setIcon(themeIcon(QStringLiteral("document-save"), this));
    TntSpeedButton7->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fixedLayout->addWidget(TntSpeedButton7, 0, Qt::AlignRight);
    fixedLayout->addStretch(1);
    // With stretch factors 3 and 2, the fixed fields get three fifths of the spare width and the
    // grid two fifths.
    layout->addWidget(fixed, 3); // room for all six tabs

    auto *items = new QGroupBox(QStringLiteral("User-defined vehicle data"), this);
    items->setObjectName(QStringLiteral("userdefinedgrp"));
    auto *itemsLayout = new QVBoxLayout(items);
    NextGrid6 = new GridView(model, items);
    NextGrid6->setObjectName(QStringLiteral("NextGrid6"));
    NextGrid6->setInputLineVisible(true);
    NextGrid6->setRowDragging(true);
    NextGrid6->setEscapeClearsEditor(true);
    itemsLayout->addWidget(NextGrid6);
    layout->addWidget(items, 2);

    vehicledatapopup = new QMenu(this);
    vehicledatapopup->setObjectName(QStringLiteral("vehicledatapopup"));
    QAction *del = vehicledatapopup->addAction(QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("Delete1"));
    connect(del, &QAction::triggered, this, [this] {
        HandlerTrace(QStringLiteral("mainfrm.Delete1Click"), [this] { Delete1Click(); });
    });
    connect(TntSpeedButton7, &QToolButton::clicked, this, [this] {
        HandlerTrace(QStringLiteral("mainfrm.TntSpeedButton7Click"),
                     [this] { TntSpeedButton7Click(); });
    });
    // A right-click on the grid opens the Delete menu at the cursor; Delete1Click acts on the
    // grid's current row, which need not be the row under the cursor.
    NextGrid6->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid6, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { vehicledatapopup->exec(NextGrid6->mapToGlobal(pos)); });
}

void VehicleDataPage::attach(VehicleFiles *files, VehicleCommands &commands) {
    files_ = files;
    // commands_ stays null until this call, and Delete1Click then skips the automatic save.
    commands_ = &commands;
    // Typing marks the vehicle changed; the next save stores what was typed.
    for (QLineEdit *edit : vd)
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (files_)
                files_->setVehicleData(fields());
        });
}

// Copies the twenty-five edits in order into the file's field array; index i holds field i + 1.
std::array<QString, 25> VehicleDataPage::fields() const {
    VehicleDataFile::Fields f;
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = vd[i]->text();
    return f;
}

void VehicleDataPage::LoadVehicleData() {
    // The fields are emptied first, so they stay empty when no files are attached, no vehicle is
    // open, or the read throws.
    for (QLineEdit *edit : vd)
        edit->clear();
    if (!files_)
        return;
    // Unsaved typing held by the vehicle files is dropped before the read, so it does not outlive
    // the reload.
    files_->forgetVehicleData();
    const VehicleFileSet set = files_->currentSet();
    if (set.isEmpty())
        return;
    const VehicleDataFile::Fields f = VehicleDataFile::read(set.vehicleDataFile());
    for (size_t i = 0; i < f.size(); ++i)
        vd[i]->setText(f[i]);
}

void VehicleDataPage::TntSpeedButton7Click() {
    // With no vehicle open the save warns instead of writing.
    const VehicleFileSet set = files_ ? files_->currentSet() : VehicleFileSet{};
    if (set.isEmpty()) {
        prompter().warning(mes(5));
        return;
    }
    // The typed text stays pending in the vehicle files, so a later save can still store it.
    if (!files_->placeAllowsWrite())
        return; // the fields stay as typed
    // If the write throws, forgetVehicleData is not reached and the typed text stays pending.
    VehicleDataFile::write(set.vehicleDataFile(), fields());
    files_->forgetVehicleData();
}

void VehicleDataPage::Delete1Click() {
    // currentRow can be -1 when nothing is selected, so it is checked against the model's row
    // count before any prompt.
    const int row = NextGrid6->currentRow();
    GridModel *m = NextGrid6->model();
    if (row < 0 || row >= m->rows())
        return;
    // Only a Yes answer deletes; any other answer leaves the row in place.
    if (prompter().question(mes(1)) != Prompter::Yes)
        return;
    m->deleteRow(row);
    if (commands_)
        commands_->saveIfAutoSave();
}
