/*
 * Keeps (field, kind) pairs in the order they were added. On read, it checks each field the user
 * can reach: pickers through the date picker's own unread-text check, and line edits by reading
 * their text as the kind. All refusals go into one warning. The first refusing field is brought to
 * the front of its tab pages and focused.
 */
#include "modules/records/ui/valuefields.h"

#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

#include "base/formatsettings.h"
#include "base/prompter.h"
#include "base/ui/fieldcaption.h"
#include "modules/records/ui/datepicker.h"

void ValueFields::add(std::span<const ValueColumn> columns,
                      std::initializer_list<std::pair<QWidget *, int>> fields) {
    // A field is kept only when its column appears in `columns` and is not free text, so a field
    // whose column is missing there is never checked.
    for (const auto &[field, column] : fields)
        for (const ValueColumn &vc : columns)
            if (vc.column == column && !vc.freeText)
                add(field, vc.kind);
}

void ValueFields::add(QWidget *field, ValueKind kind) {
    fields_.emplace_back(field, kind);
}

namespace {

// A field the user can get at: enabled, open to typing, and shown, or on a
// tab page that is not in front.
bool reachable(const QWidget *field, const QWidget *form) {
    // A disabled field is skipped, such as a picker switched off by an unticked box.
    if (!field->isEnabled())
        return false;
    // Read-only line edits and spin boxes, date edits among them, take no typing and so are not
    // checked.
    if (const auto *edit = qobject_cast<const QLineEdit *>(field); edit && edit->isReadOnly())
        return false;
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(field);
        spin && spin->isReadOnly())
        return false;
    // Walks up to the form. A hidden widget makes the field unreachable unless it is a tab page
    // (its parent is the stack inside a QTabWidget), since pages behind the front one are hidden
    // yet one click away.
    for (const QWidget *w = field; w && w != form; w = w->parentWidget()) {
        const QWidget *stack = w->parentWidget();
        const bool tabPage = stack && qobject_cast<const QTabWidget *>(stack->parentWidget());
        if (w->isHidden() && !tabPage)
            return false;
    }
    return true;
}

// Puts the tab pages holding `field` in front.
void bringIntoView(QWidget *field, const QWidget *form) {
    // Every tab page on the way up is made current, so a field inside nested tabs ends up in view.
    // A widget that is no page gives index -1 and is skipped.
    for (QWidget *w = field; w && w != form; w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        if (auto *tabs = qobject_cast<QTabWidget *>(stack ? stack->parentWidget() : nullptr))
            if (const int i = tabs->indexOf(w); i >= 0)
                tabs->setCurrentIndex(i);
    }
}

// The message about `field` holding what `kind` cannot read; empty when it reads.
QString refusalOf(QWidget *field, ValueKind kind) {
    // A picker's verdict comes from claimUnreadDateText and dateRefusal; when the first gives
    // nothing, the picker reads.
    if (auto *picker = qobject_cast<QDateEdit *>(field)) {
        const auto typed = claimUnreadDateText(picker);
        return typed ? dateRefusal(picker, *typed) : QString();
    }
    const auto *edit = qobject_cast<const QLineEdit *>(field);
    // Any other kind of widget always reads.
    if (!edit)
        return {};
    const FormatSettings &fs = formatSettings();
    const QString text = edit->text();
    // Blank or whitespace-only text passes, so an empty field never blocks OK.
    if (text.trimmed().isEmpty() || FormatRecord::readValue(text, kind, fs))
        return {};
    const QString caption = fieldCaption(field);
    // The sample form is 1234.5 as the settings write it, so it shows their own decimal and
    // grouping marks. A field without a caption gets the sentence alone.
    return (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) +
           (kind == ValueKind::Number ? QStringLiteral("\"%1\" is not a number of the form %2.")
                                            .arg(text, fs.formatNumber(1234.5))
                                      : QStringLiteral("\"%1\" is not a date of the form %2.")
                                            .arg(text, dateFormShown()));
}

} // namespace

bool ValueFields::read(QWidget *form) const {
    QStringList refusals;
    QWidget *first = nullptr;
    for (const auto &[field, kind] : fields_) {
        if (!reachable(field, form))
            continue;
        const QString refusal = refusalOf(field, kind);
        if (refusal.isEmpty())
            continue;
        // Every refusing field adds a line, but only the first in adding order gets the focus: two
        // bad fields give a two-line warning and focus the earlier one.
        refusals << refusal;
        if (!first)
            first = field;
    }
    if (!first)
        return true;
    prompter().warning(refusals.join(u'\n'));
    bringIntoView(first, form);
    first->setFocus(Qt::OtherFocusReason);
    return false;
}
