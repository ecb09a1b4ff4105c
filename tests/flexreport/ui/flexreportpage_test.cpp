// The "Flex-Report (beta)" tab driven as a user: the panel, the run, the
// report settings files and the chart's switches, picture and printout.
#include <Q3DBars>
#include <Q3DScene>
#include <Q3DTheme>
#include <QAbstractItemView>
#include <QBar3DSeries>
#include <QBarDataProxy>
#include <QButtonGroup>
#include <QCategory3DAxis>
#include <QCheckBox>
#include <QCustom3DLabel>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QValue3DAxis>
#include <algorithm>
#include <functional>

#include "base/settingsini.h"
#include "base/textcodec.h"
#include "flexreport/flexsettingsfile.h"
#include "flexreport/ui/flexchart.h"
#include "flexreport/ui/flexcombobox.h"
#include "flexreport/ui/flexreportpage.h"
#include "formatswitch.h"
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

    // The 3D view as the user sees it on the screen once it is settled: the
    // graph makes its labels' textures over the frames after a change.
    QImage shown3D() {
        QImage last = frame3D();
        for (int i = 0; i < 10; ++i) {
            QImage next = frame3D();
            if (next == last)
                break;
            last = std::move(next);
        }
        return last;
    }
    // The 3D view on the screen, two frames asked for and drawn.
    QImage frame3D() {
        Q3DBars *bars = page->chart()->bars3D();
        QWidget *view = page->chart()->view3D();
        struct Frames : QObject {
            int drawn = 0;
            bool eventFilter(QObject *, QEvent *e) override {
                drawn += e->type() == QEvent::UpdateRequest;
                return false;
            }
        } frames;
        bars->installEventFilter(&frames);
        bars->requestUpdate();
        const bool drawn = QTest::qWaitFor([&] {
            if (frames.drawn == 1)
                bars->requestUpdate();
            return frames.drawn >= 2;
        });
        bars->removeEventFilter(&frames);
        EXPECT_TRUE(drawn);
        const QPoint at = view->mapToGlobal(QPoint(0, 0));
        return view->screen()
            ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Text is black on white; the bars are red, lit and shaded.
    static bool isText(QRgb p) {
        const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
        const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
        return hi < 110 && hi - lo < 30;
    }
    static bool isBar(QRgb p) {
        return qRed(p) > 110 && qRed(p) - std::max(qGreen(p), qBlue(p)) > 60;
    }
    // The report of "Cost" by year of "Date" with `statistic` over
    // `rows`, ticked "3D"; false where there is no OpenGL.
    bool chartPaymentYears(const std::vector<std::pair<QString, QString>> &rows, int statistic) {
        payments(rows);
        pick(page->replist, "Payment");
        pick(page->x0, "Cost");
        pick(page->y0, "Date");
        clickRadio(page->datetp);
        pick(page->groupinglist, "Year");
        clickRadio(page->chartlist->button(statistic));
        run();
        page->tabs->setCurrentIndex(3);
        QTest::mouseClick(page->dchk, Qt::LeftButton);
        return page->chart()->is3D() && QTest::qWaitForWindowExposed(page->chart()->bars3D());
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
    FlexChartView *flat = page->chart()->flat();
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

    // The 3D view's data: one row, a column per group.
    QBar3DSeries *s3 = page->chart()->series3D();
    EXPECT_EQ(s3->dataProxy()->rowCount(), 1);
    EXPECT_EQ(s3->dataProxy()->columnLabels(), QStringList({"2023-3", "2023-1", "2023-2"}));
    EXPECT_EQ(s3->dataProxy()->itemAt(0, 2)->value(), 350.5f);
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
    EXPECT_EQ(page->chart()->flat()->count(), 2);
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
    FlexChartView *flat = page->chart()->flat();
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

// Ticked "3D" (where OpenGL is at hand): the bars fill the chart's area with
// the labels under them and none cut off, the groups name the columns, and
// "labels" puts a mark on every bar. (That the labels face the viewer shows
// in the screenshot.)
TEST_F(FlexReportTab, The3DViewFillsItsAreaWithLabelsAndMarks) {
    chartPaymentCosts({{"05.01.2023", "120"}, {"20.02.2023", "80"}, {"10.03.2023", "200"}});
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    if (!page->chart()->is3D())
        GTEST_SKIP() << "no OpenGL here (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    QWidget *view = page->chart()->view3D();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->windowHandle() ? view->windowHandle()
                                                                  : w->windowHandle()));
    EXPECT_EQ(view->size(), page->chart()->size());
    Q3DBars *bars = page->chart()->bars3D();
    EXPECT_EQ(bars->columnAxis()->labels(),
              QStringList({"10.03.2023", "05.01.2023", "20.02.2023"}));
    ASSERT_EQ(page->chart()->marks3D().size(), 3u);
    EXPECT_EQ(page->chart()->marks3D()[0]->text(), "200");
    EXPECT_EQ(page->chart()->marks3D()[2]->text(), "80");
    // The labels and marks in the program's own font, not the theme's.
    EXPECT_EQ(page->chart()->font(), QApplication::font());
    EXPECT_EQ(bars->activeTheme()->font(), QApplication::font());
    EXPECT_EQ(page->chart()->marks3D()[0]->font(), QApplication::font());
    EXPECT_GT(bars->valueAxis()->max(), 200.0f); // room for the mark

    const QImage shot = shown3D();
    ASSERT_EQ(shot.size(), view->size());
    int barTop = shot.height(), barFoot = -1, lowestText = -1;
    bool textAtTheEdge = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (isBar(p)) {
                barTop = std::min(barTop, y);
                barFoot = std::max(barFoot, y);
            } else if (isText(p)) {
                lowestText = std::max(lowestText, y);
                textAtTheEdge |= x < 2 || y < 2 || x >= shot.width() - 2 || y >= shot.height() - 2;
            }
        }
    // The bars fill the height: the tallest reaches into the upper half.
    EXPECT_LT(barTop, shot.height() / 2);
    // The labels under the bars, down to the foot of the area (no room left
    // empty below) and whole inside it: no text cut at its edges.
    EXPECT_GT(lowestText, barFoot);
    // Measured in the program's font, which the labels are drawn in: less
    // than two of its lines left empty below them.
    EXPECT_LT(shot.height() - 1 - lowestText, 2 * QFontMetrics(page->chart()->font()).height())
        << "lowest text at " << lowestText << " of " << shot.height();
    EXPECT_FALSE(textAtTheEdge);
    if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/flexreport-3d-screen.png"));
        page->chart()->picture().save(dir + QStringLiteral("/flexreport-3d.png"));
    }
    // Three hundred groups: the labels and marks the width has room for.
    std::vector<std::pair<QString, QString>> many;
    for (int i = 0; i < 300; ++i)
        many.emplace_back(QDate(2020, 1, 1).addDays(i).toString("dd.MM.yyyy"),
                          QString::number(40 + i % 37));
    payments(many);
    page->tabs->setCurrentIndex(0);
    run();
    page->tabs->setCurrentIndex(3);
    const QStringList labels = bars->columnAxis()->labels();
    ASSERT_EQ(labels.size(), 303);
    const auto named =
        std::count_if(labels.begin(), labels.end(), [](const QString &l) { return !l.isEmpty(); });
    EXPECT_GE(named, 5);
    EXPECT_LT(named, 100);
    EXPECT_GE(page->chart()->marks3D().size(), 5u);
    EXPECT_LT(page->chart()->marks3D().size(), 100u);
    if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty())
        page->chart()->picture().save(dir + QStringLiteral("/flexreport-3d-303.png"));
    QTest::mouseClick(page->labelchk, Qt::LeftButton);
    EXPECT_TRUE(page->chart()->marks3D().empty());
}

// A picked bar is labelled with its value as its mark writes it: from the
// value the report computed, not from the float the 3D series keeps.
TEST_F(FlexReportTab, The3DViewLabelsAPickedBarAsItsMark) {
    // The sums by day: 1.749 is no float.
    chartPaymentCosts({{"04.03.2024", "1.749"}, {"05.03.2024", "40"}, {"06.03.2024", "40.5"}});
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    if (!page->chart()->is3D())
        GTEST_SKIP() << "no OpenGL here (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    QBar3DSeries *series = page->chart()->series3D();
    const auto pickedLabel = [&](const QString &column) {
        const qsizetype i = series->dataProxy()->columnLabels().indexOf(column);
        EXPECT_GE(i, 0) << column.toStdString();
        series->setSelectedBar(QPoint(0, int(i)));
        return series->itemLabel();
    };
    QStringList marks;
    for (const QCustom3DLabel *m : page->chart()->marks3D())
        marks << m->text();
    EXPECT_TRUE(marks.contains("1.749")) << marks.join(u' ').toStdString();
    EXPECT_EQ(pickedLabel("04.03.2024"), "04.03.2024: 1.749");
    EXPECT_EQ(pickedLabel("06.03.2024"), "06.03.2024: 40.5");

    // Their average by year.
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    page->tabs->setCurrentIndex(0);
    ASSERT_TRUE(chartPaymentYears({}, StatAverage));
    ASSERT_EQ(page->chart()->marks3D().size(), 1u);
    EXPECT_EQ(page->chart()->marks3D()[0]->text(), "27.4163333333333");
    EXPECT_EQ(pickedLabel("2024"), "2024: 27.4163333333333");
}

// Saving the chart as a picture, or printing it, leaves the 3D view as it
// was on the screen: its scale, bars and marks where they stood.
TEST_F(FlexReportTab, The3DViewStaysWholeAfterItsPictureIsSavedOrPrinted) {
    chartPaymentCosts({{"05.01.2023", "120"}, {"20.02.2023", "80"}, {"10.03.2023", "200"}});
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    if (!page->chart()->is3D())
        GTEST_SKIP() << "no OpenGL here (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->chart()->bars3D()));
    const QImage before = shown3D();
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("chart.pdf"));
    page->setPrinter(&printer);
    const std::pair<const char *, std::function<void()>> outputs[] = {
        {"save",
         [&] {
             prompts.answerFile(path("chart"));
             QTest::mouseClick(page->savechartbtn, Qt::LeftButton);
             EXPECT_TRUE(folder.exists("chart.bmp"));
         }},
        {"print", [&] { QTest::mouseClick(page->printbtn, Qt::LeftButton); }},
    };
    for (const auto &[name, output] : outputs) {
        SCOPED_TRACE(name);
        output();
        const QImage after = shown3D();
        EXPECT_TRUE(after == before) << "the view changed on the screen";
        if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR");
            !dir.isEmpty() && after != before)
            after.save(dir + QStringLiteral("/flexreport-3d-after-%1.png").arg(name));
    }
    EXPECT_TRUE(prompts.texts().filter("Error").isEmpty())
        << prompts.texts().join('\n').toStdString();
}

// Bars under zero, alone or beside one above it, keep their marks, clear of
// the bars and of their column labels, and the view keeps every bar, mark
// and scale label whole.
TEST_F(FlexReportTab, The3DViewMarksBarsUnderZero) {
    // Each case adds its payments to those of the cases before.
    const struct {
        const char *name;
        std::vector<std::pair<QString, QString>> added;
        QStringList marks; // sorted
    } cases[] = {
        {"one bar, under zero", {{"03.02.2023", "-300.25"}}, {"-300.25"}},
        {"two bars, both under zero", {{"10.05.2024", "-1000"}}, {"-1000", "-300.25"}},
        {"one bar under zero, one above", {{"11.05.2024", "2250.75"}}, {"-300.25", "1250.75"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        if (i == 0) {
            if (!chartPaymentYears(c.added, StatSum))
                GTEST_SKIP() << "no OpenGL here (run under Xvfb with QT_QPA_PLATFORM=xcb)";
        } else {
            payments(c.added);
            page->tabs->setCurrentIndex(0);
            run();
            page->tabs->setCurrentIndex(3);
            QTest::mouseClick(page->labelchk, Qt::LeftButton);
        }
        QStringList marks;
        for (const QCustom3DLabel *m : page->chart()->marks3D())
            marks << m->text();
        marks.sort();
        ASSERT_EQ(marks, c.marks);
        const QImage with = shown3D();
        QTest::mouseClick(page->labelchk, Qt::LeftButton);
        ASSERT_TRUE(page->chart()->marks3D().empty());
        const QImage without = shown3D();
        ASSERT_EQ(with.size(), without.size());
        if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty())
            with.save(dir + QStringLiteral("/flexreport-3d-below-zero-%1.png").arg(i + 1));
        // Where the marks are drawn, columns of the picture that differ: one
        // run of them per mark, each with its grey ink on the screen (the
        // marks' small type is drawn lighter than the labels').
        const auto isInk = [](QRgb p) {
            const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
            return hi < 200 && hi - lo < 30;
        };
        std::vector<int> runs; // ink pixels per run of differing columns
        bool inRun = false;
        for (int x = 0; x < with.width(); ++x) {
            int text = 0, differ = 0;
            for (int y = 0; y < with.height(); ++y)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ++differ;
                    text += isInk(with.pixel(x, y));
                }
            if (differ > 0 && !inRun)
                runs.push_back(0);
            if (differ > 0)
                runs.back() += text;
            inRun = differ > 0;
        }
        EXPECT_EQ(runs.size(), size_t(c.marks.size()));
        for (int text : runs)
            EXPECT_GT(text, 10);
        // Nothing cut at the edges of the view: no text, no bar.
        bool atTheEdge = false;
        int barsLeft = with.width();
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (x < 2 || y < 2 || x >= with.width() - 2 || y >= with.height() - 2)
                    atTheEdge |= isText(with.pixel(x, y)) || isBar(with.pixel(x, y));
                if (isBar(with.pixel(x, y)))
                    barsLeft = std::min(barsLeft, x);
            }
        EXPECT_FALSE(atTheEdge);
        // Every scale label in sight, none wholly past an edge either: left
        // of the bars, where the view differs with the graph's labels drawn
        // white, one run of rows per label.
        Q3DTheme *theme = page->chart()->bars3D()->activeTheme();
        theme->setLabelTextColor(Qt::white);
        const QImage unlabelled = shown3D();
        theme->setLabelTextColor(Qt::black);
        qsizetype labels = 0;
        bool inLabel = false;
        for (int y = 0; y < with.height(); ++y) {
            bool differ = false;
            for (int x = 0; x < barsLeft; ++x)
                differ |= without.pixel(x, y) != unlabelled.pixel(x, y);
            labels += differ && !inLabel;
            inLabel = differ;
        }
        EXPECT_EQ(labels, page->chart()->bars3D()->valueAxis()->labels().size())
            << page->chart()->bars3D()->valueAxis()->labels().join(u' ').toStdString();
    }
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
    FlexChartView *flat = page->chart()->flat();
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

// The 3D view's value axis, marks and the label of a picked bar in the
// formats in force, written anew when the user switches them.
TEST_F(FlexReportTab, The3DViewShowsItsNumbersInTheFormatsInForce) {
    chartPaymentCosts({{"05.01.2023", "0.25"}, {"20.02.2023", "1.5"}});
    QTest::mouseClick(page->dchk, Qt::LeftButton);
    if (!page->chart()->is3D())
        GTEST_SKIP() << "no OpenGL here (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    Q3DBars *bars = page->chart()->bars3D();
    QBar3DSeries *series = page->chart()->series3D();
    const QStringList columns = series->dataProxy()->columnLabels();
    const int big = int(columns.indexOf("20.02.2023"));
    ASSERT_GE(big, 0);
    const auto shown = [&] {
        QStringList texts;
        for (const QCustom3DLabel *m : page->chart()->marks3D())
            texts << m->text();
        texts.sort();
        return texts;
    };
    EXPECT_EQ(bars->valueAxis()->labels().first(), "0.0");
    EXPECT_EQ(shown(), QStringList({"0.25", "1.5"}));
    series->setSelectedBar(QPoint(0, big));
    EXPECT_EQ(series->itemLabel(), "20.02.2023: 1.5");

    switchFormatsInTheDialog(*w, ",", ".", "dd/mm/yyyy");
    EXPECT_TRUE(QTest::qWaitFor([&] { return withDecimalComma(bars->valueAxis()->labels()); }))
        << bars->valueAxis()->labels().join(u' ').toStdString();
    EXPECT_EQ(shown(), QStringList({"0,25", "1,5"}));
    series->setSelectedBar(QPoint(0, big));
    EXPECT_EQ(series->itemLabel(), "20.02.2023: 1,5");
    if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty())
        page->chart()->picture().save(dir + QStringLiteral("/flexreport-3d-german.png"));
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
    EXPECT_FALSE(page->chart()->flat()->marksVisible());
    EXPECT_FALSE(settingsIni().readBool(Key::FlexLabel));
    QTest::mouseClick(page->legendchk, Qt::LeftButton);
    EXPECT_FALSE(page->chart()->flat()->legendVisible());
    EXPECT_FALSE(page->chart()->flat()->legendShown());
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
    EXPECT_EQ(img.size(), page->chart()->flat()->size());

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
