#pragma once
// A date picker of the record dialogs: a drop-down calendar showing the date
// in the short date format in force at each showing, as the grid cells store it.
#include <QDateEdit>

QDateEdit *makeDatePicker(const QString &name, QWidget *parent);

// The short date format in force as a pattern of the date editor.
QString datePickerFormat();
