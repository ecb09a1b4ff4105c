#pragma once
// Drives a modal dialog as a user does: `start` opens it (a button click, a
// double click, a menu item), and `steps` run on it once it is up; the steps
// must close it. A dialog that does not open, or is left open, fails the
// test. Returns whether the steps ran. For the widget tests only.
#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

template <typename Dialog = QDialog>
bool withModalDialog(const std::function<void()> &start,
                     const std::function<void(std::type_identity_t<Dialog> &)> &steps) {
    bool ran = false;
    // A timer of this call's own: where no dialog opens, it dies unfired
    // with the call instead of firing later into a test that has moved on.
    QTimer timer;
    timer.setSingleShot(true);
    // When `start` runs an event loop of its own before the dialog comes up
    // (a download behind the transfer runner), the showing of the next
    // dialog fires the timer again.
    struct ShowWatch : QObject {
        QTimer *timer = nullptr;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::Show && qobject_cast<QDialog *>(o) &&
                !qobject_cast<QProgressDialog *>(o))
                timer->start(0);
            return false;
        }
    } watch;
    watch.timer = &timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!d) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            else
                qApp->installEventFilter(&watch);
            return;
        }
        qApp->removeEventFilter(&watch);
        ran = true;
        steps(*d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the steps left the dialog open";
            static_cast<QDialog *>(d)->reject();
        }
    });
    timer.start(0);
    start();
    EXPECT_TRUE(ran) << "no dialog was shown";
    return ran;
}
