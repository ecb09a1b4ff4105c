#pragma once
// A date picker of the record dialogs: a drop-down calendar showing the date
// in the short date format in force at each showing, as the grid cells store
// it, in the order it is typed. A whole date typed in that format (or one
// number into the section the cursor stands in), in ASCII digits or the
// locale's own, is taken when the typing ends; a text that is no date is
// refused with one message naming the field, and stays there as typed to be
// mended, or Esc gives the date back. A pasted text is typed text.
#include <QDateEdit>
#include <optional>

QDateEdit *makeDatePicker(const QString &name, QWidget *parent);

// The short date format in force as a pattern of the date editor.
QString datePickerFormat();

// The short date format in force as a user reads it ("dd.mm.yyyy").
QString dateFormShown();

// The message refusing `typed` in `picker`, named by the field's caption.
QString dateRefusal(const QDateEdit *picker, const QString &typed);

// The text typed into a picker of makeDatePicker that is no date, or nullopt
// when the field holds its date (a text that reads is taken first). The
// picker's own message about it, still due, is left to the caller to show.
std::optional<QString> claimUnreadDateText(QDateEdit *picker);

// Puts `date` in a picker of makeDatePicker, over any text typed there.
void setPickerDate(QDateEdit *picker, const QDate &date);
