// The program on a 1366 x 768 screen with a panel: with a vehicle open that
// holds records of every kind, the main window on every page (and every tab
// of a page) and every dialog it owns ask for no more room than the screen
// has; what does not fit scrolls inside its page.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "base/settingsini.h"
#include "fuelwindowtest.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modaldialog.h"
#include "modules/fuel/ui/fuelfrm.h"
#include "reports/ui/calendarpage.h"
#include "reports/ui/duefrm.h"
#include "valuerows.h"

namespace {

// The room of a 1366 x 768 screen less a panel.
constexpr QSize screenRoom(1366, 720);

// The least size `w` can be given, as its layout asks for it now.
QSize leastSize(QWidget *w) {
    w->ensurePolished();
    if (QLayout *l = w->layout())
        l->activate();
    return w->minimumSizeHint().expandedTo(w->minimumSize());
}

bool fits(QSize s) {
    return s.width() <= screenRoom.width() && s.height() <= screenRoom.height();
}

class ScreenFit : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        openGolf();
        fillValueRows(ws());
        fillValueRows(ws());
        ASSERT_TRUE(w->savebtnClick());
    }
};

TEST_F(ScreenFit, EveryPageAndTabOfTheMainWindowFits) {
    QTabWidget *pages = w->pagesWidget();
    for (int p = 0; p < pages->count(); ++p) {
        pages->setCurrentIndex(p);
        QCoreApplication::processEvents();
        const QString page = pages->tabText(p);
        // Every tab inside the page as well, each brought up in turn.
        QList<QTabWidget *> tabs = pages->widget(p)->findChildren<QTabWidget *>();
        tabs.prepend(nullptr);
        for (QTabWidget *inner : tabs) {
            for (int t = 0; t < (inner ? inner->count() : 1); ++t) {
                if (inner)
                    inner->setCurrentIndex(t);
                QCoreApplication::processEvents();
                const QSize least = leastSize(w.get());
                EXPECT_TRUE(fits(least)) << page << (inner ? " / " + inner->tabText(t) : QString())
                                         << ": " << least.width() << " x " << least.height();
            }
        }
    }
}

// A window that fills its screen stays inside it whatever page is brought
// up: no page asks the window to grow.
TEST_F(ScreenFit, APageSwitchKeepsTheWindowInsideItsScreen) {
    const QRect area = w->screen()->availableGeometry();
    w->showNormal();
    const QSize border = w->frameGeometry().size() - w->size();
    w->resize(area.size() - border);
    w->move(area.topLeft());
    QCoreApplication::processEvents();
    ASSERT_TRUE(area.contains(w->frameGeometry()));
    QTabWidget *pages = w->pagesWidget();
    for (int p = 0; p < pages->count(); ++p) {
        pages->setCurrentIndex(p);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screenshot(w.get(), QStringLiteral("screen-fit-page-%1").arg(p));
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << pages->tabText(p) << ": " << w->frameGeometry().width() << " x "
            << w->frameGeometry().height();
    }
}

TEST_F(ScreenFit, EveryDialogFits) {
    // The dialogs made when they are first asked for, besides those made
    // with the window.
    const std::pair<const char *, std::function<void()>> asked[] = {
        {"Settings", [&] { press("Settings1"); }},
        {"About", [&] { press("About1"); }},
        {"Export",
         [&] {
             w->pagesWidget()->setCurrentIndex(Tmainfrm::FuelPageIndex);
             clickCell(Module::Fuel, 0, 1);
             click("exportfuelbtn");
         }},
    };
    for (const auto &[name, open] : asked)
        withModalDialog(open, [&, name = name](QDialog &d) {
            const QSize least = leastSize(&d);
            EXPECT_TRUE(fits(least)) << name << ": " << least.width() << " x " << least.height();
            d.reject();
        });
    for (QDialog *d : w->findChildren<QDialog *>()) {
        const QSize least = leastSize(d);
        EXPECT_TRUE(fits(least)) << d->metaObject()->className() << " " << d->objectName() << ": "
                                 << least.width() << " x " << least.height();
    }
}

// The due items' list keeps the size and place it had: one kept on a larger
// screen opens inside this one.
TEST_F(ScreenFit, AStoredSizeLargerThanTheScreenIsBroughtInside) {
    SettingsIni &ini = settingsIni();
    ini.writeInteger(Key::DueFormWidth, 4000);
    ini.writeInteger(Key::DueFormHeight, 3000);
    ini.writeInteger(Key::DueFormLeft, -300);
    ini.writeInteger(Key::DueFormTop, 2500);
    withModalDialog<Tduefrm>([&] { press("DueItemList1"); },
                             [&](Tduefrm &d) {
                                 const QRect area = d.screen()->availableGeometry();
                                 EXPECT_TRUE(area.contains(d.frameGeometry()))
                                     << d.frameGeometry().width() << " x "
                                     << d.frameGeometry().height();
                                 d.reject();
                             });
}

// A date typed into any date field of a dialog that is no date is refused
// with a message naming the field by the label the user reads beside it.
TEST_F(ScreenFit, ARefusedDateNamesItsFieldByItsLabel) {
    struct Case {
        const char *button; // opens the dialog
        const char *box;    // a box to tick that brings the field up, or nullptr
        const char *picker;
        const char *label;
    } cases[] = {
        {"addfuelbtn", nullptr, "fdate", "Fillup Date"},
        {"addmaintenancebtn", nullptr, "tdate", "Date"},
        {"addmaintenancebtn", "recurring", "duedate", "Due Date"},
        {"addpaymentbtn", nullptr, "pdate", "Date"},
        {"addpaymentbtn", nullptr, "preminder", "Reminder"},
        {"addtripbtn", nullptr, "datefrom", "Date From"},
        {"addtripbtn", nullptr, "dateto", "Date To"},
        {"addtirebtn", nullptr, "tdatefrom", "Date (operation date or from)"},
        {"addtirebtn", nullptr, "tdateto", "Date (to)"},
        {"adddriverbtn", "yb", "yearofbirth", "Date of Birth"},
        {"addpartbtn", nullptr, "partdate", "Date"},
        {"addpartbtn", nullptr, "reminder", "Reminder"},
        {"addeventbtn", nullptr, "eventdate", "Date"},
        {"addeventbtn", nullptr, "reminder", "Reminder"},
        {"indbtn", nullptr, "mot1", "Last date"},
        {"indbtn", nullptr, "date4", "Next date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picker);
        withModalDialog([&] { click(c.button); },
                        [&](QDialog &d) {
                            QApplication::setActiveWindow(&d);
                            auto *picker = d.findChild<QDateEdit *>(QLatin1String(c.picker));
                            ASSERT_NE(picker, nullptr);
                            if (c.box)
                                QTest::mouseClick(d.findChild<QCheckBox *>(c.box), Qt::LeftButton);
                            picker->setEnabled(true); // where a box switches it on
                            picker->setFocus(Qt::TabFocusReason);
                            const qsizetype before = prompts.texts().size();
                            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClicks(picker, "45.13.2026");
                            QTest::keyClick(picker, Qt::Key_Tab);
                            QCoreApplication::processEvents();
                            const QStringList shown = prompts.texts().mid(before);
                            EXPECT_EQ(shown.value(0).section(u':', 0, 0), c.label);
                            d.reject();
                        });
    }
}

// A number typed into a record dialog that is no number is refused with its
// field's label, as the user reads it beside the field.
TEST_F(ScreenFit, ARefusedNumberNamesItsFieldByItsLabel) {
    withModalDialog<Tfuelfrm>([&] { click("addfuelbtn"); },
                              [&](Tfuelfrm &d) {
                                  QApplication::setActiveWindow(&d);
                                  for (const auto &[field, text] :
                                       {std::pair{d.lastodometer, "1000"},
                                        {d.odometer, "1400"},
                                        {d.quantity, "4x"},
                                        {d.totalprice, "60"},
                                        {d.unitprice, "1.5"}}) {
                                      field->clear();
                                      QTest::keyClicks(field, text);
                                  }
                                  const qsizetype before = prompts.texts().size();
                                  QTest::mouseClick(d.okbtn, Qt::LeftButton);
                                  EXPECT_EQ(prompts.texts().mid(before),
                                            QStringList{"Quantity: \"4x\" is not a number of "
                                                        "the form 1234.5."});
                                  EXPECT_TRUE(d.quantity->hasFocus());
                                  d.reject();
                              });
}

// The calendar's day names stand whole in its header under a locale whose
// short names are wide ("Mo." under Swiss German), the calendar as narrow as
// its page lets it be.
TEST(CalendarHeader, ShowsWholeDayNamesUnderTheUsersLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
    {
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        Tmainfrm w;
        w.pagesWidget()->setCurrentIndex(Tmainfrm::CalendarPageIndex);
        w.resize(leastSize(&w));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QCalendarWidget *calendar = w.calendarPage->calendar;
        auto *days = calendar->findChild<QTableView *>();
        ASSERT_NE(days, nullptr);
        const int margins = 2 * (days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            if (days->isColumnHidden(c))
                continue;
            const QModelIndex header = days->model()->index(0, c);
            const QString name = header.data().toString();
            const QVariant font = header.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : days->font());
            // The cell less its grid line and the text's margins.
            const int room = days->columnWidth(c) - (days->showGrid() ? 1 : 0) - margins;
            EXPECT_EQ(metrics.elidedText(name, Qt::ElideRight, room), name)
                << "column " << c << ": " << room << " for " << metrics.horizontalAdvance(name);
        }
        EXPECT_EQ(days->model()->index(0, 0).data().toString(),
                  QLocale(QStringLiteral("de_CH")).dayName(1, QLocale::ShortFormat));

        // A day's entry too wide for its column shows whole as its tooltip;
        // one that fits has none.
        GridModel &list = w.workspace().calendarGrid();
        list.setCell(list.addRow(), 0, QStringLiteral("MAINTENANCE-(REMINDER)"));
        list.setCell(list.addRow(), 0, QStringLiteral("FUEL"));
        QTableView *table = w.calendarPage->gridView()->table();
        // The module's column widened to it as the list filled.
        EXPECT_GE(table->columnWidth(0),
                  static_cast<QAbstractItemView *>(table)->sizeHintForColumn(0));
        table->setColumnWidth(0, 60);
        auto tipAt = [&](int row) {
            const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
            QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(table->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        EXPECT_EQ(tipAt(1), "");
        EXPECT_EQ(tipAt(0), "MAINTENANCE-(REMINDER)");
    }
    QLocale::setDefault(before);
}

} // namespace
