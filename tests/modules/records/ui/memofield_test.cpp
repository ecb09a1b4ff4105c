// The memo of every record dialog, as a user drives it: a record whose
// comment holds a no-break space, a tab and a line break comes back from OK
// byte for byte when the memo was not touched, and keeps them when it was.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/tripcolumns.h"

namespace {
// Drives record pages through the main window w: a page is shown, a row's dialog is opened with
// the page's edit button, and its memo is checked or typed into before OK.
class MemoFields : public RecordPageWindowTest {
protected:
    // The tab is made visible before it is made current, and the wait for the page to be exposed
    // lets the cell click and button click that follow land on a shown page.
    void showPage(Module m) {
        QTabWidget *pages = w->pagesWidget();
        pages->setTabVisible(pages->indexOf(w->modulePage(m)), true);
        pages->setCurrentWidget(w->modulePage(m));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->modulePage(m)));
    }
    // Opens the row's dialog with the page's edit button, runs `steps` on its
    // memo and presses OK.
    void editAndOk(Module m, const char *editButton, const char *memoName, int row, int column,
                   const std::function<void(QPlainTextEdit *)> &steps) {
        // The cell is clicked first so that the edit button works on this row.
        clickCell(m, row, column);
        withModalDialog(
            [&] { QTest::mouseClick(w->modulePage(m)->button(QLatin1String(editButton)),
                                    Qt::LeftButton); },
            [&](QDialog &d) {
                // An ASSERT here only leaves this lambda; withModalDialog then finds the dialog
                // still open, adds a failure and rejects it.
                auto *memo = d.findChild<QPlainTextEdit *>(QLatin1String(memoName));
                ASSERT_NE(memo, nullptr);
                // A memo on a tab of its own is shown first, as the user would.
                for (QWidget *p = memo; p != &d; p = p->parentWidget())
                    if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget()))
                        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                          tabs->tabBar()->tabRect(tabs->indexOf(p)).center());
                steps(memo);
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("okbtn")),
                                  Qt::LeftButton);
            });
    }
};

// One entry per record dialog: the page's edit button, the memo's object name, the grid column
// that keeps the comment, and the cells set before the dialog opens.
struct Dialog {
    const char *what;
    Module module;
    const char *editButton, *memo;
    int comment;
    std::map<int, QString> cells; // enough for OK to write the row
};
} // namespace

TEST_F(MemoFields, AMemoKeepsItsTextByteForByteUnlessEdited) {
    openGolf();
    const Dialog dialogs[] = {
        {"fuel", Module::Fuel, "editfuelbtn", "comment", FuelCol::Comment,
         {{FuelCol::Date, "01.06.2024"}, {FuelCol::LastOdometer, "1000"},
          {FuelCol::Odometer, "1500"}, {FuelCol::Distance, "500"}, {FuelCol::Quantity, "35"},
          {FuelCol::UnitPrice, "1.5"}, {FuelCol::TotalPrice, "52.5"}}},
        {"task", Module::Maintenance, "editmaintenancebtn", "comment", MaintenanceCol::Comment,
         {{MaintenanceCol::Date, "01.06.2024"}, {MaintenanceCol::Odometer, "0"},
          {MaintenanceCol::TaskType, "Engine"}, {MaintenanceCol::TaskName, "Oil change"},
          {MaintenanceCol::Cost, "0"}, {MaintenanceCol::Done, "True"},
          {MaintenanceCol::Recurring, "False"}}},
        {"payment", Module::Payments, "editpaymentbtn", "pcomment", PaymentCol::Comment,
         {{PaymentCol::Date, "01.06.2024"}, {PaymentCol::Group, "Tax"},
          {PaymentCol::Item, "Road"}, {PaymentCol::Cost, "300"}}},
        {"trip", Module::Trips, "edittripbtn", "comment", TripCol::Comment,
         {{TripCol::TripName, "Coast"}, {TripCol::DateFrom, "01.05.2024"},
          {TripCol::DateTo, "03.05.2024"}}},
        {"tyre", Module::Tyres, "edittirebtn", "tcomment", TireCol::Comment,
         {{TireCol::Maker, "Brand"}, {TireCol::Location, "Front"},
          {TireCol::Operation, "Fitted"}}},
        {"driver", Module::Drivers, "editdriverbtn", "drivercomment", DriverCol::Comment,
         {{DriverCol::Name, "Anna"}}},
        {"part", Module::Parts, "editpartbtn", "comment", PartCol::Comment,
         {{PartCol::PartName, "Filter"}, {PartCol::Vendor, "Shop"}, {PartCol::Quantity, "1"},
          {PartCol::TotalUsedUpPrice, "2"}}},
        {"event", Module::Events, "editeventbtn", "eventcomment", EventCol::Comment,
         {{EventCol::Event, "Recall"}, {EventCol::Date, "01.06.2024"},
          {EventCol::Closed, "False"}}},
    };
    // As a cell keeps a memo: its lines joined by CR LF.
    const QString memo = QStringLiteral("1.250,00\u00A0€\tpaid\r\n\u00A0second line");
    for (const Dialog &c : dialogs) {
        SCOPED_TRACE(c.what);
        showPage(c.module);
        GridModel &g = ws().grid(c.module);
        // addRow gives the new row's index, and the check after OK expects exactly row + 1 rows:
        // with 3 rows before, the new row is 3 and 4 rows must remain.
        const int row = g.addRow();
        for (const auto &[col, text] : c.cells)
            g.setCell(row, col, text);
        g.setCell(row, c.comment, memo);
        // std::map is ordered by key, so the click goes to the lowest filled column; for the
        // driver that is its only one, DriverCol::Name.
        const int column = c.cells.begin()->first;

        editAndOk(c.module, c.editButton, c.memo, row, column, [&](QPlainTextEdit *m) {
            // The memo shows the cell's CR LF as a single line break.
            EXPECT_EQ(m->toPlainText(), "1.250,00 €\tpaid\n second line");
        });
        ASSERT_EQ(g.rows(), row + 1) << "OK wrote no row";
        // Untouched, the memo is written back exactly as the cell held it, CR LF included.
        EXPECT_EQ(g.cell(row, c.comment), memo);

        editAndOk(c.module, c.editButton, c.memo, row, column, [](QPlainTextEdit *m) {
            m->setFocus();
            // Ctrl+End puts the cursor after the last character, so the '!' lands at the very end
            // of the text.
            QTest::keyClick(m, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(m, Qt::Key_Exclam);
        });
        // After an edit the line break is written as CR LF again, so the cell holds the old text
        // followed by '!'.
        EXPECT_EQ(g.cell(row, c.comment), memo + u'!');
    }
}
