#pragma once
// A date picker of the record dialogs: a drop-down calendar showing the date
// in the short date format in force at each showing, as the grid cells store
// it, in the order it is typed. A whole date typed in that format (or one
// number into the section the cursor stands in), in ASCII digits or the
// locale's own, is taken when the typing ends; a text that is no date is
// refused with a message naming the field.
#include <QDateEdit>

QDateEdit *makeDatePicker(const QString &name, QWidget *parent);

// The short date format in force as a pattern of the date editor.
QString datePickerFormat();
