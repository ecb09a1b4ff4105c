#pragma once
// The "Databases" page: the files the open vehicle uses, one per line.
#include <QWidget>

class QListWidget;

class DatabasesPage : public QWidget {
    Q_OBJECT
public:
    explicit DatabasesPage(QWidget *parent = nullptr);
    void setLines(const QStringList &lines);
    QListWidget *dblist;
};
