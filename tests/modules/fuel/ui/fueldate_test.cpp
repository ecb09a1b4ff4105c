// The refuelling dialog's date picker typed into as a user types: a whole
// date over the selected day, one number into the section under the cursor,
// a whole date over a selected field, a text that is no date, and the arrow
// keys and the calendar popup after typing.
#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "modules/fuel/ui/fuelfrm.h"

namespace {

class FuelDateTest : public RecordPageWindowTest {
protected:
    // Opens the refuelling dialog with 01.12.2026 in its date picker and
    // runs `steps` on the picker; the dialog is cancelled afterwards.
    void withPicker(const std::function<void(Tfuelfrm &, QDateEdit *)> &steps) {
        openGolf();
        withModalDialog<Tfuelfrm>(
            [this] { click("addfuelbtn"); },
            [&](Tfuelfrm &d) {
                // Focus moves within the dialog as the user sees it.
                QApplication::setActiveWindow(&d);
                ASSERT_TRUE(d.isActiveWindow());
                d.fdate->setDate(QDate(2026, 12, 1));
                steps(d, d.fdate);
                d.cancelbtn->click();
            });
    }
    static QLineEdit *edit(QDateEdit *picker) { return picker->findChild<QLineEdit *>(); }
    // A click on the field's text `chars` characters from its left.
    static void clickAt(QDateEdit *picker, int chars) {
        QLineEdit *e = edit(picker);
        const QFontMetrics fm(e->font());
        const int x = e->contentsRect().left() + e->textMargins().left() + 2 +
                      fm.horizontalAdvance(e->text().left(chars)) + fm.averageCharWidth() / 2;
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
    }
};

TEST_F(FuelDateTest, ATypedDateIsTakenOrRefusedByName) {
    enum Start { TabIn, ClickIntoDay, ClickIntoMonth, SelectAll };
    struct Case {
        Start start;
        const char *typed;
        QDate expected;       // the date after leaving the field
        const char *refusal;  // the message, or nullptr
    } cases[] = {
        {TabIn, "15.01.2026", QDate(2026, 1, 15), nullptr},
        {ClickIntoDay, "10", QDate(2026, 12, 10), nullptr},
        {ClickIntoMonth, "3", QDate(2026, 3, 1), nullptr},
        {SelectAll, "10.02.2026", QDate(2026, 2, 10), nullptr},
        {SelectAll, "1.2.27", QDate(2027, 2, 1), nullptr},
        {TabIn, "15.13.2026", QDate(2026, 12, 1),
         "Fillup Date: \"15.13.2026\" is not a date of the form dd.mm.yyyy. The date stays "
         "01.12.2026."},
        {ClickIntoDay, "31", QDate(2026, 12, 31), nullptr},
        {SelectAll, "10.02.0000", QDate(2026, 12, 1),
         "Fillup Date: \"10.02.0000\" is not a date of the form dd.mm.yyyy. The date stays "
         "01.12.2026."},
    };
    withPicker([&](Tfuelfrm &d, QDateEdit *picker) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            picker->setDate(QDate(2026, 12, 1));
            d.odometer->setFocus();
            const qsizetype shownBefore = prompts.texts().size();
            switch (c.start) {
            case TabIn: // the day section selected
                picker->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(edit(picker)->selectedText(), "01");
                break;
            case ClickIntoDay:
                clickAt(picker, 1);
                break;
            case ClickIntoMonth:
                clickAt(picker, 4);
                break;
            case SelectAll:
                clickAt(picker, 1);
                QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                break;
            }
            QTest::keyClicks(picker, c.typed);
            EXPECT_EQ(edit(picker)->text(), c.typed); // as typed while typing
            QTest::keyClick(picker, Qt::Key_Tab);
            EXPECT_EQ(picker->date(), c.expected);
            EXPECT_EQ(picker->text(), c.expected.toString("dd.MM.yyyy"));
            const QStringList shown = prompts.texts().mid(shownBefore);
            EXPECT_EQ(shown, c.refusal ? QStringList{c.refusal} : QStringList{});
            if (c.refusal) {
                EXPECT_TRUE(picker->hasFocus()); // kept on the field to type again
            }
        }
    });
}

TEST_F(FuelDateTest, ArrowKeysAndTheCalendarWorkAfterTyping) {
    withPicker([&](Tfuelfrm &d, QDateEdit *picker) {
        const qsizetype shownBefore = prompts.texts().size();
        clickAt(picker, 1);
        QTest::keyClicks(picker, "15.01.2026");
        screenshot(&d, "datepicker_typing");
        QTest::keyClick(picker, Qt::Key_Up); // takes the date, then a day on
        EXPECT_EQ(picker->date(), QDate(2026, 1, 16));
        EXPECT_EQ(prompts.texts().size(), shownBefore);
        screenshot(&d, "datepicker_typed");
        QTest::keyClick(picker, Qt::Key_Down);
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15));

        // The calendar opens on the typed date; a day picked there is taken.
        QTest::keyClicks(picker, "20.03.2026");
        QTest::mouseClick(picker, Qt::LeftButton, {},
                          QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        EXPECT_EQ(prompts.texts().size(), shownBefore);
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 20));
        auto *days = calendar->findChild<QAbstractItemView *>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(picker->date(), QDate(2026, 3, 21));
        EXPECT_EQ(prompts.texts().size(), shownBefore);
    });
}

} // namespace
