/*
 * Wires the calculator and guide windows into the main window. Each of the six windows is created
 * with the main window as parent and registered with the language manager, so it is translated now
 * and at each change of language. A "Calculators and Converters" menu is put before the Help menu.
 * Its four commands and the fuel page's two guide buttons open their windows modally, and the
 * created windows are returned.
 */
#include "modules/calculators/ui/calculatorsmenu.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "base/handlertrace.h"
#include "grid/ui/languagemanager.h"
#include "grid/ui/modulepage.h"
#include "modules/calculators/ui/accuracyfrm.h"
#include "modules/calculators/ui/calcfrm.h"
#include "modules/calculators/ui/consumptionfrm.h"
#include "modules/calculators/ui/convertfrm.h"
#include "modules/calculators/ui/estimationfrm.h"
#include "modules/calculators/ui/requiredfuelfrm.h"

CalculatorWindows setupCalculators(QMainWindow &window, Workspace &workspace,
                                   ModulePage &fuelPage) {
    CalculatorWindows w{new Tconvertfrm(workspace, &window),
                        new Trequiredfuelfrm(workspace, &window),
                        new Tconsumptionfrm(&window),
                        new Testimationfrm(workspace, &window),
                        new Tcalcfrm(&window),
                        new Taccuracyfrm(&window)};
    for (QWidget *form :
         std::initializer_list<QWidget *>{w.convertfrm, w.requiredfuelfrm, w.consumptionfrm,
                                          w.estimationfrm, w.calcfrm, w.accuracyfrm})
        lngManager().registerForm(form);

    QMenuBar *bar = window.menuBar();
    auto *menu = new QMenu(QStringLiteral("Calculators and Converters"), bar);
    menu->setObjectName(QStringLiteral("CalculatorsandConverters1"));
    menu->menuAction()->setObjectName(menu->objectName());
    QAction *before = nullptr;
    if (const QMenu *help = bar->findChild<QMenu *>(QStringLiteral("Help1")))
        before = help->menuAction();
    // A null action appends, so without a Help menu the new menu goes last.
    bar->insertMenu(before, menu);
    // The menu commands only show their window.
    const struct {
        const char *name, *caption;
        QDialog *form;
    } items[] = {
        {"FuelConsumptionCalculator1", "Fuel Consumption Calculator", w.consumptionfrm},
        {"FuelConsumptionConverter1", "Fuel Consumption and Speed Converter", w.convertfrm},
        {"JourneyCostCalculator1", "Journey Cost Calculator", w.requiredfuelfrm},
        {"DateandOdometerEstimationCalculation1", "Date and Odometer Estimation Calculation",
         w.estimationfrm},
    };
    for (const auto &item : items) {
        QAction *a = menu->addAction(QLatin1String(item.caption));
        a->setObjectName(QLatin1String(item.name));
        QDialog *form = item.form;
        // The form is the connection's context, so the connection ends when the form is destroyed.
        QObject::connect(a, &QAction::triggered, form, [form] { form->exec(); });
    }

    const struct {
        const char *button, *label;
        QDialog *form;
    } links[] = {{"calcbtn", "mainfrm.calcbtnClick", w.calcfrm},
                 {"accuracybtn", "mainfrm.accuracybtnClick", w.accuracyfrm}};
    for (const auto &link : links) {
        QDialog *form = link.form;
        const QString label = QLatin1String(link.label);
        // A fuel page without the named button simply gets no link.
        if (QToolButton *b = fuelPage.button(QLatin1String(link.button)))
            QObject::connect(b, &QToolButton::clicked, form,
                             [form, label] { HandlerTrace(label, [form] { form->exec(); }); });
    }
    return w;
}
