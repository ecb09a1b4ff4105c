#pragma once
// Typing into a form's fields as a user does: a click into the field,
// everything in it selected, the new text typed over it. For the widget
// tests only.
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

// The text field of `w`: itself, or the one inside a date picker or box.
inline QLineEdit *textOf(QWidget *w) {
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e;
    return w->findChild<QLineEdit *>();
}

// Clicks into the field, selects what it holds and types `text` over it.
inline void typeOver(QWidget *w, const QString &text) {
    QTest::mouseClick(textOf(w), Qt::LeftButton, {}, QPoint(6, textOf(w)->height() / 2));
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (!qobject_cast<QDateEdit *>(w))
        QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}
