// The record dialogs as a user fills them: a date that is no date or a
// number that is no number typed into a field, then OK at once. Nothing is
// written, the dialog stays open, the message names the field by its
// caption, the field has the focus and still holds what was typed. The same
// fields with a value the formats in force write are taken.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "fuelwindowtest.h"
#include "grid/gridmodel.h"
#include "modaldialog.h"
#include "modules/records/ui/recorddialog.h"
#include "modules/trips/ui/driverfrm.h"
#include "modules/trips/ui/tripfrm.h"
#include "typing.h"

namespace {

struct Form;

class RecordDialogsTest : public RecordPageWindowTest {
public:
    // Opens the form's dialog, fills in what OK needs, types `text` into
    // `fieldName` (once `enable` is ticked) and clicks OK: the record is
    // written without a word.
    void expectTaken(const Form &form, const char *fieldName, const QString &text,
                     const char *enable = nullptr);

    GridModel &grid(Module m) { return ws().grid(m); }

    static QStringList cellsOf(const GridModel &g) {
        QStringList out;
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.columns(); ++c)
                out << g.cell(r, c);
        return out;
    }

    template <class W = QWidget> static W *field(QDialog &d, const char *name) {
        W *w = d.findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Puts a field's tab page in front, as a click on its tab does.
    static void showPageOf(QDialog &d, QWidget *w) {
        for (QTabWidget *tabs : d.findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w))
                    tabs->setCurrentIndex(i);
    }
    // Clicks into the field, on its page, and types `text` over what it holds.
    static void typeInto(QDialog &d, QWidget *w, const QString &text) {
        showPageOf(d, w);
        typeOver(w, text);
    }
    static void tick(QDialog &d, const char *box) {
        auto *b = field<QCheckBox>(d, box);
        if (!b->isChecked())
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    static void fillIn(QDialog &d, std::initializer_list<std::pair<const char *, QString>> texts) {
        for (const auto &[name, text] : texts) {
            QWidget *w = field(d, name);
            if (auto *box = qobject_cast<QComboBox *>(w))
                box->setEditText(text);
            else
                typeInto(d, w, text);
        }
    }
};

// What a user fills in so that OK would write the record, for each dialog.
struct Form {
    int page;
    Module module;
    const char *addButton;
    std::function<void(QDialog &)> fillMandatory;
};

const Form fuel{Tmainfrm::FuelPageIndex, Module::Fuel, "addfuelbtn", [](QDialog &d) {
                    RecordDialogsTest::fillIn(d, {{"lastodometer", "1000"},
                                                  {"odometer", "1500"},
                                                  {"quantity", "40"},
                                                  {"totalprice", "60"},
                                                  {"unitprice", "1"}});
                }};
const Form trip{Tmainfrm::TripPageIndex, Module::Trips, "addtripbtn",
                [](QDialog &d) { RecordDialogsTest::fillIn(d, {{"tripname", "Coast"}}); }};
const Form driver{Tmainfrm::DriversPageIndex, Module::Drivers, "adddriverbtn",
                  [](QDialog &d) { RecordDialogsTest::fillIn(d, {{"drivername", "Ann"}}); }};
const Form payment{Tmainfrm::PaymentPageIndex, Module::Payments, "addpaymentbtn", [](QDialog &d) {
                       RecordDialogsTest::fillIn(
                           d, {{"pgroup", "Tax"}, {"pitem", "Road"}, {"pcost", "90"}});
                   }};
const Form task{Tmainfrm::MaintenancePageIndex, Module::Maintenance, "addmaintenancebtn",
                [](QDialog &d) {
                    RecordDialogsTest::fillIn(d, {{"odometer", "1000"},
                                                  {"tasktype", "Engine"},
                                                  {"taskname", "Oil"},
                                                  {"cost", "80"}});
                }};
const Form tire{Tmainfrm::TirePageIndex, Module::Tyres, "addtirebtn", [](QDialog &d) {
                    RecordDialogsTest::fillIn(d, {{"tmaker", "Acme"}, {"toperation", "Fit"}});
                }};
const Form event{Tmainfrm::EventPageIndex, Module::Events, "addeventbtn",
                 [](QDialog &d) { RecordDialogsTest::fillIn(d, {{"eventname", "Crash"}}); }};
const Form part{Tmainfrm::PartsPageIndex, Module::Parts, "addpartbtn", [](QDialog &d) {
                    RecordDialogsTest::fillIn(d, {{"partname", "Filter"}, {"totalprice", "5"}});
                }};

void RecordDialogsTest::expectTaken(const Form &form, const char *fieldName, const QString &text,
                                    const char *enable) {
    w->pagesWidget()->setCurrentIndex(form.page);
    withModalDialog<RecordDialog>(
        [&] {
            QTest::mouseClick(w->modulePage(form.module)->button(form.addButton), Qt::LeftButton);
        },
        [&](RecordDialog &d) {
            QApplication::setActiveWindow(&d);
            form.fillMandatory(d);
            if (enable)
                tick(d, enable);
            typeInto(d, field(d, fieldName), text);
            const qsizetype shown = prompts.texts().size();
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompts.texts().mid(shown), QStringList{});
            EXPECT_FALSE(d.isVisible());
            if (d.isVisible())
                QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
    EXPECT_TRUE(cellsOf(grid(form.module)).contains(text)) << text.toStdString();
}

struct Case {
    const Form *form;
    const char *dialog;
    const char *field;
    const char *caption; // as the label beside the field reads
    const char *wrong;
    double right; // a number, written as the formats in force write it; 0: a date
    const char *enable = nullptr; // the box that opens the field
};

const Case cases[] = {
    {&driver, "Driver Form", "pexpiration", "Passport Expiration", "15.13.2030", 0, "p"},
    {&trip, "Trip Form", "dateto", "Date To", "15.13.2030", 0},
    {&fuel, "Fuel Form", "fdate", "Fillup Date", "15.13.2030", 0},
    {&payment, "Payment Form", "pdate", "Date", "15.13.2030", 0},
    {&task, "Task Form", "tdate", "Date", "15.13.2030", 0},
    {&tire, "Tire Form", "tdatefrom", "Date (operation date or from)", "15.13.2030", 0, "tfrom"},
    {&task, "Task Form", "freqday", "Frequency Day", "3o", 30, "recurring"},
    {&task, "Task Form", "odometer", "Odometer", "x9", 1500},
    {&task, "Task Form", "cost", "Cost", "x9", 19.5},
    {&payment, "Payment Form", "podometer", "Odometer", "1O500", 10500},
    {&payment, "Payment Form", "pcost", "Cost", "1,2,3", 12.5},
    {&event, "Event Form", "eventodometer", "Odometer", "1l000", 1000},
    {&part, "Part Form", "quantity", "Quantity", "2x", 2.5},
    {&trip, "Trip Form", "cost", "Cost", "3O", 30.5},
    {&fuel, "Fuel Form", "quantity", "Quantity", "4o", 40.5},
    {&tire, "Tire Form", "todometerfrom", "Odometer (operation odometer or from)", "12,5OO", 12500},
};

// The formats of a user in Germany and those of the fixture (dotted dates,
// a decimal point): numbers and dates as each writes them are taken.
const char *const locales[] = {"fixture", "de_DE"};

TEST_F(RecordDialogsTest, AFieldThatDoesNotReadStopsOkAndIsNamedFocusedAndKept) {
    openGolf();
    for (const char *locale : locales) {
        SCOPED_TRACE(locale);
        if (QLatin1String(locale) != QLatin1String("fixture"))
            formatSettings() = FormatSettings::fromLocale(QLocale(QLatin1String(locale)));
        const FormatSettings &fs = formatSettings();
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.dialog, c.caption).toStdString());
            w->pagesWidget()->setCurrentIndex(c.form->page);
            const GridModel &g = grid(c.form->module);
            const QStringList before = cellsOf(g);
            // The wrong text, then OK at once: nothing happens but the message.
            withModalDialog<RecordDialog>(
                [&] { QTest::mouseClick(w->modulePage(c.form->module)->button(c.form->addButton),
                                        Qt::LeftButton); },
                [&](RecordDialog &d) {
                    QApplication::setActiveWindow(&d);
                    EXPECT_EQ(d.windowTitle(), c.dialog);
                    c.form->fillMandatory(d);
                    if (c.enable)
                        tick(d, c.enable);
                    QWidget *f = field(d, c.field);
                    typeInto(d, f, c.wrong);
                    if (!qobject_cast<QDateEdit *>(f))
                        showPageOf(d, d.okbtn); // the first page in front again
                    const qsizetype shown = prompts.texts().size();
                    QTest::mouseClick(d.okbtn, Qt::LeftButton);
                    QCoreApplication::processEvents(); // any box still due
                    EXPECT_TRUE(d.isVisible());
                    EXPECT_EQ(cellsOf(g), before);
                    const QStringList said = prompts.texts().mid(shown);
                    ASSERT_EQ(said.size(), 1) << said.join(u'|');
                    EXPECT_TRUE(said[0].startsWith(QStringLiteral("%1: \"%2\" is not a ")
                                                       .arg(c.caption, c.wrong)))
                        << said[0];
                    EXPECT_TRUE(f->hasFocus());
                    EXPECT_EQ(textOf(f)->text(), c.wrong);
                    QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
                });
            EXPECT_EQ(cellsOf(g), before);

            // A value the formats in force write is taken.
            const QString right = c.right != 0 ? fs.formatNumber(c.right)
                                               : fs.formatDate(QDate(2030, 1, 15));
            expectTaken(*c.form, c.field, right, c.enable);
        }
    }
}

// Two fields that do not read: both named in one message, the first one
// focused, on the page it stands on.
TEST_F(RecordDialogsTest, EveryFieldThatDoesNotReadIsNamedAndTheFirstFocused) {
    openGolf();
    w->pagesWidget()->setCurrentIndex(Tmainfrm::FuelPageIndex);
    const QStringList before = cellsOf(grid(Module::Fuel));
    withModalDialog<RecordDialog>(
        [&] { QTest::mouseClick(w->modulePage(Module::Fuel)->button("addfuelbtn"), Qt::LeftButton); },
        [&](RecordDialog &d) {
            QApplication::setActiveWindow(&d);
            fuel.fillMandatory(d);
            fillIn(d, {{"odometer", "4o"}, {"quantity", "4o"}});
            const qsizetype shown = prompts.texts().size();
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(prompts.texts().mid(shown),
                      QStringList{"Odometer: \"4o\" is not a number of the form 1234.5.\n"
                                  "Quantity: \"4o\" is not a number of the form 1234.5."});
            EXPECT_TRUE(field(d, "odometer")->hasFocus());
            QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
    EXPECT_EQ(cellsOf(grid(Module::Fuel)), before);

    // On a tab page behind: brought to the front with the focus.
    withModalDialog<RecordDialog>(
        [&] {
            QTest::mouseClick(w->modulePage(Module::Fuel)->button("addfuelbtn"), Qt::LeftButton);
        },
        [&](RecordDialog &d) {
            QApplication::setActiveWindow(&d);
            fuel.fillMandatory(d);
            fillIn(d, {{"quantity", "x9"}});
            auto *tabs = field<QTabWidget>(d, "tabs");
            tabs->setCurrentWidget(field(d, "detailspage"));
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(tabs->currentWidget(), field(d, "inputspage"));
            EXPECT_TRUE(field(d, "quantity")->hasFocus());
            QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
}

// What the forms keep as typed (taxes, net amounts, costs and workloads of
// a task, a tyre's tread and air) takes any text: OK writes it as it stands.
TEST_F(RecordDialogsTest, FreeTextIsTakenAsTyped) {
    openGolf();
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    const struct {
        const Form *form;
        const char *field;
        const char *typed;
    } freeTexts[] = {
        {&fuel, "tax", "19%"},      {&fuel, "net", "50,42 EUR"}, {&task, "workload", "1:30"},
        {&task, "tax", "19 %"},     {&tire, "ttread", "7 mm"},   {&tire, "tair", "2,4 bar"},
        {&tire, "tair", "2.3/2.5"}, {&part, "tax", "7%"},        {&payment, "net", "n/a"},
    };
    for (const auto &t : freeTexts) {
        SCOPED_TRACE(std::string(t.field) + " " + t.typed);
        expectTaken(*t.form, t.field, QString::fromUtf8(t.typed));
    }
}

// The trip's distance while the odometers are typed: nothing while one
// does not read, the difference once both do.
TEST_F(RecordDialogsTest, TheTripDistanceShowsNothingWhileAnOdometerDoesNotRead) {
    openGolf();
    w->pagesWidget()->setCurrentIndex(Tmainfrm::TripPageIndex);
    withModalDialog<Ttripfrm>(
        [&] { QTest::mouseClick(w->modulePage(Module::Trips)->button("addtripbtn"), Qt::LeftButton); },
        [&](Ttripfrm &d) {
            QApplication::setActiveWindow(&d);
            fillIn(d, {{"odometerfrom", "12000"}});
            typeInto(d, d.odometerto, "12,5OO");
            EXPECT_EQ(d.distance->text(), "");
            typeInto(d, d.odometerto, "12500");
            EXPECT_EQ(d.distance->text(), "500");
            QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
}

// The date pickers of the dialogs once a typed date is refused: the field
// shows what was typed (never a day the picker made of it), across OK, a
// tab switch and clicks elsewhere, with one message per refusal; nothing is
// written until it is mended or Esc brings the old date back.
struct PickerCase {
    const Form *form;
    const char *field;
    const char *caption;
    const char *typed; // a day its month lacks
    const char *enable = nullptr;
};

const PickerCase pickerCases[] = {
    {&fuel, "fdate", "Fillup Date", "31.02.2026"},
    {&payment, "pdate", "Date", "31.04.2026"},
    {&task, "tdate", "Date", "30.02.2026"},
    {&event, "eventdate", "Date", "31.06.2026"},
    {&part, "partdate", "Date", "29.02.2026", "partdatecheck"},
};

class RefusedDateTest : public RecordDialogsTest {
public:
    // Opens the case's dialog, fills it in, types the case's date and runs
    // `steps`; the dialog is cancelled after them if still open.
    void withRefusedDate(const PickerCase &c,
                         const std::function<void(RecordDialog &, QDateEdit &)> &steps) {
        w->pagesWidget()->setCurrentIndex(c.form->page);
        withModalDialog<RecordDialog>(
            [&] {
                QTest::mouseClick(w->modulePage(c.form->module)->button(c.form->addButton),
                                  Qt::LeftButton);
            },
            [&](RecordDialog &d) {
                QApplication::setActiveWindow(&d);
                c.form->fillMandatory(d);
                if (c.enable)
                    tick(d, c.enable);
                auto *picker = field<QDateEdit>(d, c.field);
                picker->setDate(QDate(2026, 1, 10));
                typeInto(d, picker, QLatin1String(c.typed));
                steps(d, *picker);
                if (d.isVisible())
                    QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
            });
    }
    // What the prompter said since `from`, once any box still due is out.
    QStringList saidSince(qsizetype from) {
        QCoreApplication::processEvents();
        return prompts.texts().mid(from);
    }
    static QString refusal(const char *caption, const char *typed) {
        return QStringLiteral("%1: \"%2\" is not a date of the form dd.mm.yyyy. Mend it, or press "
                              "Esc to keep 10.01.2026.")
            .arg(QLatin1String(caption), QLatin1String(typed));
    }
};

TEST_F(RefusedDateTest, ADayItsMonthLacksStaysAsTypedThroughOkAndOkAgain) {
    openGolf();
    for (const PickerCase &c : pickerCases) {
        SCOPED_TRACE(c.field);
        const GridModel &g = grid(c.form->module);
        const QStringList before = cellsOf(g);
        withRefusedDate(c, [&](RecordDialog &d, QDateEdit &picker) {
            for (int ok = 0; ok < 2; ++ok) {
                const qsizetype shown = prompts.texts().size();
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
                EXPECT_EQ(saidSince(shown), QStringList{refusal(c.caption, c.typed)});
                EXPECT_EQ(textOf(&picker)->text(), c.typed);
                EXPECT_TRUE(picker.hasFocus());
                EXPECT_EQ(picker.date(), QDate(2026, 1, 10));
                EXPECT_TRUE(d.isVisible());
            }
        });
        EXPECT_EQ(cellsOf(g), before);
    }
}

// A tab switch and back keeps the typed text, and OK writes nothing from
// it; Esc in the field brings the old date back, and OK writes that.
TEST_F(RefusedDateTest, ATabSwitchKeepsTheTypedDateAndOkWritesNothingUntilEsc) {
    openGolf();
    const PickerCase tabbed[] = {{&fuel, "fdate", "Fillup Date", "13.13.2026"},
                                 {&task, "tdate", "Date", "31.02.2026"}};
    for (const PickerCase &c : tabbed) {
        SCOPED_TRACE(c.field);
        const GridModel &g = grid(c.form->module);
        const QStringList before = cellsOf(g);
        withRefusedDate(c, [&](RecordDialog &d, QDateEdit &picker) {
            auto *tabs = field<QTabWidget>(d, "tabs");
            const int home = tabs->currentIndex();
            const auto clickTab = [tabs](int i) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                  tabs->tabBar()->tabRect(i).center());
            };
            const qsizetype shown = prompts.texts().size();
            clickTab(home == 0 ? 1 : 0);
            EXPECT_EQ(saidSince(shown).size(), 1); // the field was left
            clickTab(home);
            EXPECT_EQ(tabs->currentIndex(), home);
            EXPECT_EQ(textOf(&picker)->text(), c.typed);

            clickTab(home == 0 ? 1 : 0);
            const qsizetype atOk = prompts.texts().size();
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            EXPECT_EQ(saidSince(atOk).size(), 1);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(cellsOf(g), before);
            EXPECT_EQ(tabs->currentIndex(), home); // brought to the front
            EXPECT_TRUE(picker.hasFocus());
            EXPECT_EQ(textOf(&picker)->text(), c.typed);

            QTest::keyClick(&picker, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(textOf(&picker)->text(), "10.01.2026");
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(cellsOf(g).size(), before.size() + g.columns());
        EXPECT_TRUE(cellsOf(g).contains("10.01.2026"));
    }
}

// One message when the field is left; clicks into another field, or back
// into the date, bring no other, nor take the focus back; OK says it again.
TEST_F(RefusedDateTest, AfterARefusalClicksElsewhereBringNoSecondMessage) {
    openGolf();
    withRefusedDate(pickerCases[0], [&](RecordDialog &d, QDateEdit &picker) {
        const qsizetype shown = prompts.texts().size();
        QTest::keyClick(&picker, Qt::Key_Tab);
        EXPECT_EQ(saidSince(shown).size(), 1);
        EXPECT_TRUE(picker.hasFocus()); // back on the field to mend it
        QLineEdit *quantity = field<QLineEdit>(d, "quantity");
        for (QWidget *target :
             {static_cast<QWidget *>(quantity), static_cast<QWidget *>(textOf(&picker)),
              static_cast<QWidget *>(quantity)}) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
            EXPECT_EQ(saidSince(shown).size(), 1);
            EXPECT_EQ(textOf(&picker)->text(), "31.02.2026");
        }
        EXPECT_TRUE(quantity->hasFocus());
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
        EXPECT_EQ(saidSince(shown).size(), 2);
        EXPECT_TRUE(picker.hasFocus());

        // Mended in place (the day typed anew), it is written as typed.
        QTest::keyClick(&picker, Qt::Key_Home);
        QTest::keyClick(&picker, Qt::Key_Delete);
        QTest::keyClick(&picker, Qt::Key_Delete);
        QTest::keyClicks(&picker, QStringLiteral("28"));
        EXPECT_EQ(textOf(&picker)->text(), "28.02.2026");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
        EXPECT_EQ(saidSince(shown).size(), 2);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(cellsOf(grid(Module::Fuel)).contains("28.02.2026"));
}

// A paste is typing: a day its month lacks or a text that is no date stays
// in the field as pasted and is refused as a typed one is; one that reads
// is taken. Through each way a user pastes, under the formats of a user in
// Germany and in the United States.
enum class PasteWay { CtrlV, ShiftInsert, Menu };

// Pastes the clipboard into the field as a user does in `way`; for the menu,
// a right click opens it and a click picks Paste.
void paste(QDateEdit &picker, PasteWay way) {
    QLineEdit *edit = textOf(&picker);
    switch (way) {
    case PasteWay::CtrlV:
        QTest::keyClick(&picker, Qt::Key_V, Qt::ControlModifier);
        return;
    case PasteWay::ShiftInsert:
        QTest::keyClick(&picker, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    case PasteWay::Menu:
        break;
    }
    bool picked = false;
    QTimer pick; // until the menu is up
    pick.setInterval(0);
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick.stop();
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&Paste"))) {
                EXPECT_TRUE(a->isEnabled());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                picked = true;
            }
        if (menu->isVisible())
            menu->close();
    });
    pick.start();
    const QPoint at(edit->width() - 4, edit->height() / 2);
    QTest::mouseClick(edit, Qt::RightButton, {}, at);
    QContextMenuEvent opening(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &opening);
    EXPECT_TRUE(picked) << "no Paste in the field's menu";
    // A desktop gives the dialog its activation back once the menu is
    // gone; the offscreen platform leaves no window active.
    QApplication::setActiveWindow(picker.window());
}

TEST_F(RefusedDateTest, APastedDateIsTypingNeitherMendedNorDropped) {
    openGolf();
    struct Locale {
        const char *name;
        const char *lacking; // a day its month lacks, as the locale writes dates
    };
    const Locale locales[] = {{"de_DE", "31.02.2026"}, {"en_US", "2/31/2026"}};
    const PasteWay ways[] = {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::Menu};
    for (const Locale &l : locales) {
        formatSettings() = FormatSettings::fromLocale(QLocale(QLatin1String(l.name)));
        const QString right = formatSettings().formatDate(QDate(2026, 3, 15));
        for (const PasteWay way : ways) {
            SCOPED_TRACE(std::string(l.name) + " way " + std::to_string(int(way)));
            const GridModel &g = grid(Module::Fuel);
            const QStringList before = cellsOf(g);
            w->pagesWidget()->setCurrentIndex(fuel.page);
            withModalDialog<RecordDialog>(
                [&] {
                    QTest::mouseClick(w->modulePage(Module::Fuel)->button(fuel.addButton),
                                      Qt::LeftButton);
                },
                [&](RecordDialog &d) {
                    QApplication::setActiveWindow(&d);
                    fuel.fillMandatory(d);
                    auto *picker = field<QDateEdit>(d, "fdate");
                    picker->setDate(QDate(2026, 1, 10));
                    // Into the date as it stands, then over a refused one.
                    QTest::mouseClick(textOf(picker), Qt::LeftButton, {},
                                      QPoint(6, textOf(picker)->height() / 2));
                    for (const QString &pasted :
                         QStringList{QLatin1String(l.lacking), "13/13/2026", "abc"}) {
                        SCOPED_TRACE(pasted.toStdString());
                        QGuiApplication::clipboard()->setText(pasted);
                        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                        paste(*picker, way);
                        EXPECT_EQ(textOf(picker)->text(), pasted);
                        const qsizetype shown = prompts.texts().size();
                        QTest::mouseClick(d.okbtn, Qt::LeftButton);
                        const QStringList said = saidSince(shown);
                        ASSERT_EQ(said.size(), 1) << said.join(u'|');
                        EXPECT_TRUE(said[0].startsWith(
                            QStringLiteral("Fillup Date: \"%1\" is not a date").arg(pasted)))
                            << said[0];
                        EXPECT_TRUE(d.isVisible());
                        EXPECT_EQ(cellsOf(g), before);
                        EXPECT_EQ(textOf(picker)->text(), pasted);
                        EXPECT_TRUE(picker->hasFocus());
                    }
                    // A date that reads is taken as pasted.
                    QGuiApplication::clipboard()->setText(right);
                    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                    paste(*picker, way);
                    const qsizetype shown = prompts.texts().size();
                    QTest::mouseClick(d.okbtn, Qt::LeftButton);
                    EXPECT_EQ(saidSince(shown), QStringList{});
                    EXPECT_FALSE(d.isVisible());
                });
            EXPECT_EQ(cellsOf(g).size(), before.size() + g.columns());
            EXPECT_TRUE(cellsOf(g).contains(right));
        }
    }
}

// A click ends a refused date as a hand makes it, the button let go a while
// after it was pressed: the refusal's box waits for the release and never
// takes it. Cancel cancels without a word, a tick box toggles and then the
// date is refused once, OK refuses it once.
TEST_F(RefusedDateTest, TheClickThatEndsARefusedDateIsNotTakenByItsBox) {
    openGolf();
    const auto pressThenRelease = [this](QWidget *target) {
        const QPoint at(6, target->height() / 2);
        const qsizetype shown = prompts.texts().size();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        EXPECT_EQ(saidSince(shown), QStringList{}); // no box while the button is held
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        return saidSince(shown);
    };
    const QStringList before = cellsOf(grid(Module::Fuel));
    withRefusedDate(pickerCases[0], [&](RecordDialog &d, QDateEdit &) {
        EXPECT_EQ(pressThenRelease(d.cancelbtn), QStringList{});
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    });
    EXPECT_EQ(cellsOf(grid(Module::Fuel)), before);

    withRefusedDate(pickerCases[0], [&](RecordDialog &d, QDateEdit &picker) {
        auto *full = field<QCheckBox>(d, "fullfillup");
        const bool ticked = full->isChecked();
        EXPECT_EQ(pressThenRelease(full), QStringList{refusal("Fillup Date", "31.02.2026")});
        EXPECT_NE(full->isChecked(), ticked);
        EXPECT_TRUE(picker.hasFocus());
        EXPECT_EQ(textOf(&picker)->text(), "31.02.2026");
        EXPECT_EQ(pressThenRelease(d.okbtn), QStringList{refusal("Fillup Date", "31.02.2026")});
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(cellsOf(grid(Module::Fuel)), before);
}

// The driver dialog's reminder button works from the document expiries as
// OK takes them: with one that does not read it says so, as OK does, and
// leaves the reminder as it was; once Esc brings the date back it works.
TEST_F(RefusedDateTest, TheReminderButtonRefusesAnExpiryThatDoesNotRead) {
    openGolf();
    const PickerCase passport{&driver, "pexpiration", "Passport Expiration", "31.02.2031", "p"};
    withRefusedDate(passport, [&](RecordDialog &dialog, QDateEdit &picker) {
        auto &d = static_cast<Tdriverfrm &>(dialog);
        const QDate reminderBefore = d.documentExpiration.picker->date();
        const qsizetype shown = prompts.texts().size();
        QTest::keyClick(&picker, Qt::Key_Tab);
        EXPECT_EQ(saidSince(shown).size(), 1); // refused once
        QTest::mouseClick(d.setreminderbtn, Qt::LeftButton);
        EXPECT_EQ(saidSince(shown).mid(1),
                  QStringList{refusal("Passport Expiration", "31.02.2031")});
        EXPECT_FALSE(d.documentExpiration.box->isChecked());
        EXPECT_EQ(d.documentExpiration.picker->date(), reminderBefore);
        EXPECT_TRUE(picker.hasFocus());
        EXPECT_EQ(textOf(&picker)->text(), "31.02.2031");

        QTest::keyClick(&picker, Qt::Key_Escape);
        QTest::mouseClick(d.setreminderbtn, Qt::LeftButton);
        EXPECT_EQ(saidSince(shown).size(), 2);
        EXPECT_TRUE(d.documentExpiration.box->isChecked());
        EXPECT_EQ(d.documentExpiration.picker->date(), QDate(2026, 1, 10));
    });
}

} // namespace
