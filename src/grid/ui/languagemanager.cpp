/*
 * Puts texts from a chosen language file onto registered forms and can put the original texts
 * back. Each registered form keeps a list of the originals it replaced. Changing the language
 * first restores those originals and then applies the new file's entries. Entries are looked up by
 * the form's class name and point either at the form itself, at a named child object, or, through
 * a "Header.Caption" entry, at a grid column found by name in the form's GridView models. Only
 * texts a component actually has are changed, and each change is recorded first so it can be
 * undone.
 */
#include "grid/ui/languagemanager.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

namespace {
// Every text taken from a language file is cut to at most this many characters before it is put on
// a component.
constexpr int maxTextLength = 4096; // a caption, not a document

// A tab page's parent is the tab widget's internal stack, so the tab widget is the page's
// grandparent; any other widget gets null.
QTabWidget *tabOwner(QWidget *page) {
    QWidget *stack = page->parentWidget();
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// The current text of a target's property, or a null string when the
// property does not apply to it.
QString currentText(QObject *t, const QString &property, int index) {
    if (property == QLatin1String("Hint")) {
        if (auto *w = qobject_cast<QWidget *>(t))
            return w->toolTip();
        if (auto *a = qobject_cast<QAction *>(t))
            return a->toolTip();
        return {};
    }
    if (property == QLatin1String("Items")) {
        if (auto *c = qobject_cast<QComboBox *>(t))
            return index < c->count() ? c->itemText(index) : QString();
        if (auto *g = qobject_cast<QButtonGroup *>(t))
            return g->button(index) ? g->button(index)->text() : QString();
        if (auto *box = qobject_cast<QGroupBox *>(t)) {
            const auto radios = box->findChildren<QRadioButton *>();
            return index < radios.size() ? radios.at(index)->text() : QString();
        }
        return {};
    }
    // Caption
    if (auto *m = qobject_cast<QMenu *>(t))
        return m->title();
    if (auto *a = qobject_cast<QAction *>(t))
        return a->text();
    if (auto *b = qobject_cast<QAbstractButton *>(t))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(t))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(t))
        return g->title();
    // Checked last because menus, buttons, labels and group boxes are widgets too and have
    // captions of their own.
    if (auto *w = qobject_cast<QWidget *>(t)) {
        if (w->isWindow())
            return w->windowTitle();
        if (QTabWidget *tabs = tabOwner(w))
            return tabs->tabText(tabs->indexOf(w));
    }
    return {};
}

// Indexes are not checked here: callers only pass a target, property and index for which
// currentText already returned a text.
void putText(QObject *t, const QString &property, int index, const QString &text) {
    if (property == QLatin1String("Hint")) {
        if (auto *w = qobject_cast<QWidget *>(t))
            w->setToolTip(text);
        else if (auto *a = qobject_cast<QAction *>(t))
            a->setToolTip(text);
        return;
    }
    if (property == QLatin1String("Items")) {
        if (auto *c = qobject_cast<QComboBox *>(t))
            c->setItemText(index, text);
        else if (auto *g = qobject_cast<QButtonGroup *>(t))
            g->button(index)->setText(text);
        else if (auto *box = qobject_cast<QGroupBox *>(t))
            box->findChildren<QRadioButton *>().at(index)->setText(text);
        return;
    }
    if (auto *m = qobject_cast<QMenu *>(t))
        m->setTitle(text);
    else if (auto *a = qobject_cast<QAction *>(t))
        a->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(t))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(t))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(t))
        g->setTitle(text);
    else if (auto *w = qobject_cast<QWidget *>(t)) {
        if (w->isWindow())
            w->setWindowTitle(text);
        else if (QTabWidget *tabs = tabOwner(w))
            tabs->setTabText(tabs->indexOf(w), text);
    }
}

QString headerText(GridModel *g, int col) {
    return g->column(col).header;
}
// Changes the column in place and then calls columnsChanged on the model.
void putHeader(GridModel *g, int col, const QString &text) {
    g->column(col).header = text;
    g->columnsChanged();
}
} // namespace

// One shared manager, created on the first call.
LanguageManager &lngManager() {
    static LanguageManager manager;
    return manager;
}

void LanguageManager::setLanguagesFolder(const QString &folder) {
    folder_ = folder;
}

QStringList LanguageManager::languages() const {
    QStringList names;
    if (folder_.isEmpty())
        return names;
    // A file named "de.lng" is listed as "de".
    for (const QString &f : QDir(folder_).entryList({QStringLiteral("*.lng")}, QDir::Files))
        names << f.chopped(4);
    return names;
}

bool LanguageManager::setCurrentLanguage(const QString &name) {
    if (!languages().contains(name, Qt::CaseInsensitive))
        return false;
    LngFile file;
    if (!file.load(QDir(folder_).filePath(name + QStringLiteral(".lng"))))
        return false; // an unreadable file leaves the texts as they are
    // The file and name are replaced only after a successful load, so a failed switch keeps the
    // current language.
    file_ = file;
    current_ = name;
    // Restoring before applying makes each recorded original a text from before any translation,
    // not one from the previous language.
    for (Form &f : forms_)
        if (f.widget) {
            restore(f);
            apply(f);
        }
    emit languageChanged(name);
    return true;
}

void LanguageManager::reset() {
    current_.clear();
    file_ = LngFile();
    for (Form &f : forms_)
        restore(f);
}

void LanguageManager::registerForm(QWidget *form) {
    // A form registered while a language is current gets its texts at once; otherwise it waits for
    // setCurrentLanguage.
    forms_.append(Form{form, {}});
    if (!current_.isEmpty())
        apply(forms_.last());
}

void LanguageManager::unregisterForm(QWidget *form) {
    // Also drops every entry whose widget pointer has become null.
    forms_.removeIf([form](const Form &f) { return !f.widget || f.widget == form; });
}

void LanguageManager::translate(QWidget *form) {
    for (Form &f : forms_)
        if (f.widget == form) {
            restore(f);
            apply(f);
        }
}

void LanguageManager::restore(Form &f) {
    // Walking backwards means that when one text was replaced twice, the earliest recorded value
    // is written last and stays.
    for (auto it = f.originals.crbegin(); it != f.originals.crend(); ++it) {
        if (!it->target)
            continue;
        // Grid column captions are recorded with the model as target and the column as index.
        if (auto *g = qobject_cast<GridModel *>(it->target.data()))
            putHeader(g, it->index, it->text);
        else
            putText(it->target, it->property, it->index, it->text);
    }
    f.originals.clear();
}

void LanguageManager::apply(Form &f) {
    QWidget *form = f.widget;
    // The file's entries for this form are keyed by the form's class name, not by its object name.
    const QList<LngEntry> entries =
        file_.entries(QString::fromLatin1(form->metaObject()->className()));
    for (const LngEntry &e : entries) {
        // An entry without a path targets the form itself.
        if (e.path.isEmpty()) {
            setText(f, form, e);
            continue;
        }
        const QString &name = e.path.last();
        if (e.property == QLatin1String("Header.Caption")) {
            for (GridView *view : form->findChildren<GridView *>()) {
                GridModel *g = view->model();
                // A view without a model, or whose model has no column by this name, is skipped.
                const int col = g ? g->columnByName(name) : -1;
                if (col < 0)
                    continue;
                f.originals.append({g, e.property, col, headerText(g, col)});
                putHeader(g, col, e.value.left(maxTextLength));
                // Only the first view whose model has the named column is changed.
                break;
            }
            continue;
        }
        // The last path element is the object name; the form itself is checked first, then its
        // children.
        QObject *target = form->objectName() == name ? form : form->findChild<QObject *>(name);
        if (target)
            setText(f, target, e);
    }
}

bool LanguageManager::setText(Form &f, QObject *target, const LngEntry &e) {
    const QString before = currentText(target, e.property, e.index);
    if (before.isNull())
        return false; // not a text this component has
    // The old text is recorded before the new one is put, so restore can undo exactly this change.
    f.originals.append({target, e.property, e.index, before});
    putText(target, e.property, e.index, e.value.left(maxTextLength));
    return true;
}
