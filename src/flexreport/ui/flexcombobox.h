#pragma once
// An editable combo box of the report panel. A typed text chooses no item
// (index -1) and stays as typed; picking an item chooses it. edited() fires
// on both, never on a change made from code.
#include <QComboBox>

#include "flexreport/flexpanel.h"

class FlexComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FlexComboBox(const char *name, QWidget *parent = nullptr);

    int itemIndex() const { return typed_ ? -1 : currentIndex(); }
    FlexCombo state() const { return {currentText(), itemIndex()}; }

    // The text line as shown, no item chosen.
    void setTextLine(const QString &text);
    // Chooses item `index` when the list has it; otherwise the text stays
    // and no item is chosen.
    void setItemIndex(int index);
    // A restored box: its text line, then its index.
    void restore(const FlexCombo &c) {
        setTextLine(c.text);
        setItemIndex(c.index);
    }
    // Replaces the items, the text shown staying as it is.
    void setItemsKeepText(const QStringList &items);
    // No items, no text.
    void clearAll();

signals:
    void edited();

private:
    bool typed_ = true;
};
