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
#include <utility>
#include <vector>

#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "modaldialog.h"

inline void retypeField(QLineEdit *e, const QString &text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// The settings dialog with the given fields of its formats page (by their
// place) typed, then OK; a refused OK is left by Cancel. True when OK
// closed the dialog.
inline bool okFormatsInTheDialog(Tmainfrm &w, const std::vector<std::pair<int, QString>> &typed) {
    bool accepted = false;
    withModalDialog<Tsetfrm>(
        [&w] { w.findChild<QAction *>(QStringLiteral("Settings1"))->trigger(); },
        [&](Tsetfrm &d) {
            d.setpages->setCurrentIndex(1);
            for (const auto &[field, text] : typed)
                retypeField(d.ds[size_t(field)], text);
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            accepted = !d.isVisible();
            if (!accepted)
                QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
    return accepted;
}

inline void switchFormatsInTheDialog(Tmainfrm &w, const QString &decimal, const QString &date,
                                     const QString &shortDate) {
    ASSERT_TRUE(okFormatsInTheDialog(w, {{0, decimal}, {1, date}, {3, shortDate}}))
        << "the settings dialog refused " << decimal.toStdString() << ' ' << date.toStdString()
        << ' ' << shortDate.toStdString();
}
