#pragma once
// The date and number formats switched as a user switches them: the
// settings dialog opened from the menu, the decimal separator, the date
// separator and the short date format typed on its page, then OK.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "modaldialog.h"

inline void switchFormatsInTheDialog(Tmainfrm &w, const QString &decimal, const QString &date,
                                     const QString &shortDate) {
    auto retype = [](QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    };
    withModalDialog<Tsetfrm>(
        [&w] { w.findChild<QAction *>(QStringLiteral("Settings1"))->trigger(); },
        [&](Tsetfrm &d) {
            d.setpages->setCurrentIndex(1);
            retype(d.ds[0], decimal);
            retype(d.ds[1], date);
            retype(d.ds[3], shortDate);
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            ASSERT_FALSE(d.isVisible());
        });
}
