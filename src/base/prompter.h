#pragma once
// The questions and notices a flow may need half-way (save changes? take over
// the lock? overwrite?). The program answers them with message boxes and file
// dialogs; tests answer them from a script. Core code asks through prompter().
#include <QString>
#include <QStringList>

class Prompter {
public:
    enum class Icon { Information, Warning, Error, Question };
    enum Button { NoButton = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Prompter() = default;

    // A message box; returns the button pressed (Cancel when closed).
    virtual Button message(Icon icon, const QString &text, Buttons buttons,
                           const QString &title = {}) = 0;
    // File and folder choosers; an empty result means the user cancelled.
    virtual QString openFileName(const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString folderName(const QString &caption, const QString &folder) = 0;
    // A one-line text prompt; false when cancelled.
    virtual bool inputText(const QString &caption, const QString &label, QString &value) = 0;

    void information(const QString &text) { message(Icon::Information, text, Ok); }
    void warning(const QString &text) { message(Icon::Warning, text, Ok); }
    void error(const QString &text) { message(Icon::Error, text, Ok); }
    Button question(const QString &text, Buttons buttons = Buttons(Yes) | No) {
        return message(Icon::Question, text, buttons);
    }

    // The answer that changes least: Cancel, else No, else Ok.
    static Button mostCautious(Buttons buttons);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Prompter::Buttons)

// Without a user (a headless run) every notice is written to stderr and every
// question is answered with its most cautious button (Cancel, else No, else Ok).
class UnattendedPrompter : public Prompter {
public:
    Button message(Icon icon, const QString &text, Buttons buttons, const QString &title) override;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

// The prompter in force; the main window installs its own. Never null.
Prompter &prompter();
void setPrompter(Prompter *p); // nullptr restores the unattended one
