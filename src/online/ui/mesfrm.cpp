/*
 * Builds the read-only viewer of one message: five single-line fields and a multi-line text in a
 * form, with Close accepting the dialog. The caller fills the public fields before exec, and the
 * dialog keeps a fixed 460 by 320 size.
 */
#include "online/ui/mesfrm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tmesfrm::Tmesfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("mesfrm"));
    setWindowTitle(QStringLiteral("Message"));
    auto *form = new QFormLayout;
    // Each field gets an object name equal to its member name, is read-only and is added to the
    // form under its label.
    auto field = [&](const char *name, const char *label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        form->addRow(QLatin1String(label), e);
        return e;
    };
    dateedt = field("dateedt", "Date");
    fromedt = field("fromedt", "From");
    useridedt = field("useridedt", "User ID");
    toedt = field("toedt", "To");
    subjectedt = field("subjectedt", "Subject");
    messageedt = new QPlainTextEdit(this);
    messageedt->setObjectName(QStringLiteral("messageedt"));
    messageedt->setReadOnly(true);
    form->addRow(QStringLiteral("Message"), messageedt);
    closebtn = new QPushButton(QStringLiteral("Close"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(closebtn, 0, Qt::AlignRight);
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(QSize(460, 320));
}
