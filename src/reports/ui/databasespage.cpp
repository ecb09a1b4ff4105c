/*
 * Shows text lines in one list widget that fills the page; setLines replaces every item rather
 * than adding to them.
 */
#include "reports/ui/databasespage.h"

#include <QListWidget>
#include <QVBoxLayout>

DatabasesPage::DatabasesPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dbpage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    dblist = new QListWidget(this);
    dblist->setObjectName(QStringLiteral("dblist"));
    layout->addWidget(dblist);
}

void DatabasesPage::setLines(const QStringList &lines) {
    dblist->clear();
    dblist->addItems(lines);
}
