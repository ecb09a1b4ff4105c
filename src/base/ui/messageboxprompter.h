#pragma once
// The prompter of the running program: message boxes, file and folder
// dialogs and a one-line input box, owned by the window they belong to.
#include <QPointer>
#include <QWidget>

#include "base/prompter.h"

class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget *window) : window_(window) {}

    Button message(Icon icon, const QString &text, Buttons buttons, const QString &title) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;
    bool inputText(const QString &caption, const QString &label, QString &value) override;

private:
    QPointer<QWidget> window_;
};
