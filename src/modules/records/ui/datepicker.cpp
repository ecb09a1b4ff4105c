#include "modules/records/ui/datepicker.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

#include "base/formatsettings.h"
#include "base/prompter.h"
#include "base/ui/fieldcaption.h"

QString datePickerFormat() {
    const FormatSettings &fs = formatSettings();
    const QString pattern = fs.shortDateFormat();
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
            out += u'\'';
        } else if (quoted) {
            out += c;
        } else if (c == u'm' || c == u'M') {
            out += u'M'; // months; a date pattern holds no minutes
        } else if (c == u'd' || c == u'D') {
            out += u'd';
        } else if (c == u'y' || c == u'Y') {
            out += u'y';
        } else if (c == u'/') {
            out += fs.dateSeparator();
        } else if (isDirectionMark(c)) {
            // The date in the order it is typed: an Arabic date's
            // right-to-left marks would turn its numbers around.
            out += QChar(0x200e);
        } else if (c.isLetter()) {
            out += u'\'' + QString(c) + u'\'';
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
// The date editor on its own reads a key at a time into the section under
// the cursor: a whole date typed over a selected day lands in the wrong
// sections and is silently corrected, a digit typed into a full section is
// refused. The picker therefore takes typed digits and separators as text of
// its own and reads it as a date of the short date format in force when the
// typing ends (Enter, Tab, a click elsewhere in its window, the arrow keys,
// the calendar button); a switch to another window or a popup leaves it
// open. One number alone replaces the section the typing started in. A
// paste (Ctrl+V, Shift+Insert, the field's menu, a middle click) is typing:
// the pasted text stands as it is, never mended into a date of the editor's
// making nor dropped. A text that is no date is refused with a message
// naming the field, once the event that ended the typing is done (a click,
// once its button is let go): the text stays in the field as typed
// to be mended (Esc gives the date back), also when the field is left, its
// tab page put behind and brought back, and the date stays as it was until
// then. One message per refusal: the same text left again, or clicked
// into, is not refused anew (the form's own button says it again). In such
// a text a click, Left, Right, Home and End place the cursor, and what is
// typed goes in there. The calendar popup and the arrow keys work on the
// date as before.
class DatePicker : public QDateEdit {
public:
    explicit DatePicker(QWidget *parent) : QDateEdit(parent) {
        lineEdit()->installEventFilter(this);
    }
    ~DatePicker() override { setTyping(false); }

protected:
    void showEvent(QShowEvent *event) override {
        // The short date format can change while the program runs (the
        // settings dialog) and is applied only after the dialogs are made
        // (start-up): the picker takes the format in force each time it is
        // shown.
        const QString format = datePickerFormat();
        if (displayFormat() != format)
            setDisplayFormat(format);
        QDateEdit::showEvent(event);
        // The editor shows its date again; a typed text that waits (its tab
        // page was behind) stays.
        if (typing_)
            showTyped(typed_);
    }

    void keyPressEvent(QKeyEvent *event) override {
        if (isReadOnly()) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteText(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        const Qt::KeyboardModifiers mods =
            event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const QString text = event->text();
        // A digit starts the typing; a separator alone moves to the next
        // section as before.
        if (mods == Qt::NoModifier && text.size() == 1 && isDateCharacter(text.front()) &&
            (typing_ || text.front().isDigit())) {
            if (typing_) {
                typeAtCursor(text);
            } else {
                startTyping();
                showTyped(text);
            }
            event->accept();
            return;
        }
        if (!typing_) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            lineEdit()->selectAll(); // what is typed next replaces it all
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            eraseAtCursor(event->key() == Qt::Key_Delete);
            event->accept();
            return;
        case Qt::Key_Escape:
            cancelTyping();
            event->accept();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // In a text that is no date they move in it, to mend it; in one
            // that reads they end the typing and move between the sections.
            if (!typedDateInRange()) {
                const QSignalBlocker blocker(lineEdit());
                static_cast<QObject *>(lineEdit())->event(event);
                return;
            }
            [[fallthrough]];
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
            if (!finishTyping()) {
                // A refused date keeps the dialog's default button off; once
                // told, Enter is the button's again, which says it once more.
                const bool enter = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
                event->setAccepted(!(told_ && enter));
                return;
            }
            QDateEdit::keyPressEvent(event);
            return;
        default:
            // Letters and the like are no part of a date: refused as the
            // editor refuses them.
            event->accept();
            return;
        }
    }

    // Tab ends the typing and leaves the field: the sections of the typed
    // text are no guide. A refused text keeps the focus until told; then it
    // may be left, as by a click, and stays to be mended.
    bool focusNextPrevChild(bool next) override {
        if (!typing_)
            return QDateEdit::focusNextPrevChild(next);
        if (!finishTyping() && !told_)
            return true;
        return QWidget::focusNextPrevChild(next);
    }

    void focusOutEvent(QFocusEvent *event) override {
        // A switch to another window or a popup over this one is no end of
        // the typing: the typed text waits for the user's return. Nor does a
        // refused text go: it stays to be mended. The editor itself would put
        // the date back over it, so only the text field hears of it.
        if (typing_ &&
            (event->reason() == Qt::ActiveWindowFocusReason ||
             event->reason() == Qt::PopupFocusReason ||
             !finishTyping(event->reason() == Qt::MouseFocusReason))) {
            QCoreApplication::sendEvent(lineEdit(), event);
            QWidget::focusOutEvent(event);
            return;
        }
        QDateEdit::focusOutEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override {
        QDateEdit::focusInEvent(event);
        // The editor puts its date back in the field as the focus comes
        // back; a typed text that waits (refused, to be mended) stays. Back
        // from a popup (the field's menu) it is untouched, its selection
        // too.
        if (typing_ && lineEdit()->text() != typed_)
            showTyped(typed_);
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (typing_ && !finishTyping(true))
            return;
        QDateEdit::mousePressEvent(event);
    }

    // The editor's menu, with its Paste taken as typing. While a typed text
    // stands, what the menu's other edits (Cut, Delete, Undo) make of it is
    // the typed text; the editor does not read it into its sections.
    void contextMenuEvent(QContextMenuEvent *event) override {
        const QPointer<QMenu> menu = lineEdit()->createStandardContextMenu();
        if (!menu)
            return;
        QAction *paste = nullptr;
        for (QAction *a : menu->actions())
            if (QObject::disconnect(a, SIGNAL(triggered()), lineEdit(), SLOT(paste())) ||
                QObject::disconnect(a, &QAction::triggered, lineEdit(), &QLineEdit::paste))
                paste = a;
        menu->addSeparator();
        const QAbstractSpinBox::StepEnabled steps = stepEnabled();
        QAction *up = menu->addAction(QAbstractSpinBox::tr("&Step up"));
        up->setEnabled(steps & StepUpEnabled);
        QAction *down = menu->addAction(QAbstractSpinBox::tr("Step &down"));
        down->setEnabled(steps & StepDownEnabled);
        const QPoint at = event->reason() == QContextMenuEvent::Mouse
                              ? event->globalPos()
                              : mapToGlobal(QPoint(width() / 2, height() / 2));
        const QPointer<DatePicker> self = this;
        const bool quiet = typing_ && !lineEdit()->signalsBlocked();
        if (quiet)
            lineEdit()->blockSignals(true);
        const QAction *chosen = menu->exec(at);
        event->accept();
        if (!self)
            return; // its window went away meanwhile
        if (quiet)
            lineEdit()->blockSignals(false);
        if (!menu)
            return;
        const bool pasted = chosen && chosen == paste;
        const int step = chosen && chosen == up ? 1 : chosen && chosen == down ? -1 : 0;
        delete menu.data();
        if (typing_ && lineEdit()->text() != typed_)
            showTyped(lineEdit()->text(), lineEdit()->cursorPosition());
        if (pasted)
            pasteText(QGuiApplication::clipboard()->text());
        else if (step != 0 && (!typing_ || finishTyping()))
            stepBy(step);
    }

    void wheelEvent(QWheelEvent *event) override {
        if (typing_ && !finishTyping())
            return;
        QDateEdit::wheelEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        // A middle click pastes the selection of the desktop, as typing.
        if (watched == lineEdit() && type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
            pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        if (!typing_)
            return QDateEdit::eventFilter(watched, event);
        // The click that ended the typing is done once its button is let go
        // (or the next key or wheel comes): the refusal's box, opened
        // before, would take the release for itself (Cancel not pressed, a
        // tick box not ticked).
        if (refuseAfterClick_ && (type == QEvent::MouseButtonRelease ||
                                  type == QEvent::KeyPress || type == QEvent::Wheel)) {
            refuseAfterClick_ = false;
            postRefusal();
        }
        // The window put away (its dialog closed, also with the field on a
        // tab page behind) takes nothing; one minimised keeps the text.
        if (type == QEvent::Hide && watched == window() && !event->spontaneous()) {
            cancelTyping();
            return false;
        }
        // A click into the field takes a typed date and goes on into its
        // sections; into a text that is no date, it places the cursor or
        // selects in the text to mend it, with no word about it. The editor
        // hears nothing of it: it would place the cursor by its sections.
        if (watched == lineEdit() &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
             type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
            if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
                typedDateInRange() && finishTyping())
                return false;
            const QSignalBlocker blocker(lineEdit());
            static_cast<QObject *>(lineEdit())->event(event);
            return true;
        }
        // While typing the application's mouse presses are watched too: a
        // click elsewhere in the window ends the typing also where it takes
        // no focus (a label, a tool button). The click goes on as ever.
        if (type == QEvent::MouseButtonPress && watched->isWidgetType() && watched != this) {
            const auto *target = static_cast<QWidget *>(watched);
            if (!isAncestorOf(target) && target->window() == window())
                finishTyping(true);
        }
        return QDateEdit::eventFilter(watched, event);
    }

private:
    static bool isDateCharacter(QChar c) {
        return c.isDigit() || (c.isPrint() && !c.isLetter() && !c.isSpace());
    }

    // Typing, and the watch on the application's clicks that goes with it.
    void setTyping(bool on) {
        if (on == typing_)
            return;
        typing_ = on;
        refusalDue_ = false;
        refuseAfterClick_ = false;
        told_ = false;
        // The editor's check of its text would mend a typed day its month
        // lacks into another ("31/02" shown as "28/02"): the typed text
        // stands without it.
        if (on) {
            validator_ = lineEdit()->validator();
            lineEdit()->setValidator(nullptr);
            qApp->installEventFilter(this);
        } else {
            lineEdit()->setValidator(validator_);
            qApp->removeEventFilter(this);
        }
    }

    void startTyping() {
        setTyping(true);
        typed_.clear();
        // One number alone goes into the section the cursor or selection
        // stands in; a whole selection is replaced by whatever is typed.
        startSection_ =
            lineEdit()->selectedText() == lineEdit()->text() && lineEdit()->hasSelectedText()
                ? QDateTimeEdit::NoSection
                : currentSection();
        before_ = date();
    }

    // The typed text stands in the field as it is, the cursor at `cursor`
    // (-1: at its end); the editor's own reading of each key stays out of it
    // until the typing ends.
    void showTyped(const QString &text, qsizetype cursor = -1) {
        if (text != typed_)
            told_ = false; // another text, another refusal
        typed_ = text;
        const QSignalBlocker blocker(lineEdit());
        lineEdit()->setText(typed_);
        lineEdit()->setCursorPosition(int(cursor < 0 ? typed_.size() : cursor));
    }

    // The typed text without its selection, and where the cursor stands in
    // it; true when there was a selection.
    bool withoutSelection(QString &text, qsizetype &at) const {
        const QLineEdit *edit = lineEdit();
        text = typed_;
        at = edit->cursorPosition();
        if (!edit->hasSelectedText())
            return false;
        at = edit->selectionStart();
        text.remove(at, edit->selectionLength());
        return true;
    }

    // `text` typed over the selection of the typed text, or at the cursor.
    void typeAtCursor(const QString &text) {
        QString t;
        qsizetype at = 0;
        withoutSelection(t, at);
        t.insert(at, text);
        showTyped(t, at + text.size());
    }

    // Backspace (or Delete, `forward`) in the typed text.
    void eraseAtCursor(bool forward) {
        QString t;
        qsizetype at = 0;
        if (!withoutSelection(t, at)) {
            if (forward && at < t.size())
                t.remove(at, 1);
            else if (!forward && at > 0)
                t.remove(--at, 1);
        }
        showTyped(t, at);
    }

    // The date in the field again, read by the editor as its own text so
    // that its sections and the arrow keys follow.
    void showDate() {
        lineEdit()->setText(textFromDateTime(dateTime()));
        // The section the typing started in is the arrow keys' again.
        if (startSection_ != QDateTimeEdit::NoSection)
            setSelectedSection(startSection_);
        else
            lineEdit()->selectAll();
    }

    void cancelTyping() {
        setTyping(false);
        typed_.clear();
        showDate();
    }

    // `text` pasted into the field: typed as it stands, over the selection
    // or at the cursor of a typed text, else in place of the date shown
    // (one number alone into the section the cursor stands in).
    void pasteText(const QString &text) {
        if (isReadOnly())
            return;
        if (typing_) {
            typeAtCursor(text);
        } else if (!text.isEmpty()) {
            startTyping();
            showTyped(text);
        }
    }

    // The typed text with its digits as the short date format reads them:
    // the editor shows the locale's own digits ("١٥/١٢/٢٠٢٦"), and they
    // may be typed as well.
    QString typedText() const {
        QString text = typed_.trimmed();
        for (QChar &c : text)
            if (c.unicode() > 0x7f && c.isDigit())
                c = QChar(u'0' + c.digitValue());
        return text;
    }

    // The date the typed text names, or none.
    std::optional<QDate> typedDate() const {
        const QString text = typedText();
        bool oneNumber = false;
        const int n = text.toInt(&oneNumber);
        if (oneNumber && startSection_ != QDateTimeEdit::NoSection) {
            int y = before_.year(), m = before_.month(), d = before_.day();
            switch (startSection_) {
            case QDateTimeEdit::DaySection:
                d = n;
                break;
            case QDateTimeEdit::MonthSection:
                m = n;
                break;
            case QDateTimeEdit::YearSection:
                if (text.size() != 4)
                    return std::nullopt;
                y = n;
                break;
            default:
                return std::nullopt;
            }
            const QDate date(y, m, d);
            return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        }
        return formatSettings().parseDate(text);
    }

    // True when the typed text is a date the picker takes.
    bool typedDateInRange() const {
        const auto d = typedDate();
        return d && d->isValid() && *d >= minimumDate() && *d <= maximumDate();
    }

public:
    // Takes the typed date; false when it was refused: the typed text stays
    // in the field, the typing goes on, and the date stays until it is
    // mended. `duringClick`: the typing ended with a mouse button pressed.
    bool finishTyping(bool duringClick = false) {
        if (typed_.trimmed().isEmpty()) {
            setTyping(false);
            typed_.clear();
            showDate();
            return true;
        }
        if (typedDateInRange()) {
            const QDate d = *typedDate();
            setTyping(false);
            typed_.clear();
            setDate(d);
            showDate();
            return true;
        }
        // The box opens once the event that ended the typing is done, a
        // click once its button is let go: a modal box inside a focus change
        // or a click would take the rest of that click (the release on
        // Cancel) for itself. One box however many events ended it (the
        // focus leaving, then the click), and none for a text already
        // refused.
        if (!refusalDue_ && !told_) {
            refusalDue_ = true;
            if (duringClick)
                refuseAfterClick_ = true;
            else
                postRefusal();
        }
        return false;
    }

    // The date `d` in the field, over any typed text.
    void putDate(const QDate &d) {
        setTyping(false);
        typed_.clear();
        setDate(d);
        lineEdit()->setText(textFromDateTime(dateTime()));
    }

    // The text standing in the field that is no date, or nullopt; the
    // picker's own box about it, still due, is left to the caller.
    std::optional<QString> claimUnreadText() {
        if (!typing_ || finishTyping())
            return std::nullopt;
        refusalDue_ = false;
        refuseAfterClick_ = false;
        told_ = true;
        return typed_;
    }

private:
    void postRefusal() {
        QMetaObject::invokeMethod(
            this, [this] { refuse(); }, Qt::QueuedConnection);
    }

    // A dialog cancelled by the click that ended the typing took nothing
    // from the field (the typing ended with it): no word about it.
    void refuse() {
        if (!refusalDue_)
            return; // told by whoever claimed the text
        refusalDue_ = false;
        told_ = true;
        prompter().warning(dateRefusal(this, typed_));
        // Back on the field to mend the text, wherever the click went, unless
        // its tab page went behind.
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    }

    bool typing_ = false;
    bool refusalDue_ = false; // a refusal's box is on its way
    bool refuseAfterClick_ = false; // ... once the click that ended the typing is done
    bool told_ = false;       // the text standing was refused with a message
    QPointer<const QValidator> validator_; // the editor's, put aside while typing
    QString typed_;
    QDateTimeEdit::Section startSection_ = QDateTimeEdit::NoSection;
    QDate before_;
};
} // namespace

QString dateFormShown() {
    const FormatSettings &fs = formatSettings();
    QString form = fs.shortDateFormat();
    form.replace(u'/', fs.dateSeparator());
    return form;
}

QString dateRefusal(const QDateEdit *picker, const QString &typed) {
    const QString caption = fieldCaption(picker);
    return (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) +
           QStringLiteral("\"%1\" is not a date of the form %2. Mend it, or press Esc to keep %3.")
               .arg(typed, dateFormShown(), formatSettings().formatDate(picker->date()));
}

std::optional<QString> claimUnreadDateText(QDateEdit *picker) {
    if (auto *own = dynamic_cast<DatePicker *>(picker))
        return own->claimUnreadText();
    return std::nullopt;
}

void setPickerDate(QDateEdit *picker, const QDate &date) {
    if (auto *own = dynamic_cast<DatePicker *>(picker))
        own->putDate(date);
    else
        picker->setDate(date);
}

QDateEdit *makeDatePicker(const QString &name, QWidget *parent) {
    auto *picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(datePickerFormat());
    picker->setDate(QDate::currentDate());
    return picker;
}
