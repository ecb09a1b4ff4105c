#pragma once
// The "Messages" page: received messages and the message switches.
#include "grid/ui/modulepage.h"

class QCheckBox;

class MessagesPage : public ModulePage {
    Q_OBJECT
public:
    explicit MessagesPage(GridModel *model, QWidget *parent = nullptr);

    QCheckBox *allowadminmes;
    QCheckBox *checkadminmes;
    QCheckBox *newmessage;
};
