/*
 * Tracks whether the line holds typed text or a picked item. A user edit of the line sets the
 * typed flag and a user pick clears it, and both emit edited(). Each setter called from code
 * blocks the box's signals, so edited() comes only from the user, and leaves the flag saying
 * whether an item stands chosen.
 */
#include "flexreport/ui/flexcombobox.h"

#include <QLineEdit>
#include <QSignalBlocker>

FlexComboBox::FlexComboBox(const char *name, QWidget *parent) : QComboBox(parent) {
    setObjectName(QLatin1String(name));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setCurrentIndex(-1);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        typed_ = true;
        emit edited();
    });
    connect(this, &QComboBox::activated, this, [this] {
        typed_ = false;
        emit edited();
    });
}

void FlexComboBox::setTextLine(const QString &text) {
    const QSignalBlocker block(this);
    typed_ = true;
    setEditText(text);
}

void FlexComboBox::setItemIndex(int index) {
    // An index outside the list, -1 included, leaves the line as it is and marks it typed, so
    // itemIndex() returns -1.
    if (index < 0 || index >= count()) {
        typed_ = true;
        return;
    }
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    setEditText(itemText(index));
    typed_ = false;
}

void FlexComboBox::setItemsKeepText(const QStringList &items) {
    const QSignalBlocker block(this);
    const QString text = currentText();
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
    typed_ = true;
}

void FlexComboBox::clearAll() {
    const QSignalBlocker block(this);
    clear();
    setCurrentIndex(-1);
    clearEditText();
    typed_ = true;
}
