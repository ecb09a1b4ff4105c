#pragma once
// The user texts of the program, addressed by line number. Lines 0 to 116
// are built in (English); a language's message file (".mes" in the folder
// "language") replaces them line by line. A file is read whole into a new
// table that replaces the one in force only when it was read, and a line
// the file lacks keeps its built-in text, so the program is never left
// without texts.
#include <QString>
#include <QStringList>
#include <optional>

class MessageTable {
public:
    static constexpr int BuiltInLines = 117; // 0 .. 116

    MessageTable();

    // Line n; empty text for a line beyond the last.
    QString line(int n) const { return n >= 0 && n < lines_.size() ? lines_.at(n) : QString(); }
    int lineCount() const { return int(lines_.size()); }

    // Reads a message file (any byte-order mark, else UTF-8 or 8-bit text).
    // On failure the table in force stays and `error` gets the reason.
    bool load(const QString &path, QString *error = nullptr);
    void resetToBuiltIn();
    QString fileName() const { return fileName_; } // empty: built-in texts

    static const QStringList &builtIn();

private:
    QStringList lines_;
    QString fileName_;
};

// The table in force and its line n.
MessageTable &messageTable();
QString mes(int n);

// The folder "language" in the program folder.
QString languageFolder();

struct LanguageChoice {
    QString language;    // language to apply to the forms (file name without
                         // ".lng"); empty: keep the built-in form texts
    QString messageFile; // message file loaded, empty when none
};

// Start-up: the language named by the setting Language and the message file
// named by LanguageMes, each falling back to the English file. A message file
// that cannot be read leaves the built-in texts; the reason goes to `error`.
LanguageChoice startupLanguage(QString *error = nullptr);

// The file logic of the "Set Language" command for a chosen ".lng" file:
// stores its name in Language (when it exists) and the matching ".mes" name in
// LanguageMes, chooses the language again and loads that message file when it
// is in the language folder (no English fallback here: otherwise the texts in
// force stay). Throws EFOpenError when the message file cannot be read; the
// texts in force then stay too.
LanguageChoice setLanguageFile(const QString &chosenPath);

// The whole command: asks for the file through the prompter (starting in the
// language folder); nothing when the user cancels.
std::optional<LanguageChoice> setLanguageFromDialog();
