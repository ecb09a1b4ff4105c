#pragma once
// Applies the chosen language file to every form: when the form registers
// (at its creation) and again whenever the language changes. Only texts of
// existing components are set: captions, labels, hints, list items and grid
// column headers. Texts a language replaced come back when another language
// without them is applied.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/language.h"

class GridModel;

class LanguageManager : public QObject {
    Q_OBJECT
public:
    void setLanguagesFolder(const QString &folder);
    QString languagesFolder() const { return folder_; }
    // The names of the language files in the folder, without ".lng".
    QStringList languages() const;
    // Applies a listed language to every registered form; a name that is not
    // listed is ignored (false).
    bool setCurrentLanguage(const QString &name);
    QString currentLanguage() const { return current_; }
    // No language: every form gets back the texts it was built with.
    void reset();

    // A form is translated now and at every change of language; its section
    // in the file is its class name. Grid models whose column headers belong
    // to the form are found through its grid views.
    void registerForm(QWidget *form);
    void unregisterForm(QWidget *form);
    void translate(QWidget *form);

signals:
    void languageChanged(const QString &name);

private:
    struct Original {
        QPointer<QObject> target;
        QString property;
        int index;
        QString text;
    };
    struct Form {
        QPointer<QWidget> widget;
        QList<Original> originals;
    };
    void restore(Form &f);
    void apply(Form &f);
    bool setText(Form &f, QObject *target, const LngEntry &e);

    QString folder_;
    QString current_;
    LngFile file_;
    QList<Form> forms_;
};

// The one language manager of the program.
LanguageManager &lngManager();
