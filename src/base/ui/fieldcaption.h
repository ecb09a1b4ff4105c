#pragma once
// The caption a user reads for an input field: the label whose buddy the
// field is (or the row widget holding it), else the label beside it in any
// enclosing layout: the form row's label, the grid cell left of it (or
// above it), the label before it in a row or column. A message about a typed
// value names the field by this caption, never by its internal name.
#include <QString>
#include <functional>

class QWidget;

// Empty when no label can be found, not even a titled group around it.
QString fieldCaption(const QWidget *field);

// Runs `body`, a handler of the form `form`. A typed value it refuses
// ("'4x' is not a valid floating point value") is named by its field: the
// one shown text field of the form that holds the quoted text gets its
// caption put before the message (unless the message starts with it
// already) and takes the focus to be typed into again.
void namingRefusedFields(QWidget *form, const std::function<void()> &body);
