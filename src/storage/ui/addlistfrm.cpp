/*
 * A modal dialog for adding or editing one entry of a ValueList: a group, for child groups an
 * element from the parent group, and English and local texts. prepareNew and prepareEdit set it up
 * for a new entry or an existing row. Picking a group refills either the element box or the
 * content list. OK checks the input through ValueList::accepts, then writes the edited row or
 * appends a new one and closes. Signal blockers keep resets made by the code from running the
 * change handlers, and each handler runs inside HandlerTrace under an "addlistfrm." label.
 */
#include "storage/ui/addlistfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "storage/valuelist.h"

namespace {
// For example, "groupChange" gives "addlistfrm.groupChange", the label HandlerTrace runs under.
QString label(const char *handler) {
    return QStringLiteral("addlistfrm.") + QLatin1String(handler);
}

// Mandatory fields have red, bold labels.
void paintLabel(QLabel *l, bool mandatory) {
    QFont f = l->font();
    f.setBold(mandatory);
    l->setFont(f);
    QPalette p = l->palette();
    // Colour and weight are both set each time, so an element label made optional again goes back
    // to black, normal text.
    p.setColor(QPalette::WindowText, mandatory ? QColor(Qt::red) : QColor(Qt::black));
    l->setPalette(p);
}
} // namespace

Taddlistfrm::Taddlistfrm(ValueList &list, QWidget *parent) : QDialog(parent), list_(list) {
    setObjectName(QStringLiteral("addlistfrm"));
    setWindowTitle(QStringLiteral("List Form"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    group = new QComboBox(this);
    named(group, "group");
    group->addItems(ValueList::groupNames());
    // No group is chosen at first, so the mandatory group has to be picked; -1 is also what
    // groupChange treats as no group.
    group->setCurrentIndex(-1);
    group->setMaxVisibleItems(19);
    grouplbl = new QLabel(QStringLiteral("Group"), this);
    named(grouplbl, "grouplbl");
    paintLabel(grouplbl, true);
    form->addRow(grouplbl, group);

    // Editable: an edited entry keeps the parent text it was saved with,
    // even when the box's items do not list it.
    groupid = new QComboBox(this);
    named(groupid, "groupid");
    // NoInsert keeps typed text out of the item list, and the box stays disabled until a child
    // group is chosen.
    groupid->setEditable(true);
    groupid->setInsertPolicy(QComboBox::NoInsert);
    groupid->setEnabled(false);
    elementlbl = new QLabel(QStringLiteral("Element"), this);
    named(elementlbl, "elementlbl");
    form->addRow(elementlbl, groupid);

    texten = new QLineEdit(this);
    named(texten, "texten");
    auto *enlbl = new QLabel(QStringLiteral("Text English"), this);
    named(enlbl, "textenlbl");
    paintLabel(enlbl, true);
    form->addRow(enlbl, texten);
    textloc = new QLineEdit(this);
    named(textloc, "textloc");
    form->addRow(named(new QLabel(QStringLiteral("Text Local"), this), "textloclbl"), textloc);
    layout->addLayout(form);
    // The list file stands "|" for a line break, so a typed "|" would come
    // back as one; the texts take every other character.
    auto *noBar =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), this);
    texten->setValidator(noBar);
    textloc->setValidator(noBar);

    // The hidden check box marks edit mode: prepareEdit checks it, and okbtnClick then overwrites
    // editRow_ instead of appending.
    editornot = new QCheckBox(this);
    named(editornot, "editornot");
    editornot->hide();

    layout->addWidget(named(
        new QLabel(QStringLiteral("Actual content of the selected group"), this), "contentlbl"));
    contentlist = new QListWidget(this);
    named(contentlist, "contentlist");
    contentlist->setSortingEnabled(true);
    layout->addWidget(contentlist, 1);
    auto *note = new QLabel(QStringLiteral("* mandatory fields!"), this);
    named(note, "mandatorylbl");
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    layout->addWidget(note);

    auto *buttons = new QDialogButtonBox(this);
    okbtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    named(okbtn, "okbtn");
    cancelbtn = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    named(cancelbtn, "cancelbtn");
    okbtn->setDefault(true);
    layout->addWidget(buttons);

    connect(group, &QComboBox::currentIndexChanged, this, &Taddlistfrm::groupChange);
    connect(groupid, &QComboBox::currentTextChanged, this, &Taddlistfrm::groupidChange);
    connect(okbtn, &QPushButton::clicked, this, &Taddlistfrm::okbtnClick);
    connect(cancelbtn, &QPushButton::clicked, this, &Taddlistfrm::cancelbtnClick);
    resize(420, 460);
}

void Taddlistfrm::setElementMandatory(bool on) {
    elementMandatory_ = on;
    paintLabel(elementlbl, on);
}

void Taddlistfrm::fillContent(const QStringList &items) {
    contentlist->clear();
    contentlist->addItems(items);
}

QStringList Taddlistfrm::contentItems() const {
    QStringList out;
    for (int i = 0; i < contentlist->count(); ++i)
        out << contentlist->item(i)->text();
    return out;
}

void Taddlistfrm::prepareNew() {
    contentlist->clear();
    {
        // Emptying the boxes is no choice of the user: the handlers stay quiet.
        const QSignalBlocker g(group), p(groupid);
        group->setCurrentIndex(-1);
        groupid->setEditText(QString());
    }
    texten->clear();
    textloc->clear();
    editornot->setChecked(false);
    // -1 means there is no row to write; with editornot unchecked, OK appends.
    editRow_ = -1;
    setElementMandatory(false);
}

void Taddlistfrm::prepareEdit(int row) {
    contentlist->clear();
    const GridModel &grid = list_.grid();
    // A row whose group cannot be told gives -1, and an id past the box's items also selects no
    // group.
    const int id = list_.groupOf(row).value_or(-1);
    {
        const QSignalBlocker g(group), p(groupid);
        group->setCurrentIndex(id >= 0 && id < group->count() ? id : -1);
        // Signals are blocked here, so groupidChange does not fill the content list, which
        // prepareEdit leaves empty.
        groupid->setEditText(grid.cell(row, ValueListCol::GroupID));
    }
    texten->setText(grid.cell(row, ValueListCol::Text_En));
    textloc->setText(grid.cell(row, ValueListCol::Text_Local));
    editornot->setChecked(true);
    editRow_ = row;
    // Only a child group enables the element box and makes it mandatory.
    const bool child = ValueList::isChildGroup(id);
    groupid->setEnabled(child);
    setElementMandatory(child);
}

void Taddlistfrm::groupChange() {
    HandlerTrace(label("groupChange"), [this] {
        const int g = group->currentIndex();
        {
            // Without the blocker, clearing the box would run groupidChange and load content for
            // stale text.
            const QSignalBlocker p(groupid);
            groupid->clear();
            groupid->setEditText(QString());
        }
        groupid->setEnabled(false);
        contentlist->clear();
        setElementMandatory(false);
        // With no group chosen, everything stays emptied and disabled.
        if (g < 0)
            return;
        // A child group lists the items of its parent group as elements. Its content waits until
        // an element is picked, through groupidChange.
        if (ValueList::isChildGroup(g)) {
            groupid->setEnabled(true);
            setElementMandatory(true);
            const QSignalBlocker p(groupid);
            groupid->addItems(list_.items(ValueList::parentGroup(g)));
            groupid->setCurrentIndex(-1);
            groupid->setEditText(QString());
        } else {
            // Other groups show their content at once.
            fillContent(list_.content(g));
        }
    });
}

void Taddlistfrm::groupidChange() {
    HandlerTrace(label("groupidChange"), [this] {
        // Shows the content of the chosen group under the typed or picked element, refilled on
        // each change of the text.
        fillContent(list_.content(group->currentIndex(), groupid->currentText()));
    });
}

void Taddlistfrm::okbtnClick() {
    HandlerTrace(label("okbtnClick"), [this] {
        const int g = group->currentIndex();
        const QString parent = groupid->currentText();
        // ValueList::accepts gets the group, the element, whether the element is mandatory, both
        // texts and the content shown.
        if (!ValueList::accepts(g, parent, elementMandatory_, texten->text(), textloc->text(),
                                contentItems()))
            return; // the dialog stays open
        // The row is checked against the current row count: an editRow_ past the grid's end
        // appends instead of writing.
        if (editornot->isChecked() && editRow_ >= 0 && editRow_ < list_.grid().rows())
            list_.write(editRow_, g, parent, texten->text(), textloc->text());
        else
            list_.append(g, parent, texten->text(), textloc->text());
        // Resets the element box and reloads the group's content before the dialog closes.
        groupChange();
        accept();
    });
}

void Taddlistfrm::cancelbtnClick() {
    HandlerTrace(label("cancelbtnClick"), [this] { reject(); });
}
