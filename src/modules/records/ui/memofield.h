#pragma once
// A record's memo in its text box. QPlainTextEdit::toPlainText() hands every
// no-break space back as a plain space, so a memo read that way would change
// a record nobody edited ("1.250,00 €" with a no-break space): the memo is
// given back as it was put in until the user changes it, and then from the
// document's own characters.
#include <QString>

class QPlainTextEdit;

// Shows `text` in `memo` and keeps it to be given back unedited. Its lines
// may end in LF, CR LF or CR, as the box reads them.
void setMemoText(QPlainTextEdit *memo, const QString &text);

// The memo's text: byte for byte as setMemoText put it in while the box
// still holds the characters it showed then; otherwise the box's
// characters, each line break a LF as toPlainText gives it, no-break
// spaces kept.
QString memoFieldText(const QPlainTextEdit *memo);
