#pragma once
// Where a dialog opens: centred on the window it belongs to. Qt does that by
// itself only while that window is shown; a dialog whose parent is hidden (a
// manager window that opens its entry form directly, the login before the
// main window shows) would open at the screen's corner instead. Such a dialog
// centres on the window the user is working in, or on the screen.
class QWidget;

void centreOnOwner(QWidget *dialog);
