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
