#pragma once
// Drives a modal dialog as a user does: `start` opens it (a button click, a
// double click, a menu item), and `steps` run on it once it is up; the steps
// must close it. A dialog that does not open, or is left open, fails the
// test. Returns whether the steps ran. For the widget tests only.
#include <QApplication>
#include <QDialog>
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
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!d) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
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
