// The Reminder button, the due-items list and the indicator bars and dialog,
// driven through the main window.
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "base/formatconversion.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "fuelwindowtest.h"
#include "indicatorfilelines.h"
#include "modaldialog.h"
#include "pdftext.h"
#include "reports/indicators.h"
#include "reports/ui/duefrm.h"
#include "reports/ui/gridprinter.h"
#include "reports/ui/indicatorbarwidget.h"
#include "reports/ui/indicatorfrm.h"
#include "valuerows.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

namespace {

class RemindersWindow : public RecordPageWindowTest {
protected:
    // Returns today shifted by offset days in the day-first form the reminder cells take, so
    // day(-1) is yesterday and day(30) is a month ahead, whatever day the test runs.
    QString day(int offset) const {
        return QDate::currentDate().addDays(offset).toString(QStringLiteral("dd.MM.yyyy"));
    }
    // Appends one Payments row with a fixed cost of 10 and the given reminder date; the row lives
    // only in the open workspace until something saves it.
    void addPayment(const char *group, const QString &reminder) {
        GridModel &g = ws().grid(Module::Payments);
        const int row = g.addRow();
        g.setCell(row, PaymentCol::Group, group);
        g.setCell(row, PaymentCol::Cost, "10");
        g.setCell(row, PaymentCol::Reminder, reminder);
    }
    // Saves the vehicle, starts afresh and opens it again.
    void reopenGolf() {
        // Saving first is needed because New drops the unsaved rows; the file answer is queued
        // before Open so its file prompt gets Golf.fqf. A failed ASSERT here returns from this
        // helper only, and the calling test goes on.
        press("savebtn");
        press("newfile1");
        prompts.answerFile(path("Golf.fqf"));
        press("OpenFile2");
        ASSERT_TRUE(ws().isOpen());
    }
};

// Three payments: due yesterday, due today and due in 30 days. After reopening, the Reminder
// button must show and the due list must hold all three rows, hiding the one not yet due.
TEST_F(RemindersWindow, ADuePaymentRaisesTheReminderAndTheDueListShowsItsRows) {
    openGolf();
    addPayment("Tax", day(-1));
    addPayment("Insurance", day(0));
    addPayment("Later", day(30));
    reopenGolf();
    auto *reminder = child<QToolButton>("alarmbtn2");
    EXPECT_FALSE(reminder->isHidden()); // the top buttons may fold it away on a narrow screen
    EXPECT_EQ(reminder->text(), "Reminder");
    screenshot(w.get(), "reminders-window");

    // Records where the first dialog was moved, so the stored position can be checked against it
    // after the dialog closes.
    QPoint movedTo;
    withModalDialog<Tduefrm>([&] { QTest::mouseClick(reminder, Qt::LeftButton); },
                             [&](Tduefrm &d) {
                                 GridModel &g = d.grid();
                                 // All three rows stay in the model, in the order they were added;
                                 // only visibility filters out the row not yet due. Row 0
                                 // (yesterday) carries red text in column 0, and row 1 (today)
                                 // blue in column 4.
                                 ASSERT_EQ(g.rowCount(), 3);
                                 EXPECT_TRUE(g.rowVisible(0));
                                 EXPECT_TRUE(g.rowVisible(1));
                                 EXPECT_FALSE(g.rowVisible(2)); // due in 30 days
                                 EXPECT_EQ(d.NextGrid9->cellFormat(0, 0).text, QColor(255, 0, 0));
                                 EXPECT_EQ(d.NextGrid9->cellFormat(1, 4).text, QColor(0, 0, 255));
                                 EXPECT_TRUE(d.autoshown->isChecked());
                                 screenshot(&d, "due-items");
                                 d.move(d.pos() + QPoint(37, 23));
                                 movedTo = d.pos();
                                 QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
                             });
    // Print, on the application's printer (a PDF here): the due rows.
    QPrinter &printer = applicationPrinter();
    const QString pdf = path("due.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The list is opened here from the DueItemList1 action rather than the button. The popup's
    // Print1 action is triggered directly, without opening the menu.
    withModalDialog<Tduefrm>([&] { press("DueItemList1"); },
                             [&](Tduefrm &d) {
                                 d.duepopup->findChild<QAction *>("Print1")->trigger();
                                 d.close();
                             });
    printer.setOutputFormat(QPrinter::NativeFormat);
    // Two due rows fit on one page; the hidden row must not reach the print, as it does not show
    // on screen either.
    ASSERT_EQ(pdfPages(pdf), 1);
    const QString printed = pdfText(pdf, 1);
    EXPECT_TRUE(printed.contains("Tax")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Insurance"));
    EXPECT_FALSE(printed.contains("Later")); // not due: the list hides it, the print too
    // The position moved to in the first dialog must be in the settings once that dialog was
    // cancelled.
    EXPECT_EQ(settingsIni().readInteger(Key::DueFormLeft), movedTo.x());
    EXPECT_EQ(settingsIni().readInteger(Key::DueFormTop), movedTo.y());
    // Reopened where it was left; unticking autoshown stops the showing at start.
    withModalDialog<Tduefrm>([&] { press("DueItemList1"); },
                             [&](Tduefrm &d) {
                                 EXPECT_EQ(d.pos(), movedTo);
                                 // The click lands at x = 8, half way down, so it hits the check
                                 // box's indicator; the untick is stored as AutoDueForm = false
                                 // once the dialog closes.
                                 QTest::mouseClick(d.autoshown, Qt::LeftButton, {},
                                                   QPoint(8, d.autoshown->height() / 2));
                                 d.close();
                             });
    EXPECT_FALSE(settingsIni().readBool(Key::AutoDueForm));

    // New hides the button and clears the flags: an empty vehicle raises nothing.
    press("newfile1");
    EXPECT_TRUE(reminder->isHidden());
    // Running the reminder check step directly on the empty workspace must still leave the button
    // hidden.
    ws().steps().run(Step::ChackPartReminder);
    EXPECT_TRUE(reminder->isHidden());
}

TEST_F(RemindersWindow, TheListShownAtStartHoldsTheRowsOfTheVehicleOpened) {
    openGolf();
    addPayment("Tax", day(-1));
    addPayment("Later", day(30));
    // The vehicle is saved, then the window is closed and destroyed, so the next Tmainfrm starts
    // as the program does at launch.
    press("savebtn");
    w->exitbtnClick();
    w.reset();
    // Both settings are written before the window is built, since the due list must open during
    // its construction and show; that is why the window is built inside the dialog's opening
    // lambda.
    settingsIni().writeBool(Key::OpenLastUsedFile, true);
    settingsIni().writeBool(Key::AutoDueForm, true);
    withModalDialog<Tduefrm>(
        [&] {
            w = std::make_unique<Tmainfrm>();
            w->show();
        },
        [&](Tduefrm &d) {
            const GridModel &g = d.grid();
            // Only the vehicle reopened from the last-used file feeds the list: two rows, Tax due
            // and shown in red, Later hidden.
            ASSERT_EQ(g.rowCount(), 2);
            EXPECT_EQ(g.cell(0, DueCol::Group), "Tax");
            EXPECT_TRUE(g.rowVisible(0));
            EXPECT_FALSE(g.rowVisible(1)); // due in 30 days
            EXPECT_EQ(d.NextGrid9->cellFormat(0, 0).text, QColor(255, 0, 0));
            QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
    // After the start-up dialog closes, the vehicle stays open and the Reminder button is left
    // shown.
    ASSERT_TRUE(ws().isOpen());
    EXPECT_FALSE(child<QToolButton>("alarmbtn2")->isHidden());
}

TEST_F(RemindersWindow, IndicatorDialogWritesTheFileAndTheBarsFollow) {
    // Without a vehicle the Settings button does nothing.
    QTest::mouseClick(child<QToolButton>("indbtn"), Qt::LeftButton);
    // With no vehicle, the Settings button opens no modal dialog and the menu action is disabled.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(child<QAction>("IndicatorSettings1")->isEnabled());

    openGolf();
    GridModel &fuel = ws().grid(Module::Fuel);
    // One fuel row of 20000 km; after the save and reopen, the summary's total distance shows it
    // with its unit.
    fuel.setCell(fuel.addRow(), FuelCol::Distance, "20000");
    reopenGolf();
    EXPECT_EQ(child<QLabel>("totaldistance")->text(), "20000 km");

    withModalDialog<Tindicatorfrm>(
        [&] { press("IndicatorSettings1"); },
        [&](Tindicatorfrm &d) {
            // Box 0 is the first indicator, named Oil change in the prompts below. It is ticked,
            // given a last odometer of 10000 and the non-number interval 15k.
            Tindicatorfrm::Box &b = d.boxes[0];
            QTest::mouseClick(b.enabled, Qt::LeftButton);
            QTest::keyClicks(b.last, "10000");
            QTest::keyClicks(b.interval, "15k");
            // "=" refuses an interval that is no number, naming it; the
            // field keeps the text and the focus.
            QTest::mouseClick(b.equals, Qt::LeftButton);
            EXPECT_EQ(prompts.texts().last(),
                      "Missing or incorrect data!\nOil change: Change interval");
            EXPECT_EQ(d.focusWidget(), b.interval);
            EXPECT_EQ(b.interval->text(), "15k");
            EXPECT_EQ(b.next->text(), "");
            b.interval->clear();
            QTest::keyClicks(b.interval, "15000");
            // OK refuses an empty next odometer.
            QTest::mouseClick(d.findChild<QPushButton *>("okbtn"), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(prompts.texts().last(),
                      "Missing or incorrect data!\nOil change: Next change odometer");
            EXPECT_EQ(d.focusWidget(), b.next);
            // "=" fills next as last plus interval: 10000 + 15000 = 25000.
            QTest::mouseClick(b.equals, Qt::LeftButton);
            EXPECT_EQ(b.next->text(), "25000");
            screenshot(&d, "indicator-settings");
            QTest::mouseClick(d.findChild<QPushButton *>("okbtn"), Qt::LeftButton);
        });
    // The expected file holds 20 value lines, the three typed for box 0 and then 17 lines of n/a
    // (i runs from 3 to 19), followed by eight name lines: four names and four empty lines.
    // Encoding it gives the exact bytes the dialog must write.
    QStringList expected{"10000", "15000", "25000"};
    for (int i = 3; i < 20; ++i)
        expected << "n/a";
    expected << "Oil change"
             << "Belt change"
             << "MOT"
             << "Assurance"
             << ""
             << ""
             << ""
             << "";
    EXPECT_EQ(fileBytes(path("Golf.ind")), IndicatorFile::encode(expected));

    // With the odometer at 20000, 5000 of the 15000 interval is left: 5000 / 15000 ≈ 33 %, drawn
    // ending in yellow. Indicator 5 is not enabled and sits at 0.
    auto *bar = child<IndicatorBarWidget>("ind1");
    EXPECT_EQ(bar->position(), 33);
    EXPECT_EQ(bar->endColour(), QColor(255, 255, 0));
    EXPECT_EQ(child<IndicatorBarWidget>("ind5")->position(), 0);
    screenshot(w.get(), "indicator-bars");
    // Clicking a bar prompts its name and its next odometer.
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, "Oil change - 25000");
}

TEST_F(RemindersWindow, IndicatorDialogReadsOldFilesAndRefusesWhatTheBarsCannotRead) {
    openGolf();
    reopenGolf();
    // A 10-line file: indicators 5 to 8 disabled, the names those of the design.
    QStringList old{"100", "50", "150", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"};
    folder.write("Golf.ind", textcodec::utf16LeLines(old));
    // Presses the dialog's OK button; used for each attempt below.
    auto ok = [](Tindicatorfrm &d) {
        QTest::mouseClick(d.findChild<QPushButton *>("okbtn"), Qt::LeftButton);
    };
    withModalDialog<Tindicatorfrm>([&] { click("indbtn"); },
                                   [&](Tindicatorfrm &d) {
                                       // Box 0 reads enabled with next = 150 from the file's third
                                       // line, box 4 is unticked, and box 1's name comes from the
                                       // design because the file has no names.
                                       EXPECT_TRUE(d.boxes[0].enabled->isChecked());
                                       EXPECT_EQ(d.boxes[0].next->text(), "150");
                                       EXPECT_FALSE(d.boxes[4].enabled->isChecked());
                                       EXPECT_EQ(d.boxes[1].name->text(), "Belt change");
                                       // A next odometer that is no number is refused.
                                       d.boxes[0].next->clear();
                                       QTest::keyClicks(d.boxes[0].next, "soon");
                                       ok(d);
                                       EXPECT_TRUE(d.isVisible());
                                       // A file that cannot be written keeps the old one and the
                                       // dialog.
                                       d.boxes[0].next->clear();
                                       QTest::keyClicks(d.boxes[0].next, "250");
                                       {
                                           UnwritableFolder locked(folder.path());
                                           if (locked.ok()) {
                                               ok(d);
                                               EXPECT_TRUE(d.isVisible());
                                               EXPECT_EQ(fileBytes(path("Golf.ind")),
                                                         textcodec::utf16LeLines(old));
                                           }
                                       }
                                       // This OK succeeds: the third line of the file, box 0's
                                       // next, becomes 250.
                                       ok(d);
                                   });
    EXPECT_EQ(prompts.texts().count("Missing or incorrect data!\nOil change: Next change odometer"),
              1);
    EXPECT_EQ(IndicatorFile::read(path("Golf.ind"))->value(2), "250");

    // Another vehicle without a file shows the design state, not Golf's values.
    prompts.answerFile(path("Polo"));
    press("SaveFileAs1");
    QFile::remove(path("Polo.ind"));
    press("newfile1");
    prompts.answerFile(path("Polo.fqf"));
    press("OpenFile2");
    withModalDialog<Tindicatorfrm>([&] { click("indbtn"); },
                                   [&](Tindicatorfrm &d) {
                                       // With no file, the dialog shows the design state.
                                       // Rejecting it writes nothing, so bar 1 stays at 0 and its
                                       // click prompt reads n/a for both name and value.
                                       EXPECT_FALSE(d.boxes[0].enabled->isChecked());
                                       EXPECT_EQ(d.boxes[0].last->text(), "");
                                       EXPECT_EQ(d.boxes[0].name->text(), "Oil change");
                                       d.reject();
                                   });
    EXPECT_EQ(child<IndicatorBarWidget>("ind1")->position(), 0);
    QTest::mouseClick(child<IndicatorBarWidget>("ind1"), Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, "n/a - n/a");
}

TEST_F(RemindersWindow, AnIndicatorFileWhoseRecordCannotTellItsDatesOpensReadOnly) {
    openGolf();
    // Written day first, with days that read both ways (5 June, 10 July);
    // then its record's ShortDateFormat line lost and the month put first.
    QStringList lines = indicatorLinesDated("05.06.2026");
    // The second date line is changed to another day that also reads either way, and both lines
    // are written with the file's writer.
    lines[firstIndicatorDateLine() + 1] = "10.07.2026";
    IndicatorFile::write(path("Golf.ind"), lines);
    IniFile(path("Golf.ini"))
        .deleteKey(FormatRecord::IndicatorSection, QStringLiteral("ShortDateFormat"));
    formatSettings() = formatsWith(u',', u'.', QStringLiteral("mm/dd/yyyy"));
    press("newfile1");
    // The number of texts before Open is kept. The open records one text before the box, so the
    // box is found at shown + 1, and the count after the redraw must be shown + 2.
    const qsizetype shown = prompts.texts().size();
    prompts.answerFile(path("Golf.fqf"));
    press("OpenFile2");
    ASSERT_TRUE(ws().isOpen());
    // One box, as a vehicle's own file shows it: the file, the field, its line.
    const QStringList told = prompts.texts().mid(shown + 1);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    const QString box = told.at(0);
    // The box names the indicator file, the full native path of the ini, the empty
    // ShortDateFormat= line and a line number.
    EXPECT_TRUE(box.startsWith("Read-only: Golf.ind.")) << box.toStdString();
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(path("Golf.ini")))) << box.toStdString();
    EXPECT_TRUE(box.contains("\"ShortDateFormat=\"")) << box.toStdString();
    EXPECT_TRUE(box.contains(QRegularExpression("\\(line [1-9]"))) << box.toStdString();
    // The bars are drawn again without a second box.
    ws().steps().run(Step::SetIndicators);
    EXPECT_EQ(prompts.texts().size(), shown + 2);

    // The dialog shows the box; OK writes nothing back, saying why.
    const QByteArray ind = fileBytes(path("Golf.ind"));
    const QByteArray ini = fileBytes(path("Golf.ini"));
    withModalDialog<Tindicatorfrm>(
        [&] { click("indbtn"); },
        [&](Tindicatorfrm &d) {
            EXPECT_EQ(prompts.texts().last(), box);
            QTest::mouseClick(d.findChild<QPushButton *>("okbtn"), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            // The refused OK repeats the box after "EAbort: Nothing was written." and keeps the
            // dialog open.
            EXPECT_EQ(prompts.texts().last(), "EAbort: Nothing was written. " + box);
            d.reject();
        });
    EXPECT_EQ(fileBytes(path("Golf.ind")), ind);
    EXPECT_EQ(fileBytes(path("Golf.ini")), ini);
}

TEST_F(RemindersWindow, BarsTakeTheirEndColoursAndTheSummaryItsTotals) {
    openGolf();
    GridModel &fuel = ws().grid(Module::Fuel);
    // One fuel row at 20000 km and odometer 20000 costing 2400, plus the 10 payment added next;
    // the summary shows 2410.0 EUR.
    const int row = fuel.addRow();
    fuel.setCell(row, FuelCol::Distance, "20000");
    fuel.setCell(row, FuelCol::Odometer, "20000");
    fuel.setCell(row, FuelCol::Quantity, "1500");
    fuel.setCell(row, FuelCol::TotalPrice, "2400");
    addPayment("Tax", day(-1));
    // Twenty value lines, then eight names. Each bar's position is the part of its span still
    // left, rounded: (29000 − 20000) / (29000 − 19000) = 90; (25000 − 20000) / 15000 ≈ 33; a
    // 20-day span out of 320 days, 20 / 320 ≈ 6; 1000 / 6000 ≈ 17; a date already passed gives 100
    // in black.
    QStringList lines;
    lines << "19000"
          << ""
          << "29000" // 90 % left: lime
          << "10000"
          << ""
          << "25000"              // 33 %: yellow
          << day(-300) << day(20) // 6 %: red
          << day(-300) << day(-2) // overdue: black
          << "15000"
          << ""
          << "21000" // 17 %: red
          << "n/a"
          << "n/a"
          << "n/a"
          << "n/a"
          << "n/a"
          << "n/a"
          << "n/a";
    lines << "Oil"
          << "Belt"
          << "MOT"
          << "Insurance"
          << "Filter"
          << ""
          << ""
          << "";
    folder.write("Golf.ind", IndicatorFile::encode(lines));
    reopenGolf();
    const struct {
        const char *bar;
        int position;
        QColor colour;
    } bars[] = {{"ind1", 90, QColor(0, 255, 0)},
                {"ind2", 33, QColor(255, 255, 0)},
                {"ind3", 6, QColor(255, 0, 0)},
                {"ind4", 100, QColor(0, 0, 0)},
                {"ind5", 17, QColor(255, 0, 0)}};
    for (const auto &b : bars) {
        EXPECT_EQ(child<IndicatorBarWidget>(b.bar)->position(), b.position) << b.bar;
        EXPECT_EQ(child<IndicatorBarWidget>(b.bar)->endColour(), b.colour) << b.bar;
    }
    // A bar's tooltip is its name line: bar 4 takes the fourth name.
    EXPECT_EQ(child<IndicatorBarWidget>("ind4")->toolTip(), "Insurance");
    EXPECT_TRUE(child<QToolButton>("alarmbtn")->isVisible());
    EXPECT_FALSE(child<QToolButton>("alarmbtn2")->isHidden());
    EXPECT_EQ(child<QLabel>("totalcost")->text(), "2410.0 EUR");
    EXPECT_EQ(child<QLabel>("paymentcost")->text(),
              "0.0 EUR / km"); // the unit edit has stored "km"
    screenshot(w.get(), "main-window");
}

} // namespace

namespace {

TEST_F(RemindersWindow, HealthIndexShowsOnTheSummaryStripInTheColourOfItsLimits) {
    openGolf();
    auto *vhi = child<QLabel>("vhi");
    // Each case writes both limits as strings and reruns the health index step. With both limits
    // at 0 the label is green, with the yellow limit at 101 orange, and with both at 101 red.
    struct {
        const char *yellow, *red;
        QColor colour;
    } cases[] = {{"0", "0", QColor(0, 128, 0)},
                 {"101", "0", QColor(255, 128, 0)},
                 {"101", "101", QColor(255, 0, 0)}};
    for (const auto &c : cases) {
        settingsIni().writeString(Key::Health::YellowLimit, c.yellow);
        settingsIni().writeString(Key::Health::RedLimit, c.red);
        ASSERT_TRUE(ws().steps().run(Step::Healthindex));
        EXPECT_FALSE(ws().summary.VehicleHealthIndex.isEmpty());
        // The label shows the summary's index with a percent sign after it.
        EXPECT_EQ(vhi->text(), ws().summary.VehicleHealthIndex + u'%');
        EXPECT_EQ(vhi->palette().color(QPalette::WindowText), c.colour) << c.yellow;
    }
}

} // namespace

TEST_F(RemindersWindow, WithoutAVehicleTheListShowsTheDriversInDueDateOrderWithWholeTexts) {
    GridModel &drivers = ws().grid(Module::Drivers);
    // Three drivers whose documents expire in 5 days, 2 days ago and 40 days ago, entered out of
    // date order; the long name and address test that columns fit whole texts.
    const struct {
        const char *name, *address;
        int due;
    } rows[] = {{"Zoe", "3 Lane", 5},
                {"Alexandra Featherstonehaugh-Smith", "12 Long Street, Springfield", -2},
                {"Bea", "2 Lane", -40}};
    for (const auto &r : rows) {
        const int row = drivers.addRow();
        drivers.setCell(row, DriverCol::Name, r.name);
        drivers.setCell(row, DriverCol::Address, r.address);
        drivers.setCell(row, DriverCol::DocumentExpiration, day(r.due));
    }
    // No vehicle is open and no width is stored, so this is the list's first showing and it sizes
    // its own columns.
    ASSERT_FALSE(ws().isOpen());
    ASSERT_FALSE(settingsIni().valueExists(Key::DueFormWidth));
    ASSERT_TRUE(child<QAction>("DueItemList1")->isEnabled());
    withModalDialog<Tduefrm>([&] { press("DueItemList1"); }, [&](Tduefrm &d) {
        const GridModel &g = d.grid();
        // Sorted by due date: −40 (Bea), −2 (Alexandra), then +5 (Zoe), which is hidden because it
        // is not yet due.
        ASSERT_EQ(g.rowCount(), 3);
        // In Due Date order, as the mark on the column says.
        EXPECT_EQ(g.sortedColumn(), int(DueCol::DueDate));
        EXPECT_EQ(g.cell(0, DueCol::Group), "Bea");
        EXPECT_EQ(g.cell(1, DueCol::Group), "Alexandra Featherstonehaugh-Smith");
        EXPECT_EQ(g.cell(2, DueCol::Group), "Zoe");
        EXPECT_EQ(g.cell(0, DueCol::Module), "DRIVER");
        EXPECT_TRUE(g.rowVisible(0));
        EXPECT_TRUE(g.rowVisible(1));
        EXPECT_FALSE(g.rowVisible(2)); // due in five days
        // Every caption and shown text whole, and every column in the window.
        QTableView *t = d.NextGrid9->table();
        QHeaderView *h = t->horizontalHeader();
        // A text is drawn whole where the cell, less its grid line and its
        // margins, holds it.
        const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
        const QFontMetricsF metrics(t->font());
        for (int c = 0; c < g.columns(); ++c) {
            SCOPED_TRACE(c);
            // A section at least as wide as its size hint shows its caption whole.
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c));
            for (int r = 0; r < g.rowCount(); ++r) {
                if (g.rowVisible(r)) {
                    EXPECT_GE(h->sectionSize(c), metrics.horizontalAdvance(g.cell(r, c)) + margins)
                        << g.cell(r, c);
                }
            }
        }
        // All columns together fit inside the viewport, so no horizontal scrolling is needed.
        EXPECT_LE(h->length(), t->viewport()->width());
        EXPECT_GT(d.width(), 500);
        screenshot(&d, "due-list-first-showing");
        QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
    });
    // Closing the list stores its width, so later showings skip the first-showing sizing.
    EXPECT_TRUE(settingsIni().valueExists(Key::DueFormWidth));
}
