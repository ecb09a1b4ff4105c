#pragma once
// Shared pieces of the calculator windows.
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "base/fqexception.h"
#include "base/prompter.h"
#include "base/ui/fieldcaption.h"

namespace calctool {

// Runs a handler of the calculator window `form`. An error stops it and its
// message is shown in a box, a refused typed value named by its field;
// nothing is logged, and `show` puts whatever the handler wrote before it
// stopped into the fields either way.
inline void run(QWidget *form, const std::function<void()> &body,
                const std::function<void()> &show = {}) {
    try {
        namingRefusedFields(form, body);
    } catch (const FqException &e) {
        if (show)
            show();
        prompter().error(e.message());
        return;
    }
    if (show)
        show();
}

inline QLineEdit *edit(QWidget *parent, const char *name, bool readOnly = false) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

inline QPushButton *button(QWidget *parent, const char *name, const char *caption) {
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A labelled field on the next row of a grid layout.
inline void row(QGridLayout *grid, const char *caption, QWidget *field) {
    const int r = grid->rowCount();
    grid->addWidget(new QLabel(QLatin1String(caption), field->parentWidget()), r, 0);
    grid->addWidget(field, r, 1);
}

} // namespace calctool
