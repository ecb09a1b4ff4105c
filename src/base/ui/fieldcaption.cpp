#include "base/ui/fieldcaption.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QWidget>

#include "base/fqexception.h"

namespace {

// A label's text as a name: no accelerator mark, no trailing colon or arrow.
QString captionOf(const QWidget *label) {
    QString text;
    if (const auto *l = qobject_cast<const QLabel *>(label))
        text = l->text();
    else if (const auto *box = qobject_cast<const QCheckBox *>(label))
        text = box->text(); // a ticked box that switches the field on
    else
        return {};
    // A rich text caption (a mark beside the word) reads as its plain words.
    if (Qt::mightBeRichText(text))
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(u'&');
    text = text.simplified();
    while (text.endsWith(u':') || text.endsWith(u'>') || text.endsWith(u'-') || text.endsWith(u'*'))
        text = text.chopped(1).trimmed();
    while (text.startsWith(u'*'))
        text = text.mid(1).trimmed();
    return text;
}

QString captionOfItem(const QLayoutItem *item) {
    return item ? captionOf(item->widget()) : QString();
}

// The caption that `layout` gives its item `index`, or empty.
QString captionInLayout(QLayout *layout, int index) {
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::FieldRole;
        form->getItemPosition(index, &row, &role);
        if (row >= 0 && role == QFormLayout::FieldRole)
            return captionOfItem(form->itemAt(row, QFormLayout::LabelRole));
        return {};
    }
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        if (column > 0)
            if (QString text = captionOfItem(grid->itemAtPosition(row, column - 1));
                !text.isEmpty())
                return text;
        if (row > 0)
            return captionOfItem(grid->itemAtPosition(row - 1, column));
        return {};
    }
    if (qobject_cast<QBoxLayout *>(layout)) {
        // The nearest label before the field in its row or column; another
        // input between them belongs to that label instead.
        for (int i = index - 1; i >= 0; --i) {
            QLayoutItem *before = layout->itemAt(i);
            if (before->spacerItem())
                continue;
            return captionOfItem(before);
        }
    }
    return {};
}

// The layouts from `layout` down to the one holding `w` as an item, each
// with the index of the item that leads on; empty when `w` is not in it.
bool pathTo(QLayout *layout, const QWidget *w, QList<std::pair<QLayout *, int>> &path) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        path.append({layout, i});
        if (item->widget() == w)
            return true;
        if (QLayout *inner = item->layout(); inner && pathTo(inner, w, path))
            return true;
        path.removeLast();
    }
    return false;
}

// Caption for `w` in the layouts of its parent: the layout that holds it,
// then each layout around that one in turn (a field wrapped with a button in
// a row layout that is itself the form's field).
QString captionInParentLayouts(const QWidget *w) {
    const QWidget *parent = w->parentWidget();
    QList<std::pair<QLayout *, int>> path;
    if (!parent || !parent->layout() || !pathTo(parent->layout(), w, path))
        return {};
    for (auto it = path.crbegin(); it != path.crend(); ++it)
        if (QString text = captionInLayout(it->first, it->second); !text.isEmpty())
            return text;
    return {};
}

// A container of its own (a group, a tab page, a scrolled area) ends the
// search for a label beside the field: what stands beside the container
// names the container, not the field.
bool isContainer(const QWidget *w) {
    return !w || qobject_cast<const QGroupBox *>(w) || qobject_cast<const QStackedWidget *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w);
}

} // namespace

QString fieldCaption(const QWidget *field) {
    if (!field)
        return {};
    const QWidget *window = field->window();
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    // The nearest widget around the field that a label names, then the
    // nearest one that stands beside a label in its layout.
    for (const QWidget *w = field; w && w != window; w = w->parentWidget())
        for (const QLabel *l : labels)
            if (l->buddy() == w)
                if (QString text = captionOf(l); !text.isEmpty())
                    return text;
    for (const QWidget *w = field; w && w != window; w = w->parentWidget()) {
        if (QString text = captionInParentLayouts(w); !text.isEmpty())
            return text;
        if (isContainer(w->parentWidget()))
            break;
    }
    for (const QWidget *w = field; w && w != window; w = w->parentWidget())
        if (const auto *group = qobject_cast<const QGroupBox *>(w))
            if (QString text = group->title().remove(u'&').simplified(); !text.isEmpty())
                return text;
    return {};
}

void namingRefusedFields(QWidget *form, const std::function<void()> &body) {
    try {
        body();
    } catch (const EConvertError &e) {
        static const QRegularExpression quoted(QStringLiteral("^'(.*)' is not "));
        const QRegularExpressionMatch m = quoted.match(e.message());
        if (!m.hasMatch())
            throw;
        const QString value = m.captured(1).trimmed();
        QWidget *holder = nullptr;
        for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
            if (!edit->isVisibleTo(form) || edit->text().trimmed() != value)
                continue;
            // A drop-down's text is the drop-down's; a date's is no number.
            QWidget *field = edit;
            if (auto *box = qobject_cast<QComboBox *>(edit->parentWidget()))
                field = box;
            else if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                continue;
            if (holder)
                throw; // two fields hold it: which one is meant is unknown
            holder = field;
        }
        const QString caption = holder ? fieldCaption(holder) : QString();
        if (caption.isEmpty())
            throw;
        holder->setFocus(Qt::OtherFocusReason);
        if (e.message().startsWith(caption + u':'))
            throw;
        throw EConvertError(caption + QStringLiteral(": ") + e.message());
    }
}
