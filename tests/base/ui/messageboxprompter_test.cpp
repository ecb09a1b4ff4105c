#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "base/ui/messageboxprompter.h"
#include "testsupport.h"
#include "visualorder.h"

// Choosing an existing name in the save dialog asks nothing there: the
// program asks its own question, which knows every file the name stands for.
TEST(MessageBoxPrompter, TheSaveDialogLeavesTheOverwriteQuestionToTheProgram) {
    TempProgramFolder folder;
    folder.write("Golf.fqf", "x");
    MessageBoxPrompter prompter(nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        if (!dialog->testOption(QFileDialog::DontConfirmOverwrite)) {
            ADD_FAILURE() << "the dialog would ask its own overwrite question";
            dialog->reject();
            return;
        }
        dialog->selectFile(folder.file("Golf.fqf"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    EXPECT_EQ(prompter.saveFileName("Save File", folder.path(), "Car file (*.fqf)"),
              folder.file("Golf.fqf"));
    EXPECT_TRUE(shown);
}

// A text that looks like markup (a server's answer, say) is shown as it stands.
TEST(MessageBoxPrompter, ShowsTextThatLooksLikeMarkupAsItStands) {
    MessageBoxPrompter prompter(nullptr);
    const QString text =
        QStringLiteral("EHttpError: <b>HTTP</b> status 500 for <a href=\"http://x/\">here</a>");
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (label->text() == text && label->textFormat() == Qt::PlainText)
                shown = label->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(prompter.message(Prompter::Icon::Error, text, Prompter::Ok, QString()), Prompter::Ok);
    EXPECT_EQ(shown, text);
}

// A date in a message reads in its order, whatever direction marks its
// format writes beside the separators (Arabic dates).
TEST(MessageBoxPrompter, ADateInTheTextReadsInItsOrder) {
    MessageBoxPrompter prompter(nullptr);
    const QString text = QStringLiteral("The date stays 14\u200f/12\u200f/2026.");
    QString order;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (label->text().startsWith(u"The date"))
                order = shownOrder(label->text(), label->layoutDirection(), label->font());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    prompter.message(Prompter::Icon::Warning, text, Prompter::Ok, QString());
    EXPECT_EQ(order, "14/12/2026.");
}

// Escape and the close button answer as the box's Cancel where it has one,
// and as no answer (Cancel) where Qt would have them answer No: a No may
// drop what a question guards. A box with only OK still answers OK.
TEST(MessageBoxPrompter, EscapeAndTheCloseButtonNeverAnswerNo) {
    enum Way { Escape, CloseButton, ClickNo };
    const struct {
        const char *what;
        Prompter::Buttons buttons;
        Way way;
        Prompter::Button answer;
    } cases[] = {
        {"Yes/No, Escape", Prompter::Yes | Prompter::No, Escape, Prompter::Cancel},
        {"Yes/No, closed", Prompter::Yes | Prompter::No, CloseButton, Prompter::Cancel},
        {"Yes/No, No clicked", Prompter::Yes | Prompter::No, ClickNo, Prompter::No},
        {"Yes/No/Cancel, Escape", Prompter::Yes | Prompter::No | Prompter::Cancel, Escape,
         Prompter::Cancel},
        {"OK, Escape", Prompter::Buttons(Prompter::Ok), Escape, Prompter::Ok},
        {"OK, closed", Prompter::Buttons(Prompter::Ok), CloseButton, Prompter::Ok},
        {"OK/Cancel, closed", Prompter::Ok | Prompter::Cancel, CloseButton, Prompter::Cancel},
    };
    MessageBoxPrompter prompter(nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = true;
            if (c.way == Escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else if (c.way == CloseButton)
                box->close();
            else
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            if (box->isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                box->done(0);
            }
        });
        EXPECT_EQ(prompter.message(Prompter::Icon::Question, "Save changes?", c.buttons, {}),
                  c.answer);
        EXPECT_TRUE(shown);
    }
}
