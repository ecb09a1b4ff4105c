// The grid view driven as a user drives it: header clicks sort, a click
// toggles a check box, a double click edits a cell, the footer and the cell
// colours follow the model.
#include "base/applogs.h"
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "gridheaders.h"
#include "testsupport.h"
#include "visualorder.h"

#include <QApplication>
#include <QStyledItemDelegate>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum Col { Name, Qty, Full, Fuel, Note };

QVector<GridColumn> columns() {
    QVector<GridColumn> cols(5);
    cols[Name].header = "Name";
    cols[Name].editable = true;
    cols[Name].alignment = Qt::AlignLeft | Qt::AlignVCenter;
    cols[Qty].header = "Quantity";
    cols[Qty].kind = ColumnKind::Number;
    cols[Qty].footer = FooterKind::Sum;
    cols[Qty].footerCaption = "Sum=";
    cols[Full].header = "Full";
    cols[Full].kind = ColumnKind::CheckBox;
    cols[Full].editable = true;
    cols[Fuel].header = "Fuel";
    cols[Fuel].kind = ColumnKind::PickList;
    cols[Fuel].editable = true;
    cols[Fuel].pickItems = {"Diesel", "Petrol", "LPG"};
    cols[Note].header = "Note";
    return cols;
}

struct Fixture : ::testing::Test {
    GridModel model{columns()};
    std::unique_ptr<GridView> view;

    void SetUp() override {
        const char *rows[][5] = {{"b", "30", "False", "Diesel", "x"},
                                 {"a", "5", "True", "LPG", "y"},
                                 {"c", "12", "False", "Petrol", "z"}};
        for (const auto &r : rows) {
            const int row = model.addRow();
            for (int c = 0; c < 5; ++c)
                model.setCell(row, c, r[c]);
        }
        view = std::make_unique<GridView>(&model);
        view->resize(700, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QPoint cellCenter(int row, int col) const { return view->cellRect(row, col).center(); }
    QWidget *viewport() const { return view->table()->viewport(); }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < model.rows(); ++r)
            out << model.cell(r, Name);
        return out;
    }
    void clickHeader(int col) {
        QHeaderView *h = view->table()->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    }
};

} // namespace

TEST_F(Fixture, HeaderClicksSortByTheColumnsKind) {
    clickHeader(Qty); // numeric: 5 < 12 < 30
    EXPECT_EQ(names(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(model.sortedColumn(), int(Qty));
    clickHeader(Qty); // the sorted column reverses
    EXPECT_EQ(names(), (QStringList{"b", "c", "a"}));
    EXPECT_FALSE(model.column(Qty).ascending);
    clickHeader(Name); // another column sorts in its own direction
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(view->table()->horizontalHeader()->sortIndicatorSection(), int(Name));
}

TEST_F(Fixture, ClickTogglesACheckBoxAndMarksTheGridChanged) {
    QSignalSpy changed(&model, &GridModel::changed);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(0, Full));
    EXPECT_TRUE(model.checked(0, Full));
    EXPECT_EQ(model.cell(0, Full), "True");
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(1, Full));
    EXPECT_FALSE(model.checked(1, Full));
    // A column that does not allow editing does not toggle.
    model.column(Full).editable = false;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(2, Full));
    EXPECT_FALSE(model.checked(2, Full));
}

TEST_F(Fixture, DoubleClickEditsAnEditableCell) {
    QSignalSpy doubles(view.get(), &GridView::cellDoubleClicked);
    QSignalSpy ended(view.get(), &GridView::editEnded);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(1, Name));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCenter(1, Name));
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "renamed");
    QTest::keyClick(edit, Qt::Key_Return); // the view commits on its next turn
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.cell(1, Name) == "renamed"; }));
    // The end of the edit is reported once, after the value reached the model.
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0], (QList<QVariant>{1, int(Name)}));
    ASSERT_GE(doubles.count(), 1);
    EXPECT_EQ(doubles.last().at(0).toInt(), 1);

    // A column without editing only reports the double click.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(2, Note));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCenter(2, Note));
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    EXPECT_EQ(doubles.last().at(0).toInt(), 2);
    EXPECT_EQ(doubles.last().at(1).toInt(), int(Note));
    EXPECT_EQ(model.cell(2, Note), "z");
    EXPECT_EQ(ended.count(), 1);

    // Escape ends an edit as well, keeping the old text.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(0, Name));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCenter(0, Name));
    edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "dropped");
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }));
    EXPECT_EQ(ended[1], (QList<QVariant>{0, int(Name)}));
    EXPECT_EQ(model.cell(0, Name), "b");
}

TEST_F(Fixture, PickListCellOffersItsItems) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(0, Fuel));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCenter(0, Fuel));
    QComboBox *combo = view->table()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Diesel");
    QSignalSpy ended(view.get(), &GridView::editEnded);
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.cell(0, Fuel) == "LPG"; }));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0], (QList<QVariant>{0, int(Fuel)}));
}

TEST_F(Fixture, FooterFollowsTheModel) {
    EXPECT_TRUE(view->footerVisible());
    EXPECT_EQ(view->footerDisplayText(Qty), "Sum=47");
    EXPECT_EQ(view->footerDisplayText(Name), "");
    // The footer cell stands under its column.
    const QRect footer = view->footerCellRect(Qty);
    const QRect cell = view->cellRect(0, Qty).translated(viewport()->mapTo(view.get(), QPoint()));
    EXPECT_EQ(footer.left(), cell.left());
    EXPECT_EQ(footer.width(), view->table()->horizontalHeader()->sectionSize(Qty));
    model.setCell(2, Qty, "100");
    EXPECT_EQ(view->footerDisplayText(Qty), "Sum=135");
}

TEST_F(Fixture, FormatterColoursCells) {
    view->setCellFormatter([this](int row, int, CellFormat &f) {
        if (model.number(row, Qty) > 20)
            f.background = QColor(255, 0, 0);
        if (model.cell(row, Name) == "c")
            throw std::runtime_error("unreadable row"); // keeps the grid's colours
    });
    view->table()->clearSelection();
    view->table()->setCurrentIndex({});
    const QImage image = viewport()->grab().toImage();
    const QRect red = view->cellRect(0, Note);
    EXPECT_EQ(image.pixelColor(red.left() + 2, red.center().y()), QColor(255, 0, 0));
    const QRect plain = view->cellRect(1, Note);
    EXPECT_NE(image.pixelColor(plain.left() + 2, plain.center().y()), QColor(255, 0, 0));
    EXPECT_FALSE(view->cellFormat(2, Note).background.isValid());
}

TEST_F(Fixture, AFormatterErrorIsLoggedOnceAndShowsNoBox) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    appLogs().startRun();
    resetPaintTimeErrors();
    view->setObjectName("NextGrid1");
    view->setCellFormatter([](int, int, CellFormat &f) {
        f.background = QColor(255, 0, 0);
        throw EConvertError("'x' is not a valid floating point value");
    });
    for (int repaint = 0; repaint < 3; ++repaint)
        viewport()->grab();
    EXPECT_TRUE(prompts.shown().empty());
    ASSERT_EQ(appLogs().errorlog().size(), 1);
    EXPECT_TRUE(
        appLogs().errorlog()[0].endsWith("EConvertError: 'x' is not a valid floating point value"));
    EXPECT_EQ(readLogLines(folder.file("error.log")), appLogs().errorlog());
    EXPECT_FALSE(view->cellFormat(0, Note).background.isValid()); // the grid's own colours
}

TEST_F(Fixture, LayoutComesFromTheModelAndGoesBack) {
    model.column(Note).visible = false;
    model.column(Name).width = 150;
    model.setColumnPosition(Fuel, 0);
    QHeaderView *h = view->table()->horizontalHeader();
    EXPECT_TRUE(h->isSectionHidden(Note));
    EXPECT_EQ(h->sectionSize(Name), 150);
    EXPECT_EQ(h->visualIndex(Fuel), 0);
    // The user's changes land in the model, ready for the layout file.
    h->resizeSection(Qty, 111);
    EXPECT_EQ(model.column(Qty).width, 111);
    h->moveSection(h->visualIndex(Name), 4);
    EXPECT_EQ(model.column(Name).position, 4);
    EXPECT_EQ(model.columnAtPosition(4), int(Name));
}

TEST_F(Fixture, NoHeaderIsCutOffWhateverWidthItWasGiven) {
    // Widths too narrow for the text and its sort mark, as a column table or
    // a stored layout may give them; a column shown again; a longer header
    // (another language).
    model.column(Qty).width = 12;
    model.column(Note).visible = false;
    model.columnsChanged();
    EXPECT_EQ(cutOffHeaders(*view), QStringList());
    model.column(Note).visible = true;
    model.column(Note).width = 5;
    model.column(Name).header = "Name as another language says it";
    model.columnsChanged();
    EXPECT_EQ(cutOffHeaders(*view), QStringList());
    clickHeader(Note); // sorted: the mark shows beside the text
    EXPECT_EQ(model.sortedColumn(), int(Note));
    EXPECT_EQ(cutOffHeaders(*view), QStringList());
    // A width that is wide enough stays as given.
    model.column(Full).width = 150;
    model.columnsChanged();
    EXPECT_EQ(view->table()->horizontalHeader()->sectionSize(Full), 150);
}

TEST_F(Fixture, HiddenRowsAreNotShownButStayInTheModel) {
    model.setRowVisible(1, false);
    EXPECT_TRUE(view->table()->isRowHidden(1));
    clickHeader(Name); // sorting keeps the hidden row hidden: "a" moves to row 0
    EXPECT_EQ(model.cell(0, Name), "a");
    EXPECT_TRUE(view->table()->isRowHidden(0));
    EXPECT_FALSE(view->table()->isRowHidden(1));
    EXPECT_EQ(view->footerDisplayText(Qty), "Sum=47"); // hidden rows still count
}

TEST_F(Fixture, ClicksReportTheCell) {
    QSignalSpy clicks(view.get(), &GridView::cellClicked);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCenter(2, Note));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0].at(0).toInt(), 2);
    EXPECT_EQ(clicks[0].at(1).toInt(), int(Note));
    EXPECT_EQ(view->currentRow(), 2);
}

TEST(GridViewEmpty, ShowsTheEmptyText) {
    GridModel model(columns());
    GridView view(&model);
    view.setEmptyText("There are no items to show in this View.");
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.emptyText(), "There are no items to show in this View.");
    EXPECT_EQ(view.footerDisplayText(Qty), "Sum=0");
}

// Under every locale a grid shows a date with its time, and a number, in the
// order they are written, as the grid lays them out: the direction marks of
// an Arabic date ("13\u200f/12\u200f/2026") do not turn its numbers around
// ("132026/12/"), and no field letter of the locale shows (zh_TW's "B").
TEST(GridViewLocale, DatesTimesAndNumbersReadInTheirOrderUnderEveryLocale) {
    const FormatSettings before = formatSettings();
    QVector<GridColumn> cols(2);
    cols[0].kind = ColumnKind::Date;
    cols[0].width = 400;
    cols[1].kind = ColumnKind::Number;
    cols[1].footer = FooterKind::Sum;
    GridModel model(cols);
    model.addRow();
    GridView view(&model);
    view.resize(700, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTableView *table = view.table();
    auto *delegate = qobject_cast<QStyledItemDelegate *>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The text the cell shows, as its delegate gives it to the style.
    auto shown = [&](int col) {
        return delegate->displayText(model.index(0, col).data(Qt::DisplayRole), table->locale());
    };
    const QDateTime when(QDate(2026, 12, 13), QTime(13, 5, 7));
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        SCOPED_TRACE(locale.name().toStdString());
        formatSettings() = FormatSettings::fromLocale(locale);
        const FormatSettings &f = formatSettings();
        model.setCell(0, 0, f.formatDateTime(when));
        model.setCell(0, 1, f.formatNumber(-1234.5));
        for (const QString &text : {shown(0), shown(1)})
            EXPECT_EQ(shownOrder(text, table->layoutDirection(), table->font()), writtenOrder(text))
                << text.toStdString();
        const QString footer = view.footerDisplayText(1);
        EXPECT_EQ(shownOrder(footer, view.layoutDirection(), view.font()), writtenOrder(footer));
    }
    // The two the issue names, as the user reads them.
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("ar_EG")));
    model.setCell(0, 0, formatSettings().formatDateTime(when));
    // Laid out as it is stored, the marks turn it around: what the check
    // above guards against.
    EXPECT_NE(shownOrder(model.cell(0, 0), table->layoutDirection(), table->font()),
              writtenOrder(model.cell(0, 0)));
    EXPECT_EQ(shownOrder(shown(0), table->layoutDirection(), table->font()), "13/12/20261:05:07");
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("zh_TW")));
    model.setCell(0, 0, formatSettings().formatDateTime(when));
    EXPECT_EQ(shown(0), QStringLiteral("2026/12/13 \u4e0b\u53481:05:07"));
    formatSettings() = before;
}
