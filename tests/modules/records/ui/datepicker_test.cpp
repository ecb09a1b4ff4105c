// The date picker of the record dialogs under a locale of its own digits
// (ar_EG): it shows them, a date typed in them reads as the same date as one
// typed in ASCII digits, and the date shows in the order it is typed.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "base/formatsettings.h"
#include "modules/records/ui/datepicker.h"
#include "testsupport.h"
#include "visualorder.h"

TEST(DatePicker, ADateTypedInTheLocalesOwnDigitsReadsAsThatDate) {
    const QLocale localeBefore;
    const FormatSettings formatsBefore = formatSettings();
    const QLocale arabic(QStringLiteral("ar_EG"));
    QLocale::setDefault(arabic);
    formatSettings() = FormatSettings::fromLocale(arabic);
    ScriptedPrompter prompts;
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        QDateEdit *picker = makeDatePicker(QStringLiteral("fdate"), &dialog);
        auto *other = new QLineEdit(&dialog);
        layout->addWidget(picker);
        layout->addWidget(other);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        QLineEdit *edit = picker->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        struct Case {
            QString typed;
            QDate expected; // the date after leaving the field
        };
        const Case cases[] = {
            {QStringLiteral("\u0661\u0665/\u0661\u0662/\u0662\u0660\u0662\u0666"),
             QDate(2026, 12, 15)},
            {QStringLiteral("15/12/2026"), QDate(2026, 12, 15)},
            {QStringLiteral("\u0663"), QDate(2026, 12, 3)}, // into the day, where the typing starts
            {QStringLiteral("\u0663\u0661/\u0661\u0662/\u0662\u0660\u0662\u0665"),
             QDate(2025, 12, 31)},
            {QStringLiteral("\u0661\u0665/\u0661\u0663/\u0662\u0660\u0662\u0666"),
             QDate(2026, 12, 1)}, // no 13th month: refused
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            picker->setDate(QDate(2026, 12, 1));
            other->setFocus();
            picker->setFocus(Qt::TabFocusReason);
            const qsizetype shownBefore = prompts.texts().size();
            for (const QChar ch : c.typed)
                QTest::sendKeyEvent(QTest::Click, picker, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            EXPECT_EQ(edit->text(), c.typed); // as typed while typing
            QTest::keyClick(picker, Qt::Key_Tab);
            QCoreApplication::processEvents(); // a refusal's box opens after the key
            EXPECT_EQ(picker->date(), c.expected);
            // The locale's digits, in the order they are typed; a refused
            // text stays as typed, to be mended.
            const bool refused = c.expected.day() == 1;
            EXPECT_EQ(writtenOrder(edit->text()),
                      writtenOrder(refused ? c.typed
                                           : arabic.toString(c.expected,
                                                             QStringLiteral("d/M/yyyy"))));
            EXPECT_EQ(shownOrder(edit->text(), edit->layoutDirection(), edit->font()),
                      writtenOrder(edit->text()));
            EXPECT_EQ(prompts.texts().size() - shownBefore, refused ? 1 : 0);
        }
        dialog.close();
    }
    QLocale::setDefault(localeBefore);
    formatSettings() = formatsBefore;
}
