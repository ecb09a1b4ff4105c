// The "Flex-Report (beta)" tab driven as a user: the panel, the run, the
// report settings files and the chart's switches, picture and printout.
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>

#include "base/settingsini.h"
#include "base/textcodec.h"
#include "flexreport/flexsettingsfile.h"
#include "flexreport/ui/flexchart.h"
#include "flexreport/ui/flexcombobox.h"
#include "flexreport/ui/flexreportpage.h"
#include "formatswitch.h"
#include "pdftext.h"
#include "fuelwindowtest.h"
#include "reports/ui/reportspage.h"
#include "vehicle/paymentcolumns.h"

namespace {
class FlexReportTab : public RecordPageWindowTest {
protected:
    FlexReportPage *page = nullptr;

    void SetUp() override {
        RecordPageWindowTest::SetUp();
        page = w->findChild<FlexReportPage *>();
        ASSERT_NE(page, nullptr);
        w->pagesWidget()->setCurrentIndex(Tmainfrm::ReportsPageIndex);
        auto *charts = child<QTabWidget>("chartpages");
        charts->setCurrentWidget(child<QWidget>("flexpage"));
        ASSERT_EQ(charts->tabText(charts->currentIndex()), "Flex-Report (beta)");
        page->tabs->setCurrentIndex(0);
    }
    void payments(const std::vector<std::pair<QString, QString>> &rows) {
        GridModel &g = ws().grid(Module::Payments);
        for (const auto &[date, cost] : rows) {
            const int r = g.addRow();
            g.setCell(r, PaymentCol::Date, date);
            g.setCell(r, PaymentCol::Cost, cost);
        }
    }
    // Opens the box's list and clicks the item.
    static void pick(FlexComboBox *box, const QString &text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->showPopup();
        QAbstractItemView *view = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex index = view->model()->index(i, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        ASSERT_EQ(box->itemIndex(), i);
    }
    static void type(FlexComboBox *box, const QString &text) {
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
    }
    // On the button's mark: a stretched button takes clicks there and on its caption only.
    static void clickRadio(QAbstractButton *r) {
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
        ASSERT_TRUE(r->isChecked()) << r->objectName().toStdString();
    }
    QStringList rows(GridModel &g) {
        QStringList out;
        for (int r = 0; r < g.rows(); ++r)
            out.append(g.cell(r, 0) + u'|' + g.cell(r, 1));
        return out;
    }
    void run() { QTest::mouseClick(page->flexreportbtn, Qt::LeftButton); }

    // The report of "Cost" by `grouping` of "Date" with `statistic` over
    // `rows` (after clearing the payments), run, its chart in sight.
    void chartPayments(const std::vector<std::pair<QString, QString>> &rows, const QString &grouping,
                       int statistic) {
        ws().grid(Module::Payments).clearRows();
        payments(rows);
        page->tabs->setCurrentIndex(0);
        pick(page->replist, "Payment");
        pick(page->x0, "Cost");
        pick(page->y0, "Date");
        clickRadio(page->datetp);
        pick(page->groupinglist, grouping);
        clickRadio(page->chartlist->button(statistic));
        run();
        page->tabs->setCurrentIndex(3);
    }
    // The "3D" switch clicked into `on`.
    void set3D(bool on) {
        if (page->dchk->isChecked() != on)
            QTest::mouseClick(page->dchk, Qt::LeftButton);
        ASSERT_EQ(page->chart()->is3D(), on);
    }
    // The "Payment" report of "Cost" by "Date" over `rows`, run, its chart
    // in sight.
    void chartPaymentCosts(const std::vector<std::pair<QString, QString>> &rows) {
        payments(rows);
        pick(page->replist, "Payment");
        pick(page->x0, "Cost");
        pick(page->y0, "Date");
        run();
        page->tabs->setCurrentIndex(3);
    }

    // The "Payment" report: "Cost" >= 100 (or every cost), by month of
    // "Date", ascending, SUM.
    void fillPaymentPanel(bool atLeast100 = true) {
        pick(page->replist, "Payment");
        pick(page->x0, "Cost");
        if (atLeast100) {
            pick(page->xcrit, ">=");
            type(page->x1, "100");
        }
        pick(page->y0, "Date");
        clickRadio(page->datetp);
        clickRadio(page->yorder);
        clickRadio(page->ascorder);
        pick(page->groupinglist, "Month");
        clickRadio(page->chartlist->button(StatSum));
    }
};
} // namespace

TEST_F(FlexReportTab, RunsThePaymentReport) {
    payments({{"05.01.2023", "120"},
              {"20.01.2023", "80"},
              {"10.02.2023", "200"},
              {"15.02.2023", "150.5"},
              {"03.03.2023", "100"}});
    ws().grid(Module::Payments).setRowVisible(4, false); // hidden rows count too
    fillPaymentPanel();
    EXPECT_EQ(page->x1->itemIndex(), -1);
    EXPECT_EQ(page->x1->count(), 5); // the cost texts, "100" among them
    EXPECT_FALSE(page->x2->isVisible());
    pick(page->xcrit, "<=<");
    EXPECT_TRUE(page->x2->isVisible());
    pick(page->xcrit, ">=");
    EXPECT_FALSE(page->x2->isVisible());

    const bool changed = ws().changed();
    run();
    EXPECT_EQ(rows(page->NextGrid15()), QStringList({"03.03.2023|100", "05.01.2023|120",
                                                     "10.02.2023|200", "15.02.2023|150.5"}));
    EXPECT_EQ(rows(page->NextGrid16()), QStringList({"2023-3|100", "2023-1|120", "2023-2|350.5"}));
    EXPECT_EQ(page->chart()->labels(), QStringList({"2023-3", "2023-1", "2023-2"}));
    EXPECT_EQ(page->chart()->values(), std::vector<double>({100, 120, 350.5}));
    // Each bar in its own colour with its legend entry, its label and its mark.
    page->tabs->setCurrentIndex(3);
    FlexChartView *flat = page->chart()->view();
    ASSERT_EQ(flat->count(), 3);
    EXPECT_NE(flat->barColour(0), flat->barColour(1));
    EXPECT_NE(flat->barColour(1), flat->barColour(2));
    EXPECT_TRUE(flat->legendShown());
    EXPECT_EQ(flat->labelledBars(), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(flat->markedBars(), std::vector<int>({0, 1, 2}));
    EXPECT_NEAR(flat->barRect(2).height() / flat->barRect(0).height(), 3.505, 0.01);
    EXPECT_EQ(flat->barRect(0).bottom(), flat->barRect(2).bottom());
    page->tabs->setCurrentIndex(0);
    EXPECT_EQ(ws().changed(), changed);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    screenshot(w.get(), "flexreport-parameters");
    page->tabs->setCurrentIndex(3);
    screenshot(w.get(), "flexreport-chart");

    // A bad value ends the run with its error box; the cursor is back first.
    payments({{"01.04.2023", "5 km"}});
    run();
    EXPECT_EQ(prompts.texts().last(), "EConvertError: '5 km' is not a valid floating point value");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(page->NextGrid16().rows(), 3); // the previous run's groups stay
}

// A value that is no number ends the run at its group: the chart shows the
// groups finished before it, as the grouped grid does.
TEST_F(FlexReportTab, ARunFailingAtAGroupChartsTheGroupsBeforeIt) {
    payments({{"05.01.2023", "120"}, {"10.02.2023", "5 km"}, {"03.03.2023", "100"}});
    // The dates sort as texts: "03.03" and "05.01" before "10.02".
    fillPaymentPanel(false);
    run();
    EXPECT_EQ(prompts.texts().last(), "EConvertError: '5 km' is not a valid floating point value");
    EXPECT_EQ(rows(page->NextGrid16()), QStringList({"2023-3|100", "2023-1|120"}));
    EXPECT_EQ(page->chart()->labels(), QStringList({"2023-3", "2023-1"}));
    EXPECT_EQ(page->chart()->view()->count(), 2);
}

// A fuel-sized report, one group per row: it draws at once, in one colour
// without a legend, its labels and marks sampled so that none overlaps.
TEST_F(FlexReportTab, ManyGroupsDrawInOneColourWithoutALegend) {
    std::vector<std::pair<QString, QString>> rows;
    const QDate start(2020, 1, 1);
    for (int i = 0; i < 600; ++i)
        rows.emplace_back(start.addDays(i).toString("dd.MM.yyyy"), QString::number(40 + i % 37));
    payments(rows);
    pick(page->replist, "Payment");
    pick(page->x0, "Cost");
    pick(page->y0, "Date");
    pick(page->groupinglist, "None");
    run();
    page->tabs->setCurrentIndex(3);
    FlexChartView *flat = page->chart()->view();
    ASSERT_EQ(flat->count(), 600);
    EXPECT_FALSE(flat->legendShown());
    EXPECT_TRUE(flat->legendVisible()); // the switch stays as the user set it
    for (int i : {0, 1, 599})
        EXPECT_EQ(flat->barColour(i), FlexChartView::seriesColour());
    const QRectF plot = flat->plotArea();
    EXPECT_TRUE(plot.contains(flat->barRect(0)) && plot.contains(flat->barRect(599)));
    EXPECT_GT(plot.width(), flat->width() * 0.85); // the legend's room goes to the bars

    // The labels and marks drawn stand clear of each other, spread over the axis.
    const QFontMetricsF fm(flat->font());
    const std::vector<int> labelled = flat->labelledBars();
    ASSERT_GE(labelled.size(), 5u);
    EXPECT_LT(labelled.size(), 100u);
    const double slot = plot.width() / 600;
    for (size_t k = 1; k < labelled.size(); ++k)
        EXPECT_GE((labelled[k] - labelled[k - 1]) * slot, fm.horizontalAdvance("31.12.2021"));
    const std::vector<int> marked = flat->markedBars();
    ASSERT_GE(marked.size(), 5u);
    for (size_t k = 1; k < marked.size(); ++k)
        EXPECT_GE(flat->barRect(marked[k]).center().x() - flat->barRect(marked[k - 1]).center().x(),
                  fm.horizontalAdvance("76"));
    screenshot(w.get(), "flexreport-chart-600");

    // Back to a few groups: colours and legend again.
    ws().grid(Module::Payments).clearRows();
    payments({{"05.01.2023", "120"}, {"06.01.2023", "80"}});
    run();
    EXPECT_TRUE(flat->legendShown());
    EXPECT_NE(flat->barColour(0), flat->barColour(1));
}

// What the chart shows of its texts: which groups are labelled and
// marked, the marks' texts and the boxes the texts are drawn in.
struct ChartTexts {
    std::vector<int> labelled, marked;
    QStringList marks;
    std::vector<QRectF> labelRects, markRects;
};

ChartTexts textsOf(const FlexChartView &v) {
    return {v.labelledBars(), v.markedBars(), v.markTexts(), v.labelRects(), v.markRects()};
}

// Every text whole and readable: none overlapping another, the marks inside
// the plot area (and, with `clearOfBars`, off every bar face), the labels
// inside the chart.
void expectTextsClear(const FlexChartView &v, bool clearOfBars) {
    const ChartTexts t = textsOf(v);
    std::vector<QRectF> all = t.markRects;
    all.insert(all.end(), t.labelRects.begin(), t.labelRects.end());
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].intersects(all[j])) << "texts " << i << " and " << j << " overlap";
    for (size_t i = 0; i < t.markRects.size(); ++i) {
        EXPECT_TRUE(v.plotArea().contains(t.markRects[i])) << t.marks[i].toStdString();
        for (int bar = 0; clearOfBars && bar < v.count(); ++bar)
            for (const QPolygonF &face : v.barFaces(bar))
                EXPECT_FALSE(face.intersects(QPolygonF(t.markRects[i])))
                    << t.marks[i].toStdString() << " on bar " << bar;
    }
    for (const QRectF &r : t.labelRects)
        EXPECT_TRUE(QRectF(v.rect()).contains(r));
}

// In the picture, each of the boxes holds ink and no bar's colour.
void expectInkAlone(const QImage &picture, const std::vector<QRectF> &boxes) {
    for (const QRectF &box : boxes) {
        int ink = 0, coloured = 0;
        const QRect pixels = box.adjusted(0.5, 0.5, -0.5, -0.5).toAlignedRect() & picture.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                ink += c.value() < 120;
                coloured += c.hsvSaturation() > 60 && c.value() > 60;
            }
        EXPECT_GT(ink, 5) << "no text drawn at " << box.x() << "," << box.y();
        EXPECT_EQ(coloured, 0) << "a bar under the text at " << box.x() << "," << box.y();
    }
}

// Ticked "3D", the chart is the flat chart with depth: the same plot area,
// scale, labels and marks (each negative one with its minus, the long
// first one whole), every bar a box of three faces, and every text inside
// the plot, clear of the bars and of each other, on the screen as after a
// switch or a resize and back.
TEST_F(FlexReportTab, The3DViewIsTheFlatChartWithDepth) {
    const QStringList monthly = {"120.339", "-40.113", "75.5",   "-120.339", "200",  "-5.25",
                                 "45",      "-80",     "160.75", "-15",      "99.9", "-60.5"};
    std::vector<std::pair<QString, QString>> months;
    for (int m = 0; m < 12; ++m)
        months.emplace_back(QDate(2023, m + 1, 15).toString("dd.MM.yyyy"), monthly[m]);
    const struct {
        const char *name;
        std::vector<std::pair<QString, QString>> rows;
        const char *grouping;
        int statistic;
        bool decimalComma; // switched after the run
        QStringList marks; // sorted
    } cases[] = {
        {"12 months of mixed signs", months, "Month", StatSum, false,
         {"-120.339", "-15", "-40.113", "-5.25", "-60.5", "-80", "120.339", "160.75", "200", "45",
          "75.5", "99.9"}},
        {"4 years' averages, the first a long number",
         {{"10.01.2021", "40"}, {"11.01.2021", "40.25"}, {"12.01.2021", "40.25"},
          {"10.01.2022", "11.611"}, {"10.01.2023", "-40.113"}, {"10.01.2024", "174.5"}},
         "Year", StatAverage, true,
         {"-40,113", "11,611", "174,5", "40,1666666666667"}},
    };
    // A display's size, where the flat chart marks each of the 12 months.
    w->resize(1600, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(1600, 1000); }));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        set3D(false);
        chartPayments(c.rows, c.grouping, c.statistic);
        if (c.decimalComma)
            switchFormatsInTheDialog(*w, ",", ".", "dd/mm/yyyy");
        FlexChartView *v = page->chart()->view();
        const ChartTexts flat = textsOf(*v);
        QStringList sorted = flat.marks;
        sorted.sort();
        EXPECT_EQ(sorted, c.marks);
        const QRectF plot = v->plotArea();
        const QStringList scale = v->scaleLabels();
        expectTextsClear(*v, true);

        set3D(true);
        const ChartTexts deep = textsOf(*v);
        EXPECT_EQ(deep.marks, flat.marks);
        EXPECT_EQ(deep.labelled, flat.labelled);
        EXPECT_EQ(v->plotArea(), plot);
        EXPECT_EQ(v->scaleLabels(), scale);
        for (int i = 0; i < v->count(); ++i) {
            const std::vector<QPolygonF> faces = v->barFaces(i);
            ASSERT_EQ(faces.size(), 3u);
            EXPECT_GT(faces[2].boundingRect().width(), 5); // the side: depth to see
            EXPECT_TRUE(plot.contains(faces[1].boundingRect() | faces[2].boundingRect()));
        }
        expectTextsClear(*v, true);
        const QImage shown = page->chart()->picture();
        expectInkAlone(shown, deep.markRects);
        expectInkAlone(shown, deep.labelRects);
        screenshot(v, QStringLiteral("flexreport-3d-%1").arg(v->count()));

        // Drawn the same after a switch off and on, and a resize and back.
        set3D(false);
        set3D(true);
        const QSize size = w->size();
        for (const QSize &to : {QSize(900, 620), size}) {
            const QSize before = v->size();
            w->resize(to);
            ASSERT_TRUE(QTest::qWaitFor([&] { return v->size() != before; }));
        }
        EXPECT_EQ(textsOf(*v).markRects, deep.markRects);
        EXPECT_TRUE(page->chart()->picture() == shown);
    }
}

// 40 and 120 groups: the 3D view labels and marks the groups the flat chart
// does, none over another, the last label too, which the chart's edge pushes
// towards its neighbour.
TEST_F(FlexReportTab, The3DViewKeepsTheFlatChartsLabelsAndMarksWhenCrowded) {
    w->resize(1600, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(1600, 1000); }));
    for (int groups : {40, 120}) {
        SCOPED_TRACE(groups);
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < groups; ++i)
            rows.emplace_back(QDate(2024, 1, 1).addDays(i).toString("dd.MM.yyyy"),
                              QString::number((i % 7 - 2) * 37.25 + i % 5, 'f', 2));
        set3D(false);
        chartPayments(rows, "None", StatSum);
        FlexChartView *v = page->chart()->view();
        ASSERT_EQ(v->count(), groups);
        const ChartTexts flat = textsOf(*v);
        ASSERT_GE(flat.marked.size(), 5u);
        ASSERT_GE(flat.labelled.size(), 5u);
        expectTextsClear(*v, false);
        set3D(true);
        const ChartTexts deep = textsOf(*v);
        EXPECT_EQ(deep.labelled, flat.labelled);
        EXPECT_EQ(deep.marked, flat.marked);
        EXPECT_EQ(deep.marks, flat.marks);
        expectTextsClear(*v, false);
        expectInkAlone(page->chart()->picture(), deep.labelRects);
        screenshot(v, QStringLiteral("flexreport-3d-%1").arg(groups));
    }
}

// The 3D view's picture is what the screen shows, at its size; the printout
// draws it across the page as it draws the flat chart.
TEST_F(FlexReportTab, The3DViewsPictureAndPrintoutAreTheChartAsShown) {
    chartPaymentCosts({{"05.01.2023", "120"}, {"20.02.2023", "-80.25"}, {"10.03.2023", "200"}});
    set3D(true);
    FlexChartView *v = page->chart()->view();
    const QImage shown = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), v->size());
    EXPECT_TRUE(page->chart()->picture() == shown);
    prompts.answerFile(path("chart"));
    QTest::mouseClick(page->savechartbtn, Qt::LeftButton);
    const QImage saved = QImage::fromData(folder.read("chart.bmp"), "BMP");
    EXPECT_TRUE(saved.convertToFormat(QImage::Format_RGB32) == shown);

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("chart.pdf"));
    page->setPrinter(&printer);
    QTest::mouseClick(page->printbtn, Qt::LeftButton);
    const QImage printed(pdfPagePicture(path("chart.pdf"), 1, path("page"), 72));
    ASSERT_FALSE(printed.isNull());
    QRect inked;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            if (printed.pixelColor(x, y).value() < 250)
                inked |= QRect(x, y, 1, 1);
    EXPECT_GT(inked.width(), printed.width() * 0.8);
    EXPECT_GT(inked.height(), inked.width() * shown.height() / shown.width() * 0.8);
    EXPECT_TRUE(prompts.texts().filter("Error").isEmpty())
        << prompts.texts().join('\n').toStdString();
}
// Numbers written with a decimal comma, if any decimals, and no grouping;
// one at least with decimals.
bool withDecimalComma(const QStringList &texts) {
    static const QRegularExpression comma(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    return std::all_of(texts.begin(), texts.end(),
                       [](const QString &t) { return comma.match(t).hasMatch(); }) &&
           std::any_of(texts.begin(), texts.end(),
                       [](const QString &t) { return t.contains(u','); });
}

// The flat chart's scale and marks in the formats in force, painted anew
// when the user switches them with the chart in sight.
TEST_F(FlexReportTab, TheChartShowsItsNumbersInTheFormatsInForce) {
    chartPaymentCosts({{"05.01.2023", "0.25"}, {"20.02.2023", "1.5"}});
    FlexChartView *flat = page->chart()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(flat->scaleLabels().first(), "0.0");
    QStringList marks = flat->markTexts();
    marks.sort();
    EXPECT_EQ(marks, QStringList({"0.25", "1.5"}));

    struct Paints : QObject {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            seen += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    flat->installEventFilter(&paints);
    switchFormatsInTheDialog(*w, ",", ".", "dd/mm/yyyy");
    const int before = paints.seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.seen > before; }));
    flat->removeEventFilter(&paints);
    EXPECT_TRUE(withDecimalComma(flat->scaleLabels()))
        << flat->scaleLabels().join(u' ').toStdString();
    marks = flat->markTexts();
    marks.sort();
    EXPECT_EQ(marks, QStringList({"0,25", "1,5"}));
    screenshot(w.get(), "flexreport-chart-german");
}

TEST_F(FlexReportTab, SavesAndReopensTheSettings) {
    payments({{"05.01.2023", "120"}, {"20.01.2023", "80"}});
    fillPaymentPanel();
    QDir().mkpath(path("report"));
    ASSERT_TRUE(page->datetp->isChecked());
    // Save without a current file does nothing.
    QTest::mouseClick(page->saveflexbtn, Qt::LeftButton);
    prompts.answerFile(path("report/pay"));
    QTest::mouseClick(page->saveasflexbtn, Qt::LeftButton);
    EXPECT_EQ(prompts.dialogFolders().last(), path("report"));
    EXPECT_EQ(page->repname->text(), path("report/pay.flx"));
    const QByteArray saved = folder.read("report/pay.flx");
    EXPECT_EQ(flexPanelFromLines(textcodec::splitLines(textcodec::decode(saved))),
              page->panelState());

    // Save As onto the file asks once; No keeps the file and the name.
    page->repname->clear();
    prompts.answerFile(path("report/pay.flx")).answer(Prompter::No);
    QTest::mouseClick(page->saveasflexbtn, Qt::LeftButton);
    EXPECT_TRUE(page->repname->text().isEmpty());
    EXPECT_TRUE(prompts.scriptDone());

    // A change of kind forgets the file; reopening restores every box.
    pick(page->replist, "Fuel");
    EXPECT_EQ(page->x0->itemIndex(), -1);
    EXPECT_TRUE(page->xcrit->currentText().isEmpty());
    prompts.answerFile(path("report/pay.flx"));
    QTest::mouseClick(page->openflexbtn, Qt::LeftButton);
    EXPECT_EQ(page->repname->text(), path("report/pay.flx"));
    EXPECT_EQ(page->replist->currentText(), "Payment");
    EXPECT_EQ(page->x0->currentText(), "Cost");
    EXPECT_EQ(page->x1->currentText(), "100");
    EXPECT_EQ(page->x1->count(), 2);
    EXPECT_TRUE(page->datetp->isChecked());
    EXPECT_TRUE(page->ascorder->isChecked());
    EXPECT_EQ(page->groupinglist->itemIndex(), GroupMonth);

    // A damaged file changes nothing on screen.
    folder.write("report/bad.flx", textcodec::utf16LeLines({"Trip", "3"}));
    const FlexPanelState before = page->panelState();
    prompts.answerFile(path("report/bad.flx"));
    QTest::mouseClick(page->openflexbtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().last().startsWith("EReadError: Not a report settings file"));
    EXPECT_EQ(page->panelState(), before);
    EXPECT_EQ(page->repname->text(), path("report/pay.flx"));

    // A restore on another vehicle: columns by index, operand lists rebuilt,
    // a typed operand as typed, an index beyond the list keeps the text.
    ws().grid(Module::Payments).clearRows();
    payments({{"01.01.2024", "7"}});
    FlexPanelState other = before;
    other.y1 = {QStringLiteral("15.02.2023"), 5};
    writeFlexReportFile(path("report/other.flx"), other);
    prompts.answerFile(path("report/other.flx"));
    QTest::mouseClick(page->openflexbtn, Qt::LeftButton);
    EXPECT_EQ(page->x1->count(), 1);
    EXPECT_EQ(page->x1->currentText(), "100");
    EXPECT_EQ(page->y1->currentText(), "15.02.2023");
    EXPECT_EQ(page->y1->itemIndex(), -1);
}

// Saved under "dd.mm.yyyy" and ".", opened after a switch to "mm/dd/yyyy"
// and ",": the operands name the same day and amount (the day picked from
// the list, whose order the switch changes), and the same payment passes.
TEST_F(FlexReportTab, ASettingsFileNamesTheSameOperandsAfterASwitch) {
    payments({{"15.01.2025", "100"}, {"01.02.2025", "99.25"}, {"10.02.2025", "120"}});
    pick(page->replist, "Payment");
    pick(page->x0, "Cost");
    pick(page->xcrit, ">=");
    type(page->x1, "99.5");
    pick(page->y0, "Date");
    clickRadio(page->datetp);
    pick(page->ycrit, ">=");
    pick(page->y1, "01.02.2025");
    ASSERT_EQ(page->y1->itemIndex(), 0);
    pick(page->groupinglist, "None");
    clickRadio(page->chartlist->button(StatSum));
    run();
    ASSERT_EQ(rows(page->NextGrid15()), QStringList({"10.02.2025|120"}));
    QDir().mkpath(path("report"));
    prompts.answerFile(path("report/pay"));
    QTest::mouseClick(page->saveasflexbtn, Qt::LeftButton);

    switchFormatsInTheDialog(*w, ",", "/", "mm/dd/yyyy");
    prompts.answerFile(path("report/pay.flx"));
    QTest::mouseClick(page->openflexbtn, Qt::LeftButton);
    EXPECT_EQ(page->x1->currentText(), "99,5");
    EXPECT_EQ(page->y1->currentText(), "02/01/2025");
    run();
    EXPECT_EQ(rows(page->NextGrid15()), QStringList({"02/10/2025|120"}));
    EXPECT_EQ(prompts.texts().filter("Error"), QStringList());
}

TEST_F(FlexReportTab, SwitchesPictureAndPrintout) {
    payments({{"05.01.2023", "120"}});
    pick(page->replist, "Payment");
    pick(page->x0, "Cost");
    pick(page->y0, "Date");
    run();
    page->tabs->setCurrentIndex(3);
    EXPECT_EQ(page->labelchk->text(), "labels");
    EXPECT_TRUE(page->labelchk->isChecked());
    QTest::mouseClick(page->labelchk, Qt::LeftButton);
    EXPECT_FALSE(page->chart()->view()->marksVisible());
    EXPECT_FALSE(settingsIni().readBool(Key::FlexLabel));
    QTest::mouseClick(page->legendchk, Qt::LeftButton);
    EXPECT_FALSE(page->chart()->view()->legendVisible());
    EXPECT_FALSE(page->chart()->view()->legendShown());
    EXPECT_FALSE(settingsIni().readBool(Key::FlexLegend));
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    EXPECT_TRUE(settingsIni().readBool(Key::Flex3D));
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    EXPECT_FALSE(page->chart()->is3D());

    QDir().mkpath(path("pics"));
    prompts.answerFile(path("pics/chart.BMP"));
    QTest::mouseClick(page->savechartbtn, Qt::LeftButton);
    const QByteArray bmp = folder.read("pics/chart.BMP.bmp");
    ASSERT_TRUE(bmp.startsWith("BM"));
    const QImage img = QImage::fromData(bmp, "BMP");
    EXPECT_EQ(img.size(), page->chart()->view()->size());

    // A save into a folder that cannot be written keeps the old picture.
    {
        UnwritableFolder readOnly(path("pics"));
        ASSERT_TRUE(readOnly.ok());
        prompts.answerFile(path("pics/chart.BMP.bmp"));
        QTest::mouseClick(page->savechartbtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.texts().last().startsWith("EFCreateError: Cannot create file"))
            << prompts.texts().join('\n').toStdString();
    }
    EXPECT_EQ(folder.read("pics/chart.BMP.bmp"), bmp);

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("chart.pdf"));
    page->setPrinter(&printer);
    QTest::mouseClick(page->printbtn, Qt::LeftButton);
    EXPECT_TRUE(folder.read("chart.pdf").startsWith("%PDF"));
}
