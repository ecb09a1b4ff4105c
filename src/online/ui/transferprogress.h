#pragma once
// Transfers of the online commands run on a worker thread while a
// window-modal progress dialog with Cancel waits for them: the window
// repaints, and no second command can start until the transfer ends.
#include "online/netclient.h"

class QWidget;

// Installs the runner for the window's online commands.
void installTransferProgress(QWidget *window);

// Set by the progress dialog's Cancel; a command clears it when it starts.
CancelFlag &transferCancelFlag();
