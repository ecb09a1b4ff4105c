// The refuelling dialog's date picker typed into as a user types: a whole
// date over the selected day, one number into the section under the cursor,
// a whole date over a selected field, a text that is no date, the arrow
// keys and the calendar popup after typing, what ends the typing and what
// does not. A text that is no date stays in the field to be mended; Esc
// gives the date back.
#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
         "Fillup Date: \"15.13.2026\" is not a date of the form dd.mm.yyyy. Mend it, or press "
         "Esc to keep 01.12.2026."},
        {ClickIntoDay, "31", QDate(2026, 12, 31), nullptr},
        {SelectAll, "10.02.0000", QDate(2026, 12, 1),
         "Fillup Date: \"10.02.0000\" is not a date of the form dd.mm.yyyy. Mend it, or press "
         "Esc to keep 01.12.2026."},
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
            QCoreApplication::processEvents(); // a refusal's box opens after the key
            EXPECT_EQ(picker->date(), c.expected);
            EXPECT_EQ(picker->text(), c.refusal ? c.typed : c.expected.toString("dd.MM.yyyy"));
            const QStringList shown = prompts.texts().mid(shownBefore);
            EXPECT_EQ(shown, c.refusal ? QStringList{c.refusal} : QStringList{});
            if (c.refusal) {
                EXPECT_TRUE(picker->hasFocus()); // kept on the field to mend
                QTest::keyClick(picker, Qt::Key_Escape);
                EXPECT_EQ(picker->text(), c.expected.toString("dd.MM.yyyy"));
                EXPECT_TRUE(d.isVisible());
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

// A switch to another window or a popup over the dialog leaves the typing
// as it stands; the user goes on where they left off.
TEST_F(FuelDateTest, AWindowSwitchOrAPopupLeavesTheTypingAsItIs) {
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "window switch");
        withPicker([&](Tfuelfrm &d, QDateEdit *picker) {
            const qsizetype shownBefore = prompts.texts().size();
            clickAt(picker, 1);
            QTest::keyClicks(picker, "15.01");
            if (popup) {
                QMenu menu(&d);
                menu.addAction(QStringLiteral("Copy"));
                menu.popup(d.mapToGlobal(QPoint(10, 10)));
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
                menu.close();
            } else {
                QApplication::setActiveWindow(nullptr);
                QApplication::setActiveWindow(&d);
            }
            QCoreApplication::processEvents();
            ASSERT_TRUE(picker->hasFocus());
            EXPECT_EQ(edit(picker)->text(), "15.01");
            EXPECT_EQ(picker->date(), QDate(2026, 12, 1));
            EXPECT_EQ(prompts.texts().size(), shownBefore);
            QTest::keyClicks(picker, ".2026");
            QTest::keyClick(picker, Qt::Key_Tab);
            EXPECT_EQ(picker->date(), QDate(2026, 1, 15));
        });
    }
}

// A click elsewhere in the dialog ends the typing, on a field or on a
// caption that takes no focus; a refused date's box opens once the click
// is done, and the field has the focus again.
TEST_F(FuelDateTest, AClickElsewhereInTheDialogEndsTheTyping) {
    withPicker([&](Tfuelfrm &d, QDateEdit *picker) {
        QLabel *caption = nullptr;
        for (QLabel *l : d.findChildren<QLabel *>())
            if (l->isVisible() && l->focusPolicy() == Qt::NoFocus && l->text().contains("Odometer"))
                caption = l;
        ASSERT_NE(caption, nullptr);
        for (QWidget *target : {static_cast<QWidget *>(d.odometer), static_cast<QWidget *>(caption)}) {
            SCOPED_TRACE(target->metaObject()->className());
            picker->setDate(QDate(2026, 12, 1));
            clickAt(picker, 1);
            QTest::keyClicks(picker, "15.01.2026");
            QTest::mouseClick(target, Qt::LeftButton);
            EXPECT_EQ(picker->date(), QDate(2026, 1, 15));
            EXPECT_EQ(picker->text(), "15.01.2026");
        }

        const qsizetype shownBefore = prompts.texts().size();
        clickAt(picker, 1);
        QTest::keyClicks(picker, "15.13.2026");
        QTest::mouseClick(d.odometer, Qt::LeftButton);
        EXPECT_TRUE(d.odometer->hasFocus()); // the click took effect
        EXPECT_EQ(prompts.texts().size(), shownBefore);
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.texts().size(), shownBefore + 1);
        EXPECT_TRUE(prompts.texts().last().startsWith("Fillup Date: \"15.13.2026\""));
        EXPECT_TRUE(picker->hasFocus());
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15));
        EXPECT_EQ(edit(picker)->text(), "15.13.2026");
        // Mended where it stands, and taken.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(picker, Qt::Key_Backspace);
        QTest::keyClicks(picker, "01.2027");
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->date(), QDate(2027, 1, 15));
        EXPECT_EQ(prompts.texts().size(), shownBefore + 1);
    });
}

// Cancel clicked with a date that is no date closes the dialog at once, and
// no box tells of a field the user has given up.
TEST_F(FuelDateTest, CancelWithARefusedDateClosesTheDialog) {
    openGolf();
    const int rows = ws().grid(Module::Fuel).rows();
    const qsizetype shownBefore = prompts.texts().size();
    withModalDialog<Tfuelfrm>([this] { click("addfuelbtn"); },
                              [&](Tfuelfrm &d) {
                                  QApplication::setActiveWindow(&d);
                                  clickAt(d.fdate, 1);
                                  QTest::keyClicks(d.fdate, "15.13.2026");
                                  QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
                                  EXPECT_FALSE(d.isVisible());
                                  QCoreApplication::processEvents();
                              });
    EXPECT_EQ(prompts.texts().size(), shownBefore);
    EXPECT_EQ(ws().grid(Module::Fuel).rows(), rows);
}

} // namespace
