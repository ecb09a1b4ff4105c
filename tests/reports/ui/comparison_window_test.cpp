// The comparison window driven through the main window: a save stores the
// vehicle's row, Comparison shows the table, the popup's commands mark a
// vehicle inactive and delete a row, and both files and the main window's
// warning button follow.
#include <algorithm>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <csignal>

#include "base/inifile.h"
#include "base/textcodec.h"
#include "fuelhistory.h"
#include "fuelwindowtest.h"
#include "grid/ui/languagemanager.h"
#include "gridheaders.h"
#include "modaldialog.h"
#include "reports/comparison.h"
#include "reports/ui/exportdialog.h"
#include "reports/ui/sumfrm.h"
#include "storage/gridtextfile.h"
#include "storage/inactivevehicles.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

namespace {

// Encodes text as UTF-16 little-endian with a byte-order mark, the form the tests compare the
// comparison's files against; an empty list is then just the two mark bytes FF FE.
QByteArray wide(const QString &text) {
    return textcodec::utf16LeWithBom(text);
}

// A fixture on the main window: sumfrm() finds its comparison form, table() the model behind that
// form's grid, and withComparison() runs steps while the form is open as a modal dialog.
class ComparisonWindow : public RecordPageWindowTest {
protected:
    Tsumfrm *sumfrm() { return w->findChild<Tsumfrm *>(); }
    GridModel &table() { return sumfrm()->comparison.table; }

    void withComparison(const std::function<void(Tsumfrm &)> &steps) {
        withModalDialog<Tsumfrm>([this] { press("sumbtn"); }, steps);
    }
    // Clicks the centre of the row's first cell, which selects the row without touching its check
    // box.
    static void clickRow(Tsumfrm &d, int row) {
        QTest::mouseClick(d.NextGrid1->table()->viewport(), Qt::LeftButton, {},
                          d.NextGrid1->cellRect(row, 0).center());
    }
    // The row the last save of the open vehicle wrote.
    QString savedLine() {
        // The fields follow the table's column order, joined by ";", with a "%" after the health
        // index and the Fuel grid's odometer footer second to last; the final "False" marks the
        // vehicle active, and the row ends in CRLF.
        const VehicleSummaryValues &s = ws().summary;
        return QStringList{s.VehicleName,
                           s.Distance,
                           s.FuelQuantity,
                           s.TotalCost,
                           s.AverageCost,
                           s.FuelConsumption,
                           s.FuelCost,
                           s.MaintenanceCost,
                           s.PaymentCost,
                           s.PartCost,
                           s.VehicleHealthIndex + u'%',
                           s.NextDueDate,
                           s.NextDueOdometer,
                           ws().grid(Module::Fuel).footerText(FuelCol::Odometer),
                           QStringLiteral("False")}
                   .join(u';') +
               QStringLiteral("\r\n");
    }
};

// Collects what a widget paints for its life.
struct PaintWatch : QObject {
    // The filter stays on the watched widget only as long as the watch lives, so a watch scoped to
    // a block stops collecting at the block's end.
    explicit PaintWatch(QWidget *w) : widget(w) { w->installEventFilter(this); }
    ~PaintWatch() override { widget->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        // Regions add up across paint events, so a later check can ask whether any paint covered a
        // given rect.
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        // Returning false lets each paint event reach the widget as usual.
        return false;
    }
    QWidget *widget;
    QRegion painted;
};

// Two stored rows in the same 15-field layout as savedLine(): Polo has a next due date and no due
// odometer, Kadett a due odometer and no date; both are active.
const QString others = QStringLiteral("Polo;900;60;250;0.28;6.5;0.2;0.05;0;0;65%;01.01.2020;;"
                                      "12000;False\r\n"
                                      "Kadett;500;40;100;0.2;8;0.16;0;0;0;100%;;20000;19000;"
                                      "False\r\n");

} // namespace

// One run through the whole cycle of save, open, toggle, colour, delete, toggle back, export and
// saving the table settings, with alldata.dat and dis_vehicle.dat checked after each change.
TEST_F(ComparisonWindow, SaveShowToggleAndDeleteKeepBothFilesAndTheWarningInStep) {
    auto *disabledbtn = child<QToolButton>("disabledbtn");
    auto *sumbtn = child<QAction>("sumbtn");
    EXPECT_EQ(sumbtn->text(), "Comparison");
    EXPECT_EQ(sumbtn->toolTip(), "Summary Data about All Vehicle");
    QMenu *extras = w->menuBar()->findChild<QMenu *>(QStringLiteral("Extras1"));
    EXPECT_EQ(child<QAction>("Comparison1")->parent(), extras);

    folder.write("alldata.dat", wide(others));
    openGolf(); // the save appends Golf's row to the two there
    GridModel &fuel = ws().grid(Module::Fuel);
    addFuelHistory(fuel);
    // The first two rows of the history get dates of 1 and 2 March 2024, 150 litres each and a
    // full fill-up, so the summary reads 300.0 litres.
    for (int r = 0; r < 2; ++r) {
        fuel.setCell(r, FuelCol::Date, QStringLiteral("0%1.03.2024").arg(r + 1));
        fuel.setCell(r, FuelCol::Quantity, QStringLiteral("150"));
        fuel.setCell(r, FuelCol::FullFillup, QStringLiteral("True"));
    }
    // Opened again, the vehicle's figures are all computed; the next save
    // stores them.
    press("savebtn");
    // Saving, then opening the same Golf.fqf again through New and Open, recomputes the figures
    // that the next save writes.
    press("newfile1");
    prompts.answerFile(path("Golf.fqf"));
    press("OpenFile2");
    // A changed comment gives the save something to store.
    fuel.setCell(0, FuelCol::Comment, QStringLiteral("first"));
    press("savebtn");
    const QString golf = savedLine();
    // Golf's row has distance 1, 300.0 litres (2 × 150) and a cost of 1000.0; its tail shows a
    // 100% index, no due date or odometer, the odometer footer 15000 and the active mark.
    ASSERT_TRUE(golf.startsWith(QLatin1String("Golf;1;300.0;1000.0;"))) << golf;
    EXPECT_TRUE(golf.contains(QLatin1String(";100%;;;15000;False"))) << golf;
    // The save appended Golf's row after the two stored ones.
    EXPECT_EQ(folder.read("alldata.dat"), wide(others + golf));
    // The warning button stays hidden while no vehicle is inactive.
    EXPECT_TRUE(disabledbtn->isHidden());

    withComparison([&](Tsumfrm &d) {
        EXPECT_EQ(d.windowTitle(), "All Vehicle Summary Form");
        EXPECT_EQ(d.headerpanel->text(), "Vehicle Comparison");
        // Three rows: Polo and Kadett from the file, and Golf from the save.
        ASSERT_EQ(table().rows(), 3);
        EXPECT_EQ(table().column(ComparisonCol::InactiveVehicle).header, "Inactive Vehicle");

        // No row selected: the toggle does nothing.
        EXPECT_EQ(d.selectedRow(), -1);
        d.ChangeActivityoftheSelectedVehicle1->trigger();
        EXPECT_FALSE(folder.exists("dis_vehicle.dat"));

        // Row 2 is Golf, last in file order.
        clickRow(d, 2);
        d.ChangeActivityoftheSelectedVehicle1->trigger();
        // Only the active mark changes, from False to True, and dis_vehicle.dat now lists Golf.
        const QString golfInactive = QString(golf).replace("False", "True");
        EXPECT_EQ(folder.read("alldata.dat"), wide(others + golfInactive));
        EXPECT_EQ(folder.read("dis_vehicle.dat"), wide(QStringLiteral("Golf\r\n")));
        EXPECT_EQ(ws().disabledList, QStringList{"Golf"});
        // An inactive vehicle now shows the warning button on the main window.
        EXPECT_FALSE(disabledbtn->isHidden());

        // Grey and struck out when inactive, red when overdue, black in time.
        const CellFormat inactive = d.NextGrid1->cellFormat(2, 0);
        EXPECT_TRUE(inactive.strikeOut);
        EXPECT_EQ(inactive.text, d.palette().color(QPalette::Disabled, QPalette::Text));
        EXPECT_EQ(d.NextGrid1->cellFormat(0, 5).text, QColor(Qt::red));
        EXPECT_EQ(d.NextGrid1->cellFormat(1, 9).text, QColor(Qt::black));
        clickRow(d, 1);
        screenshot(&d, QStringLiteral("sumfrm"));
        // The grid is scrolled to its far right for the second screenshot.
        d.NextGrid1->table()->horizontalScrollBar()->setValue(
            d.NextGrid1->table()->horizontalScrollBar()->maximum());
        screenshot(&d, QStringLiteral("sumfrm-right"));

        // Delete Row asks first; the list of inactive vehicles stays.
        clickRow(d, 0);
        // With the answer No the row stays; with the second answer, Yes, Polo leaves the file.
        prompts.answer(Prompter::No);
        d.DeleteRow1->trigger();
        EXPECT_EQ(table().rows(), 3);
        prompts.answer(Prompter::Yes);
        d.DeleteRow1->trigger();
        // Kadett's line is the second of the two stored rows, taken back out of others with its
        // CRLF restored.
        const QString kadett = others.section(QStringLiteral("\r\n"), 1, 1) + "\r\n";
        EXPECT_EQ(folder.read("alldata.dat"), wide(kadett + golfInactive));
        // Deleting a row leaves the list of inactive vehicles untouched.
        EXPECT_EQ(folder.read("dis_vehicle.dat"), wide(QStringLiteral("Golf\r\n")));

        // Active again: the list holds the mark alone and the warning goes.
        clickRow(d, 1);
        d.ChangeActivityoftheSelectedVehicle1->trigger();
        EXPECT_EQ(folder.read("alldata.dat"), wide(kadett + golf));
        // With no vehicle inactive, the list is rewritten as just the byte-order mark.
        EXPECT_EQ(folder.read("dis_vehicle.dat"), QByteArray("\xFF\xFE"));
        EXPECT_TRUE(disabledbtn->isHidden());

        // The export: every row and column, each field 13 wide in plain text.
        withModalDialog<ExportDialog>(
            [&] { d.Export1->trigger(); },
            [&](ExportDialog &e) {
                auto *list = e.findChild<QListWidget *>("formatlist");
                const auto items = list->findItems(QStringLiteral("Text"), Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(items[0]).center());
                auto *file = e.findChild<QRadioButton *>("exporttofile");
                QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(8, file->height() / 2));
                prompts.answerFile(path("table.txt"));
                QTest::mouseClick(e.findChild<QPushButton *>("exportbtn"), Qt::LeftButton);
            });
        const QStringList lines = QString::fromUtf8(folder.read("table.txt")).split("\r\n");
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(
            lines[0].startsWith(QStringLiteral("Vehicle Name  Distance      Fuel Quantity")))
            << lines[0];
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Kadett        500           40 ")))
            << lines[2];
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Golf ")));

        // This menu item writes the table settings, which appear as alldata.ini.
        d.TntMenuItem8->trigger();
        EXPECT_TRUE(folder.exists("alldata.ini"));
        d.reject();
    });
    // Every scripted answer and file name was used.
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(ComparisonWindow, ADamagedTableIsShownEmptyAndNothingWritesOverIt) {
    openGolf();
    // Cutting nine bytes from the end splits the last UTF-16 character, which the form reports as
    // cut short.
    const QByteArray damaged = wide(others).chopped(9);
    folder.write("alldata.dat", damaged);
    // Counting prompts from here isolates the ones shown by the form and by the later save.
    const qsizetype before = prompts.texts().size();
    withComparison([&](Tsumfrm &d) {
        EXPECT_EQ(table().rows(), 0);
        ASSERT_EQ(prompts.texts().size(), before + 1);
        EXPECT_TRUE(prompts.texts().last().contains(QLatin1String("cut short")));
        // The commands refuse and say why.
        d.ChangeActivityoftheSelectedVehicle1->trigger();
        d.DeleteRow1->trigger();
        // Each of the two commands shows one prompt of its own.
        ASSERT_EQ(prompts.texts().size(), before + 3);
        EXPECT_TRUE(prompts.texts().last().contains(QLatin1String("cannot be read")));
        d.reject();
    });
    // A save reports once and keeps the file as it was.
    ws().grid(Module::Fuel).addRow();
    // A fuel row with an odometer of 100 gives the save something to write.
    ws().grid(Module::Fuel).setCell(0, FuelCol::Odometer, QStringLiteral("100"));
    press("savebtn");
    // The save gives one report, naming Golf, and both the damaged file and the missing list stay
    // as they were.
    ASSERT_EQ(prompts.texts().size(), before + 4);
    EXPECT_TRUE(prompts.texts().last().contains(QLatin1String("\"Golf\" were not stored")));
    EXPECT_EQ(folder.read("alldata.dat"), damaged);
    EXPECT_FALSE(folder.exists("dis_vehicle.dat"));
}

// While this copy shows the window, another copy, its day and month in the
// other order, marks a vehicle inactive and is killed at each step of that
// write; here the table settings are saved. Shown again, the table keeps
// its days, agrees with the list of inactive vehicles, and the settings
// saved stay.
TEST_F(ComparisonWindow, TableSettingsSavedWhileAChangeIsCutOffKeepTheTableWhole) {
    // The formats are restored at the end because the loop changes them.
    const FormatSettings formatsBefore = formatSettings();
    const FormatSettings dayFirst = formatsWith(u'.', u'/', QStringLiteral("dd/mm/yyyy"));
    const FormatSettings monthFirst = formatsWith(u'.', u'/', QStringLiteral("mm/dd/yyyy"));
    // A fresh VehicleComparison reloads from the files and flips the first row, using a throwaway
    // Workspace.
    const auto toggle = [] {
        VehicleComparison c;
        c.reload();
        Workspace ws;
        c.toggleActivity(0, ws);
    };
    // Points 0, 1, 2 and so on: each pass kills the other copy at the next commit point, until a
    // pass completes the write without being killed.
    bool killed = true;
    for (int point = 0; killed; ++point) {
        // Every pass starts with no files and with day-first formats.
        formatSettings() = dayFirst;
        for (const char *name : {"alldata.dat", "alldata.ini", "dis_vehicle.dat"})
            QFile::remove(folder.file(name));
        // Written with the record of its formats, then made inactive.
        VehicleSummaryValues polo;
        polo.VehicleName = QStringLiteral("Polo");
        // Read day-first, "05/03/2026" is 5 March 2026.
        polo.NextDueDate = QStringLiteral("05/03/2026");
        // Stores Polo's row; the toggle after it marks Polo inactive.
        VehicleComparison().statSaving(polo.VehicleName, polo, QString());
        toggle();
        withComparison([&](Tsumfrm &d) {
            // The month-first toggle; written is -SIGKILL when it was killed at this point and 0
            // when it ran to the end.
            const int written = runKilledAtCommitPoint(point, [&] {
                formatSettings() = monthFirst;
                toggle();
            });
            killed = written == -SIGKILL;
            ASSERT_TRUE(killed || written == 0);
            // The table settings are saved while the other copy's write may be left cut off.
            d.TntMenuItem8->trigger();
            d.reject();
        });
        withComparison([&](Tsumfrm &d) {
            ASSERT_EQ(table().rows(), 1);
            // The date must still read 5 March 2026, not 3 May, whatever step the other write
            // reached.
            EXPECT_EQ(formatSettings().parseDate(table().cell(0, ComparisonCol::NextDueDate)),
                      QDate(2026, 3, 5))
                << "point " << point;
            // The table's inactive box must match the list in dis_vehicle.dat.
            EXPECT_EQ(table().checked(0, ComparisonCol::InactiveVehicle),
                      ComparisonTable::inactiveVehicles().contains("Polo"))
                << "point " << point;
            d.reject();
        });
        // The saved table settings keep their Common section.
        EXPECT_TRUE(IniFile(ComparisonTable::layoutPath())
                        .sectionExists(QStringLiteral("Common") + ComparisonTable::LayoutSuffix))
            << "point " << point;
    }
    formatSettings() = formatsBefore;
}

namespace {
// A main window started on a program folder that already holds a list of
// inactive vehicles far too large to be one.
class HugeInactiveList : public ComparisonWindow {
protected:
    // Two bytes more than InactiveVehicles::MaxFileSize.
    QByteArray huge = QByteArray(InactiveVehicles::MaxFileSize + 2, 'G');
    // The file is written before the base SetUp starts the main window, so start-up reads it.
    void SetUp() override {
        folder.write("dis_vehicle.dat", huge);
        ComparisonWindow::SetUp();
    }
};
} // namespace

TEST_F(HugeInactiveList, IsReportedOnceAtStartUpAndReplacedOnlyByTheToggle) {
    // Start-up shows exactly one prompt, a read error for the list, and begins with no inactive
    // vehicles.
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().first().startsWith(
        QLatin1String("EReadError: The list of inactive vehicles")));
    EXPECT_TRUE(ws().disabledList.isEmpty());
    openGolf();
    // Opening a vehicle leaves the oversized file as it was.
    EXPECT_EQ(folder.read("dis_vehicle.dat"), huge);
    // The table's marks are what the list is written from.
    withComparison([&](Tsumfrm &d) {
        // Row 0 is Golf's; its toggle writes the list anew from the table's marks.
        clickRow(d, 0);
        d.ChangeActivityoftheSelectedVehicle1->trigger();
        d.reject();
    });
    EXPECT_EQ(folder.read("dis_vehicle.dat"), wide(QStringLiteral("Golf\r\n")));
    EXPECT_FALSE(child<QToolButton>("disabledbtn")->isHidden());
}

namespace {
// A main window started with a language file that names the comparison.
class TranslatedComparison : public ComparisonWindow {
protected:
    void SetUp() override {
        // The language is set in fendelquist.ini before the base SetUp, so the main window loads
        // it at start.
        IniFile(folder.file(QStringLiteral("fendelquist.ini")))
            .writeString(QStringLiteral("Settings"), QStringLiteral("Language"),
                         QStringLiteral("Deutsch.lng"));
        // Three captions for Tsumfrm: the header panel, the inactive column's header and Delete
        // Row, the last given in UTF-8.
        folder.write(QStringLiteral("language/Deutsch.lng"),
                     "[Tsumfrm]\r\nheaderpanel.Caption=Fahrzeugvergleich\r\n"
                     "NxCheckBoxColumn1.Header.Caption=Stillgelegt\r\n"
                     "DeleteRow1.Caption=Zeile l\xC3\xB6schen\r\n");
        ComparisonWindow::SetUp();
    }
    void TearDown() override {
        ComparisonWindow::TearDown();
        // The language manager is reset only after the base teardown has closed the window.
        lngManager().reset();
    }
};
} // namespace

TEST_F(TranslatedComparison, TakesItsTextsFromTheLanguageFile) {
    // The form exists under the main window without Comparison being pressed.
    Tsumfrm *d = sumfrm();
    EXPECT_EQ(d->headerpanel->text(), "Fahrzeugvergleich");
    EXPECT_EQ(table().column(ComparisonCol::InactiveVehicle).header, "Stillgelegt");
    EXPECT_EQ(d->DeleteRow1->text(), QString::fromUtf8("Zeile l\xC3\xB6schen"));
}

TEST_F(ComparisonWindow, ACheckBoxClickTogglesAndTheHealthIndexSortsByItsFigure) {
    openGolf();
    // Astra's 8% joins Polo's 65% and Kadett's 100%; as text, "100%" < "65%" < "8%", so only a
    // sort by the figure gives 8, 65, 100.
    const QString astra = QStringLiteral("Astra;100;8;20;0.2;8;0.16;0;0;0;8%;;;100;False\r\n");
    folder.write("alldata.dat", wide(others + astra));
    withComparison([&](Tsumfrm &d) {
        ASSERT_EQ(table().rows(), 3);
        QHeaderView *header = d.NextGrid1->table()->horizontalHeader();
        // Clicks the middle of the health index header section.
        const int at = header->sectionViewportPosition(ComparisonCol::VehicleHealthIndex);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(at + header->sectionSize(ComparisonCol::VehicleHealthIndex) / 2,
                                 header->height() / 2));
        QStringList order;
        for (int r = 0; r < table().rows(); ++r)
            order << table().cell(r, ComparisonCol::VehicleHealthIndex);
        // The first sort may run either way, so an order starting at 100% is reversed before the
        // check.
        if (order.first() == "100%")
            std::reverse(order.begin(), order.end());
        EXPECT_EQ(order, (QStringList{"8%", "65%", "100%"}));
        EXPECT_EQ(cutOffHeaders(*d.NextGrid1), QStringList()); // its sort mark shows

        // A click on a row's box marks it inactive; a second click makes it active again.
        int polo = -1;
        // Polo's row is looked up because the sort may have moved it.
        for (int r = 0; r < table().rows(); ++r)
            if (table().cell(r, ComparisonCol::VehicleName) == "Polo")
                polo = r;
        auto clickBox = [&] {
            QTest::mouseClick(d.NextGrid1->table()->viewport(), Qt::LeftButton, {},
                              d.NextGrid1->cellRect(polo, ComparisonCol::InactiveVehicle).center());
        };
        // Each click draws the whole row again at once, greyed or not.
        QWidget *rows = d.NextGrid1->table()->viewport();
        const QRect name = d.NextGrid1->cellRect(polo, ComparisonCol::VehicleName);
        {
            const PaintWatch watch(rows);
            clickBox();
            EXPECT_TRUE(table().checked(polo, ComparisonCol::InactiveVehicle));
            EXPECT_EQ(folder.read("dis_vehicle.dat"), wide(QStringLiteral("Polo\r\n")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return watch.painted.contains(name); }));
        }
        const PaintWatch watch(rows);
        clickBox();
        EXPECT_FALSE(table().checked(polo, ComparisonCol::InactiveVehicle));
        // Making Polo active again leaves the list as just the byte-order mark.
        EXPECT_EQ(folder.read("dis_vehicle.dat"), QByteArray("\xFF\xFE"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.painted.contains(name); }));
        // A click elsewhere in the row toggles nothing.
        clickRow(d, polo);
        EXPECT_FALSE(table().checked(polo, ComparisonCol::InactiveVehicle));
        d.reject();
    });
}
