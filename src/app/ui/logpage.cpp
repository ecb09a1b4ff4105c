/*
 * Builds the log page: a bold, word-wrapped caption sits above a horizontal splitter holding two
 * read-only monospace text boxes. LogPage exposes them as applog and errorlog, and other code
 * fills them.
 */
#include "app/ui/logpage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Both panes share this look: lime text on black, and a family name paired with the TypeWriter
// style hint, so that a fixed-pitch font is picked even where no font carries that family name.
QPlainTextEdit *logMemo(const char *name, QWidget *parent) {
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: lime; }"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    memo->setFont(mono);
    return memo;
}
} // namespace

LogPage::LogPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("logpage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *caption = new QLabel(
        QStringLiteral("This list shows all the actions which were performed during the current "
                       "run. It is recommended to use if you would like to analyze the real "
                       "operation of Fendelquist."),
        this);
    caption->setObjectName(QStringLiteral("logcaption"));
    caption->setWordWrap(true);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto *split = new QSplitter(Qt::Horizontal, this);
    applog = logMemo("applog", split);
    errorlog = logMemo("errorlog", split);
    // Only the error log turns wrapping off, so long entries there scroll sideways; the
    // application log wraps.
    errorlog->setLineWrapMode(QPlainTextEdit::NoWrap);
    split->addWidget(applog);
    split->addWidget(errorlog);
    // Equal stretch factors split any extra width evenly between the two logs.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
}
