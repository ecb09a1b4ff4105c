#pragma once
// Language files (".lng" in the folder "language"): an ini-style text with
// one section per form class. Each key is a dotted path from the form to a
// component and one of its texts, the value the translated text:
//
//   [Tmainfrm]
//   Caption=Fendelquist               the form's own caption
//   File1.Caption=File                a menu, button, label, page, group ...
//   savebtn.Hint=Save the current file
//   listcombo.Items[1]=Urban (town)   one item of a list or radio group
//   NxTextColumn3.Header.Caption=Odometer
//
// Only texts are translated; any other property named in a file is ignored.
#include <QList>
#include <QString>
#include <QStringList>

struct LngEntry {
    QStringList path; // component names from the form down; empty: the form itself
    QString property; // "Caption", "Hint", "Items" or "Header.Caption"
    int index = -1;   // the item for "Items"
    QString value;
};

class LngFile {
public:
    // Reads a language file; false with a reason when it cannot be read
    // whole or is too large to be one.
    bool load(const QString &path, QString *error = nullptr);
    // The entries of one form class's section, in file order.
    QList<LngEntry> entries(const QString &formClass) const;
    QString fileName() const { return fileName_; }

private:
    struct Section {
        QString name;
        QList<LngEntry> entries;
    };
    QList<Section> sections_;
    QString fileName_;
};

// Language files and message files are plain names inside the language
// folder; anything that names another folder is treated as missing.
bool isPlainFileName(const QString &name);

// The language to apply from the setting `Language` (a file name with its
// extension, empty for the default): its name without the extension, or
// empty when neither it nor "English.lng" is in `folder`.
QString chooseLanguage(const QString &languageKey, const QString &folder);

// The message file to load from the setting `LanguageMes`: its full path, or
// empty when none. `fallback` falls back to "English.mes" when the named file
// is missing (start-up does, the language command does not).
QString chooseMessageFile(const QString &messageKey, const QString &folder, bool fallback);
