#pragma once
// The fields of a form that hold the dates and numbers a record is made of:
// the form's button acts only once each of them reads as its kind. The one
// check of every form that makes or changes a record (the record dialogs,
// the templates window) and of every button acting on a picker's date.
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "base/formatconversion.h"

class QWidget;

class ValueFields {
public:
    // Each field with its grid column, whose kind `columns` (the grid's
    // value columns) says; a column not among them, or marked free text
    // there, takes any text. Listed in the order the user reads them.
    void add(std::span<const ValueColumn> columns,
             std::initializer_list<std::pair<QWidget *, int>> fields);
    // A field read as `kind` whatever it goes to.
    void add(QWidget *field, ValueKind kind);

    // True when every field the user can reach in `form` reads as its kind
    // or is empty. Otherwise one message names each field that does not (by
    // the caption beside it) and what it holds, the first of them is brought
    // into view with the focus, and the texts stay as typed.
    bool read(QWidget *form) const;

private:
    std::vector<std::pair<QWidget *, ValueKind>> fields_;
};
