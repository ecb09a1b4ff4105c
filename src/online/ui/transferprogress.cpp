/*
 * Runs each transfer on a worker thread while a window-modal busy dialog keeps the UI responsive.
 * Cancel only sets the shared flag, and any exception the transfer throws is carried back and
 * rethrown on the calling thread.
 */
#include "online/ui/transferprogress.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <exception>
#include <thread>

CancelFlag &transferCancelFlag() {
    static CancelFlag cancel{false};
    return cancel;
}

void installTransferProgress(QWidget *window) {
    setTransferRunner([owner = QPointer<QWidget>(window)](const std::function<void()> &transfer) {
        // The progress dialog goes over an open modal dialog when there is one, and otherwise over
        // the window given at install.
        QWidget *parent = QApplication::activeModalWidget();
        if (!parent)
            parent = owner.data();
        QProgressDialog progress(QStringLiteral("Waiting for the server ..."),
                                 QStringLiteral("Cancel"), 0, 0, parent);
        progress.setObjectName(QStringLiteral("transferprogress"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(400); // quick transfers show nothing
        progress.setValue(0);
        QObject::connect(&progress, &QProgressDialog::canceled,
                         [] { transferCancelFlag() = true; });
        QEventLoop loop;
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                transfer();
            } catch (...) {
                failure = std::current_exception();
            }
            // Queued so that quit runs on the loop's own thread; exec returns only after the
            // worker has finished the transfer.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
    });
}
