#pragma once
// The caption a user reads for an input field: the label whose buddy the
// field is (or the row widget holding it), else the label beside it in any
// enclosing layout: the form row's label, the grid cell left of it (or
// above it), the label before it in a row or column. A message about a typed
// value names the field by this caption, never by its internal name.
#include <QString>

class QWidget;

// Empty when no label can be found, not even a titled group around it.
QString fieldCaption(const QWidget *field);
