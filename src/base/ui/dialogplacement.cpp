/*
 * Centres a dialog on its parent's top-level window. When that window is missing or hidden, the
 * dialog centres on the active visible window other than itself, or else on its screen's available
 * area. With no screen, the dialog is not moved. adjustSize runs first, so the frame is centred at
 * the size the dialog opens with.
 */
#include "base/ui/dialogplacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

void centreOnOwner(QWidget *dialog) {
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        owner = QApplication::activeWindow();
        if (owner == dialog || (owner && !owner->isVisible()))
            owner = nullptr;
    }
    QRect area;
    if (owner) {
        area = owner->frameGeometry();
    } else if (QScreen *screen =
                   dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    dialog->adjustSize();
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
}
