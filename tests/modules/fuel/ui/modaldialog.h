#pragma once
// Drives a modal dialog as a user does: `start` opens it (a button click, a
// double click), and `steps` run on it once it is up; the steps must close
// it. A dialog that does not open, or is left open, fails the test.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <typename Dialog>
void withModalDialog(const std::function<void()> &start, const std::function<void(Dialog &)> &steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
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
            d->reject();
        }
    });
    start();
    EXPECT_TRUE(ran) << "no dialog was shown";
}
