#pragma once
// Field makers the record dialogs share.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "modules/records/ui/recorddialog.h"

// A selection box that also takes a typed text.
inline QComboBox *recordListBox(QWidget *parent, const char *name) {
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// The comment box of a record dialog: a few lines high, Tab moves on.
inline QPlainTextEdit *commentBox(QWidget *parent, const char *name) {
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setTabChangesFocus(true);
    box->setFixedHeight(72);
    return box;
}

// The "Add Items" button that opens the value lists' entry form.
inline QPushButton *addItemsButton(QWidget *parent) {
    auto *button = named(new QPushButton(QStringLiteral("Add Items"), parent), "addnamebtn");
    button->setAutoDefault(false);
    return button;
}

// A field with its button (or mark) beside it.
inline QWidget *fieldWith(QWidget *field, QWidget *beside, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(beside);
    return box;
}

// The heading of a record dialog: its word in large bold letters.
inline QLabel *recordTitle(const QString &text, QWidget *parent) {
    auto *title = named(new QLabel(text, parent), "titlelbl");
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    return title;
}
