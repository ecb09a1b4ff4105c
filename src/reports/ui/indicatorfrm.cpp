/*
 * Edits the eight indicators of a vehicle in a modal dialog and saves them as a list of text
 * lines. The constructor builds one group box per entry of indicatorLines, putting odometer and
 * date indicators into two columns and keeping their widgets in boxes at index indicator minus
 * one. showFor stores the file path and the two callbacks, then FormShow resets the widgets to the
 * design state and loads the file before exec. OK validates each enabled indicator and asks
 * mayWrite; lines() then turns the widgets back into the list that is written and kept in
 * savelist.
 */
#include "reports/ui/indicatorfrm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/ui/fieldcaption.h"
#include "base/ui/scrollpanel.h"
#include "modules/records/ui/datepicker.h"
#include "reports/indicators.h"
#include "reports/reminders.h"

namespace {

// Builds the trace label under this dialog's name, e.g. "indicatorfrm.okbtnClick".
QString label(const char *handler) {
    return QStringLiteral("indicatorfrm.") + QLatin1String(handler);
}

// Object names of one indicator's widgets plus its design name, which is the default name and may
// be empty; date indicators have null interval and equals entries.
struct BoxNames {
    const char *group, *enable, *name, *design, *last, *interval, *next, *equals;
};
// By indicator number.
const BoxNames boxNames[8] = {
    {"grp1", "enable1", "name1", "Oil change", "oil1", "oil2", "oil3", "btn1"},
    {"grp2", "enable2", "name2", "Belt change", "belt1", "belt2", "belt3", "btn2"},
    {"grp3", "enable3", "name3", "MOT", "mot1", nullptr, "mot2", nullptr},
    {"grp4", "enable4", "name4", "Assurance", "assurance1", nullptr, "assurance2", nullptr},
    {"TntGroupBox2", "enable5", "name5", "", "odo1", "odo2", "odo3", "TntSpeedButton1"},
    {"TntGroupBox3", "enable6", "name6", "", "odo4", "odo5", "odo6", "TntSpeedButton2"},
    {"TntGroupBox5", "enable7", "name7", "", "date1", nullptr, "date2", nullptr},
    {"TntGroupBox6", "enable8", "name8", "", "date3", nullptr, "date4", nullptr},
};

// A text counts as a number only when the format settings parse it and the result is finite, so
// infinity and NaN are refused.
bool isNumber(const QString &text) {
    const std::optional<double> v = formatSettings().parseNumber(text);
    return v && std::isfinite(*v);
}

// The refusal of the dialog's own, with the indicator and the field it is
// about named, and the field scrolled into view with the focus to be mended.
void refuseField(const Tindicatorfrm::Box &b, QWidget *field) {
    // With an empty name only the field's caption follows the message, so no bare colon is shown.
    const QString name = b.name->text().trimmed();
    const QString caption = fieldCaption(field);
    prompter().warning(mes(70) + u'\n' +
                       (name.isEmpty() ? caption : name + QStringLiteral(": ") + caption));
    // Only the nearest enclosing scroll area is scrolled; the loop stops at the first one found.
    for (QWidget *p = field->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            area->ensureWidgetVisible(field);
            break;
        }
    field->setFocus(Qt::OtherFocusReason);
}

// The first of `fields` that holds a text that is no number (an empty one
// where `emptyToo`), or none.
QLineEdit *notANumber(std::initializer_list<QLineEdit *> fields, bool emptyToo) {
    // Fields are checked in the order given, so the first bad one is returned; an empty text
    // passes unless emptyToo is set.
    for (QLineEdit *e : fields)
        if ((emptyToo || !e->text().isEmpty()) && !isNumber(e->text()))
            return e;
    return nullptr;
}

} // namespace

Tindicatorfrm::Tindicatorfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("indicatorfrm"));
    setWindowTitle(QStringLiteral("Indicator Settings"));
    // A fixed-size dialog with a system menu and close button but no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma")));
    auto *layout = new QVBoxLayout(this);
    // The eight indicators scroll inside the dialog on a low screen.
    auto *boxesArea = new QWidget(this);
    auto *columns = new QHBoxLayout(boxesArea);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *odometers = new QGroupBox(QStringLiteral("Odometer based indicators"), boxesArea);
    auto *dates = new QGroupBox(QStringLiteral("Date based indicators"), boxesArea);
    auto *odoLayout = new QVBoxLayout(odometers);
    auto *dateLayout = new QVBoxLayout(dates);
    columns->addWidget(odometers);
    columns->addWidget(dates);
    // The two columns sit in a scrolling panel that takes all spare height, so the OK and Cancel
    // row stays in view.
    layout->addWidget(scrollingPanel(boxesArea, this), 1);

    // Each entry of indicatorLines gives an indicator number and whether it is odometer based;
    // groups are added to their column in the order of indicatorLines.
    for (const IndicatorLines &l : indicatorLines) {
        const BoxNames &n = boxNames[l.indicator - 1];
        Box &b = boxes[size_t(l.indicator - 1)];
        QGroupBox *parent = l.odometer ? odometers : dates;
        auto *g = new QGroupBox(parent);
        g->setObjectName(QLatin1String(n.group));
        auto *form = new QFormLayout(g);
        b.enabled = new QCheckBox(QStringLiteral("enabled"), g);
        b.enabled->setObjectName(QLatin1String(n.enable));
        b.enabled->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b.name = new QLineEdit(g);
        b.name->setObjectName(QLatin1String(n.name));
        form->addRow(b.enabled);
        form->addRow(QStringLiteral("Name"), b.name);
        if (l.odometer) {
            // Creates a line edit inside the group, named from boxNames.
            auto edit = [g](const char *name) {
                auto *e = new QLineEdit(g);
                e->setObjectName(QLatin1String(name));
                return e;
            };
            b.last = edit(n.last);
            b.interval = edit(n.interval);
            b.next = edit(n.next);
            b.equals = new QToolButton(g);
            b.equals->setObjectName(QLatin1String(n.equals));
            b.equals->setText(QStringLiteral("="));
            auto *nextRow = new QHBoxLayout;
            nextRow->addWidget(b.equals);
            nextRow->addWidget(b.next, 1);
            form->addRow(QStringLiteral("Last change odometer"), b.last);
            form->addRow(QStringLiteral("Change interval"), b.interval);
            form->addRow(QStringLiteral("Next change odometer"), nextRow);
            // The indicator number is copied into the lambda so each = button acts on its own box.
            const int indicator = l.indicator;
            // The trace label comes from the button's object name, e.g. "btn1Click" for indicator
            // 1.
            const QString handler = QLatin1String(n.equals) + QStringLiteral("Click");
            connect(b.equals, &QToolButton::clicked, this, [this, indicator, handler] {
                HandlerTrace(QStringLiteral("indicatorfrm.") + handler,
                             [this, indicator] { equalsClick(indicator); });
            });
            odoLayout->addWidget(g);
        } else {
            // For a date indicator the last and next names become the pickers' object names;
            // interval, next edit and = stay null.
            b.lastDate = makeDatePicker(QLatin1String(n.last), g);
            b.nextDate = makeDatePicker(QLatin1String(n.next), g);
            form->addRow(QStringLiteral("Last date"), b.lastDate);
            form->addRow(QStringLiteral("Next date"), b.nextDate);
            dateLayout->addWidget(g);
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    auto *okbtn = new QPushButton(QStringLiteral("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setDefault(true);
    buttons->addWidget(cancelbtn);
    buttons->addWidget(okbtn);
    layout->addLayout(buttons);
    connect(okbtn, &QPushButton::clicked, this,
            [this] { HandlerTrace(label("okbtnClick"), [this] { okbtnClick(); }); });
    connect(cancelbtn, &QPushButton::clicked, this,
            [this] { HandlerTrace(label("cancelbtnClick"), [this] { reject(); }); });
    // Starts in the design state, so every widget holds a value before the dialog is ever shown.
    designState();
}

void Tindicatorfrm::designState() {
    // Resets all eight boxes; the null checks skip the odometer edits of a date box and the
    // pickers of an odometer box.
    for (int i = 0; i < 8; ++i) {
        Box &b = boxes[size_t(i)];
        b.enabled->setChecked(false);
        b.name->setText(QString::fromUtf8(boxNames[i].design));
        for (QLineEdit *e : {b.last, b.interval, b.next})
            if (e)
                e->clear();
        for (QDateEdit *d : {b.lastDate, b.nextDate})
            if (d)
                d->setDate(QDate::currentDate());
    }
}

int Tindicatorfrm::showFor(const QString &path, std::function<void()> written,
                           std::function<bool()> mayWrite) {
    // Path and callbacks are replaced on every call, so a later showing never uses an earlier
    // vehicle's file or callbacks.
    path_ = path;
    written_ = std::move(written);
    mayWrite_ = std::move(mayWrite);
    HandlerTrace(label("FormShow"), [this] { FormShow(); });
    // Opens at the size of its content, within the screen.
    return exec();
}

void Tindicatorfrm::FormShow() {
    // Never the values of the vehicle shown before: no file, the design state.
    designState();
    QString readOnly;
    // A failed read leaves the design state on screen; readOnly receives a refusal text when the
    // file may not be written.
    const std::optional<QStringList> read = IndicatorFile::read(path_, nullptr, &readOnly);
    if (!read)
        return;
    // OK will be refused: the user learns why before editing.
    if (!readOnly.isEmpty())
        prompter().warning(readOnly);
    // savelist keeps the whole file as read, names included.
    savelist = *read;
    Unreadable unreadable;
    for (const IndicatorLines &l : indicatorLines) {
        Box &b = boxes[size_t(l.indicator - 1)];
        // A missing line counts as NotAvailable, so a short file shows that indicator disabled
        // with its fields empty.
        const QString first = savelist.value(l.first, IndicatorFile::NotAvailable);
        const bool on = first != IndicatorFile::NotAvailable;
        b.enabled->setChecked(on);
        if (!on)
            continue;
        if (l.odometer) {
            b.last->setText(first);
            // The interval is the line right after the last-change line; next has its own line
            // number.
            b.interval->setText(savelist.value(l.first + 1));
            b.next->setText(savelist.value(l.next));
            continue;
        }
        for (auto [picker, line] :
             {std::pair{b.lastDate, l.first}, std::pair{b.nextDate, l.next}}) {
            const QString text = savelist.value(line);
            // A text the format settings cannot parse leaves the picker at today and is collected,
            // with indicator and line, for one report at the end.
            if (const auto d = formatSettings().parseDateTime(text))
                picker->setDate(d->date());
            else
                unreadable.add(QStringLiteral("indicator %1").arg(l.indicator), line, text);
        }
    }
    // A file without names keeps the design names.
    for (int i = 0; i < 8 && 20 + i < savelist.size(); ++i)
        boxes[size_t(i)].name->setText(savelist.at(20 + i));
    unreadable.report();
}

void Tindicatorfrm::equalsClick(int indicator) {
    Box &b = boxes[size_t(indicator - 1)];
    // Only last and interval are checked here, and either may be empty; the first that holds no
    // number is refused and next keeps its text.
    if (QLineEdit *e = notANumber({b.last, b.interval}, false)) {
        refuseField(b, e);
        return;
    }
    // When nextOdometerText gives no value, the next field is left unchanged.
    if (const std::optional<QString> next = nextOdometerText(b.last->text(), b.interval->text()))
        b.next->setText(*next);
}

QStringList Tindicatorfrm::lines() const {
    QStringList out;
    for (const IndicatorLines &l : indicatorLines) {
        const Box &b = boxes[size_t(l.indicator - 1)];
        const bool on = b.enabled->isChecked();
        if (l.odometer) {
            // Odometer texts are written as typed, not reformatted.
            for (const QLineEdit *e : {b.last, b.interval, b.next})
                out << (on ? e->text() : IndicatorFile::NotAvailable);
        } else {
            // Dates go through the same format settings that FormShow parses them with.
            for (const QDateEdit *d : {b.lastDate, b.nextDate})
                out << (on ? formatSettings().formatDate(d->date()) : IndicatorFile::NotAvailable);
        }
    }
    for (const Box &b : boxes)
        out << b.name->text();
    return out;
}

void Tindicatorfrm::okbtnClick() {
    // Disabled indicators are not checked, since their lines are written as NotAvailable.
    for (const IndicatorLines &l : indicatorLines) {
        const Box &b = boxes[size_t(l.indicator - 1)];
        if (!b.enabled->isChecked())
            continue;
        // The bars read these as numbers: a text that is none would only
        // leave the bar empty later.
        QWidget *wrong = nullptr;
        if (l.odometer) {
            // Last and next must hold a number, interval may be empty; only the first failing
            // field of the first failing indicator is refused.
            wrong = notANumber({b.last}, true);
            if (!wrong)
                wrong = notANumber({b.interval}, false);
            if (!wrong)
                wrong = notANumber({b.next}, true);
        } else {
            for (QDateEdit *d : {b.lastDate, b.nextDate})
                if (!wrong && claimUnreadDateText(d))
                    wrong = d;
            // The next date must be strictly later, so a next date on the same day as the last one
            // is refused.
            if (!wrong && b.nextDate->date() <= b.lastDate->date())
                wrong = b.nextDate;
        }
        if (wrong) {
            refuseField(b, wrong);
            return;
        }
    }
    // A refusal by mayWrite keeps the dialog open and savelist unchanged.
    if (mayWrite_ && !mayWrite_())
        return;
    // savelist takes the new lines before the file is written and before written_ runs.
    savelist = lines();
    IndicatorFile::write(path_, savelist);
    if (written_)
        written_();
    // Accepted only after the write and the callback, so exec returns Accepted only on this path.
    accept();
}
