// The record dialogs as a user fills them: a date that is no date or a
// number that is no number typed into a field, then OK at once. Nothing is
// written, the dialog stays open, the message names the field by its
// caption, the field has the focus and still holds what was typed. The same
// fields with a value the formats in force write are taken.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "fuelwindowtest.h"
#include "grid/gridmodel.h"
#include "modaldialog.h"
#include "modules/records/ui/recorddialog.h"
#include "modules/trips/ui/tripfrm.h"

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
    static QLineEdit *textOf(QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e;
        return w->findChild<QLineEdit *>();
    }
    // Clicks into the field, selects what it holds and types `text` over it.
    static void typeInto(QDialog &d, QWidget *w, const QString &text) {
        showPageOf(d, w);
        QTest::mouseClick(textOf(w), Qt::LeftButton, {}, QPoint(6, textOf(w)->height() / 2));
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (!qobject_cast<QDateEdit *>(w))
            QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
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

} // namespace
