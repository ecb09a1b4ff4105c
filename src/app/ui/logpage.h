#pragma once
// The "App-Log" page: the application log and the error log side by side.
#include <QWidget>

class QPlainTextEdit;

class LogPage : public QWidget {
    Q_OBJECT
public:
    explicit LogPage(QWidget *parent = nullptr);
    QPlainTextEdit *applog;
    QPlainTextEdit *errorlog;
};
