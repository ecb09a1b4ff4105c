#include "base/ui/messageboxprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include "base/formatsettings.h"

namespace {

// A box that asks Yes or No and offers no Cancel takes Escape and its close
// button as no answer: Qt would have them answer No, and a No may drop what
// the question guards (the unsaved records before New or Open). The caller
// hears Cancel and stops, as at a box that offers it; only the No button
// says No.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool noAnswerOnEscape = false;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (noAnswerOnEscape && e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent *e) override {
        if (noAnswerOnEscape)
            QDialog::closeEvent(e); // rejected, no button clicked
        else
            QMessageBox::closeEvent(e);
    }
};

} // namespace

Prompter::Button MessageBoxPrompter::message(Icon icon, const QString &text, Buttons buttons,
                                             const QString &title) {
    MessageBox box(window_);
    box.setIcon(icon == Icon::Information ? QMessageBox::Information
                : icon == Icon::Warning   ? QMessageBox::Warning
                : icon == Icon::Error     ? QMessageBox::Critical
                                          : QMessageBox::Question);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    // Texts carry server answers and file contents: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // Dates in the text read in their order, whatever marks their format has.
    box.setText(shownInOrder(text));
    const std::pair<Button, QMessageBox::StandardButton> map[] = {{Ok, QMessageBox::Ok},
                                                                  {Yes, QMessageBox::Yes},
                                                                  {No, QMessageBox::No},
                                                                  {Cancel, QMessageBox::Cancel}};
    QMessageBox::StandardButtons standard;
    for (const auto &[mine, theirs] : map)
        if (buttons.testFlag(mine))
            standard |= theirs;
    box.setStandardButtons(standard ? standard : QMessageBox::Ok);
    box.noAnswerOnEscape =
        buttons.testFlag(Yes) && buttons.testFlag(No) && !buttons.testFlag(Cancel);
    box.exec();
    // The button clicked, not the code the box ends with: a box closed
    // without a click answers nothing.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const auto &[mine, theirs] : map)
        if (pressed == theirs)
            return mine;
    return Cancel;
}

QString MessageBoxPrompter::openFileName(const QString &caption, const QString &folder,
                                         const QString &filter) {
    return QFileDialog::getOpenFileName(window_, caption, folder, filter);
}

QString MessageBoxPrompter::saveFileName(const QString &caption, const QString &folder,
                                         const QString &filter) {
    // The program asks its own overwrite question where one is due (it knows
    // which files a name stands for); the dialog's own would be a second one.
    return QFileDialog::getSaveFileName(window_, caption, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxPrompter::folderName(const QString &caption, const QString &folder) {
    return QFileDialog::getExistingDirectory(window_, caption, folder);
}

bool MessageBoxPrompter::inputText(const QString &caption, const QString &label, QString &value) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(window_, caption, label, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}
