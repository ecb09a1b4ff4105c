/*
 * Tests for grid export: `GridExportSource` turns a grid's rows into field names and strings, and
 * `exportText`, `writeExport` and `exportToFile` write them as plain text, CSV, tab-separated,
 * HTML, workbook, RTF, Word, DIF or SYLK. Most checks read a file back with an outside reader
 * rather than inspecting bytes: Python's csv, html.parser and openpyxl, or unrtf, run through
 * `QProcess`, print what they find as JSON. DIF and SYLK are compared byte for byte with fixture
 * files. Other tests pin the creation time with `fixedClock` so the "Created:" line is stable,
 * check that a failed write leaves any older file as it was, and check that the numeric locale
 * never changes a file's bytes.
 */
#include "reports/gridexport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "testsupport.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"

namespace {

// Under the dotted date formats the tests install, this shows as "05.03.2024 09:07:01" in every
// "Created:" line.
const QDateTime createdAt(QDate(2024, 3, 5), QTime(9, 7, 1));

ExportOptions fixedClock() {
    ExportOptions o;
    o.created = createdAt;
    return o;
}

// Writes into an in-memory buffer, which must be opened for writing before `writeExport` gets it.
// The creation time is always the fixed one.
QByteArray exported(ExportSource &src, ExportFormat f) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    writeExport(src, f, b, fixedClock());
    return bytes;
}

// Walks the source the way a writer does: `exportInfo` gives the row and field counts, then
// `fieldName` per field and `exportData` per row. Entry 0 of the result is the names, so data row
// r lands at r + 1.
QList<QStringList> exportedRows(const GridModel &g) {
    GridExportSource src(g, 10);
    int rows = 0, fields = 0;
    src.exportInfo(rows, fields);
    QList<QStringList> out;
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << src.fieldName(i);
    out << names;
    for (int r = 0; r < rows; ++r) {
        // Sized to the field count before `exportData` fills it.
        QStringList d(fields);
        src.exportData(r, d);
        out << d;
    }
    return out;
}

// The text a program outside ours reads from a file.
QString run(const QString &program, const QStringList &args) {
    // A failure here is only an `EXPECT`, so the test goes on with whatever came out on stdout.
    // That may be empty, and then parses to an empty JSON object.
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program;
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads an export back with Python's own readers and prints its rows as JSON.
const char *readerScript = R"PY(
import sys, json, csv, html.parser
path, kind = sys.argv[1], sys.argv[2]
rows, links = [], []
csv.field_size_limit(sys.maxsize)
if kind == "rtf":
    import subprocess, html
    out = subprocess.run(["unrtf", "--html", path], capture_output=True, check=True).stdout
    class T(html.parser.HTMLParser):
        text = ""
        def handle_endtag(self, tag):
            self.text += {"td": "\t", "tr": "\n"}.get(tag, "")
        def handle_data(self, data):
            self.text += data
    t = T(convert_charrefs=True)
    t.feed(out.decode("utf-8"))
    rows = [[t.text]]
elif kind in ("csv", "tab"):
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f, delimiter="," if kind == "csv" else "\t")]
elif kind == "html":
    class P(html.parser.HTMLParser):
        cell = None
        def handle_starttag(self, tag, attrs):
            if tag == "tr": rows.append([])
            if tag in ("td", "th"): self.cell = ""
            if tag == "br" and self.cell is not None: self.cell += "\n"
            if tag == "a": links.append(dict(attrs)["href"])
            if tag == "script": links.append("SCRIPT TAG")
        def handle_endtag(self, tag):
            if tag in ("td", "th"): rows[-1].append(self.cell); self.cell = None
        def handle_data(self, data):
            if self.cell is not None: self.cell += data
    P(convert_charrefs=True).feed(open(path, encoding="utf-8").read())
elif kind == "xlsx":
    import openpyxl
    ws = openpyxl.load_workbook(path).active
    for r in ws.iter_rows():
        rows.append(["" if c.value is None else c.value for c in r])
        for c in r:
            if c.data_type == "f": links.append("FORMULA")
    import zipfile
    sheet = zipfile.ZipFile(path).read("xl/worksheets/sheet1.xml").decode()
    links.append("footer:" + sheet.split("<oddFooter>")[1].split("</oddFooter>")[0])
    links.append("margin:" + str(ws.page_margins.left))
    links.append("width:" + str(ws.column_dimensions["A"].width))
    links.append("bold:" + str(ws.cell(1, 1).font.b))
print(json.dumps({"rows": rows, "links": links}))
)PY";

// `links` gathers HTML hrefs and the "SCRIPT TAG" and "FORMULA" markers. For a workbook it also
// gets the footer, margin, width and bold probes, in the order the script appends them.
struct Read {
    QList<QStringList> rows;
    QStringList links;
};

// The script gets the path and the kind as its own argv. `toString` gives an empty string for any
// JSON value that is not a string.
Read readBack(const QString &path, const char *kind) {
    const QString out =
        run(QStringLiteral(FQ_TEST_PYTHON),
            {QStringLiteral("-c"), QLatin1String(readerScript), path, QLatin1String(kind)});
    const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    Read r;
    for (const auto &row : o["rows"].toArray()) {
        QStringList l;
        for (const auto &c : row.toArray())
            l << c.toString();
        r.rows << l;
    }
    for (const auto &l : o["links"].toArray())
        r.links << l.toString();
    return r;
}

// Appends rows, each its cells from column 0 on.
void addRows(GridModel &g, std::initializer_list<QStringList> rows) {
    // `addRow` returns the new row's index. A list shorter than the grid leaves the remaining
    // cells empty.
    for (const QStringList &r : rows) {
        const int i = g.addRow();
        for (int c = 0; c < r.size(); ++c)
            g.setCell(i, c, r[c]);
    }
}

// A small table of the values that break exports.
std::unique_ptr<GridModel> hostileGrid() {
    // Covers a comma and quotes in a header, non-ASCII letters, CR LF, a pipe and a tab, markup, a
    // leading "=" that spreadsheets read as a formula, a `javascript:` link, RTF's braces and
    // backslash, and a character outside the basic plane.
    QVector<GridColumn> cols(3);
    cols[0].header = QStringLiteral("Name, \"quoted\"");
    cols[1].header = QStringLiteral("Wert äö");
    cols[2].header = QStringLiteral("Link");
    auto g = std::make_unique<GridModel>(cols);
    addRows(*g, {
                    {QStringLiteral("line1\r\nline2"), QStringLiteral("a|b\tc"),
                     QStringLiteral("http://example.org/?a=1&b=2")},
                    {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("=1+1"),
                     QStringLiteral("javascript:alert(1)")},
                    {QStringLiteral("say \"hi\"; {x} \\y"), QStringLiteral("😀 Straße"),
                     QStringLiteral("mailto:a@b.c")},
                });
    return g;
}

// The table every reader should give back, header row included, built with the same field length
// the fixture uses.
QList<QStringList> hostileTable() {
    return exportedRows(*hostileGrid());
}

} // namespace

TEST(GridExportSource, RowsInOrderHiddenIncludedColumnsInIndexOrder) {
    DottedDateFormats dotted;
    // Maintenance: hidden rows in place, "Done" as True/False, a text due date as stored.
    GridModel m(maintenanceColumns());
    for (int i = 0; i < 3; ++i) {
        m.addRow();
        m.setCell(i, MaintenanceCol::Date, QStringLiteral("0%1.01.2020").arg(i + 1));
        m.setChecked(i, MaintenanceCol::Done, i != 1);
        m.setCell(i, MaintenanceCol::DueDate, QStringLiteral("soon %1").arg(i));
    }
    // Rows 0 and 2 are hidden, yet all three rows go out: 4 entries, the names plus 3 rows.
    m.setRowVisible(0, false);
    m.setRowVisible(2, false);
    const auto rows = exportedRows(m);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][0], m.column(0).header);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i + 1][MaintenanceCol::Date], QStringLiteral("0%1.01.2020").arg(i + 1));
        EXPECT_EQ(rows[i + 1][MaintenanceCol::Done], i != 1 ? "True" : "False");
        EXPECT_EQ(rows[i + 1][MaintenanceCol::DueDate], QStringLiteral("soon %1").arg(i));
    }

    // Fuel: moved columns and a hidden "Comment" change nothing.
    GridModel f(fuelColumns());
    // Comment is moved to the front and hidden, yet entry 0 is still "Date" and Comment keeps its
    // index. Export ignores display position and visibility.
    f.setColumnPosition(FuelCol::Comment, 0);
    f.setColumnPosition(FuelCol::Odometer, 5);
    f.column(FuelCol::Comment).visible = false;
    f.addRow();
    f.setCell(0, FuelCol::Comment, QStringLiteral("note"));
    const auto fuel = exportedRows(f);
    ASSERT_EQ(fuel[0].size(), 20);
    EXPECT_EQ(fuel[0][0], "Date");
    EXPECT_EQ(fuel[0][FuelCol::Comment], "Comment");
    EXPECT_EQ(fuel[1][FuelCol::Comment], "note");

    // Payments sorted by cost go out in the grid's order (the column sorts
    // its text as typed).
    GridModel p(paymentColumns());
    for (const char *cost : {"30", "5", "100"}) {
        const int r = p.addRow();
        p.setCell(r, PaymentCol::Cost, QLatin1String(cost));
    }
    // As text, "100" < "30" < "5" because '1' < '3' < '5', so the ascending sort gives 100, 30, 5
    // and not the numeric order 5, 30, 100.
    p.sortByColumn(PaymentCol::Cost, true);
    const auto pay = exportedRows(p);
    EXPECT_EQ(
        (QStringList{pay[1][PaymentCol::Cost], pay[2][PaymentCol::Cost], pay[3][PaymentCol::Cost]}),
        (QStringList{"100", "30", "5"}));
}

// The cells are typed while the short format is d/m/yy and exported after it becomes dd/mm/yyyy.
// So a date that parses is rewritten in the format then in force: "20/11/10" becomes "20/11/2010".
// A stored time gains seconds. Text that does not parse, and an empty cell, pass through
// unchanged.
TEST(GridExportSource, DatesInTheShortFormatInForceTimeOnlyWhereStored) {
    DottedDateFormats dotted;
    formatSettings().setDateSeparator(u'/');
    formatSettings().setShortDateFormat(QStringLiteral("d/m/yy"));
    GridModel f(fuelColumns());
    for (const char *d : {"20/11/10", "20/11/10 14:05", "not a date", ""}) {
        const int r = f.addRow();
        f.setCell(r, FuelCol::Date, QLatin1String(d));
    }
    formatSettings().setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    const auto rows = exportedRows(f);
    EXPECT_EQ(rows[1][0], "20/11/2010");
    EXPECT_EQ(rows[2][0], "20/11/2010 14:05:00");
    EXPECT_EQ(rows[3][0], "not a date");
    EXPECT_EQ(rows[4][0], "");
}

TEST(GridExport, PlainTextPadsToTheFieldLengthAndRulesTheTable) {
    DottedDateFormats dotted;
    GridModel fuel(fuelColumns());
    GridExportSource fuelSrc(fuel, 14);
    // `exportText` ends its last line with '\n', so `split` yields a trailing empty entry; hence 5
    // entries and the final "".
    const QStringList empty = exportText(fuelSrc, fixedClock()).split(u'\n');
    // An empty grid: names, the two rules, "Created:".
    ASSERT_EQ(empty.size(), 5);
    EXPECT_TRUE(empty[0].startsWith(QStringLiteral("Date           Last Odometer")));
    // 299 = 20 fuel fields × 14 + 19 separating blanks.
    EXPECT_EQ(empty[1], QString(299, u'-'));
    EXPECT_EQ(empty[2], QString(299, u'-'));
    EXPECT_EQ(empty[3], "Created: 05.03.2024 09:07:01");
    EXPECT_EQ(empty[4], "");

    GridModel ev(eventColumns());
    addRows(ev, {{"Oil", "01.02.2020"}, {"Tow", "x", "Longer text"}});
    GridExportSource evSrc(ev, 3);
    const QStringList lines = exportText(evSrc, fixedClock()).split(u'\n');
    EXPECT_EQ(lines[1], QString(6 * 3 + 5, u'-'));
    // Each value is padded to at least 3 characters and followed by one blank, and longer values
    // are written whole. The 13 blanks after the date are three empty fields of 3 plus their 4
    // separators, so later columns do not line up.
    EXPECT_EQ(lines[2], "Oil 01.02.2020             False");
    EXPECT_EQ(lines[3], "Tow x   Longer text         False");
    // A file's lines end in CR LF.
    const QByteArray file = exported(evSrc, ExportFormat::Text);
    EXPECT_TRUE(file.contains("Oil 01.02.2020             False\r\n"));

    // A line break inside a cell is written as a blank: one line per row, in
    // the file and on the clipboard alike.
    GridModel broken(eventColumns());
    addRows(broken, {{"Oil\r\nchange", "x", "two\nlines"}});
    GridExportSource brokenSrc(broken, 3);
    const QStringList clip = exportText(brokenSrc, fixedClock()).split(u'\n');
    ASSERT_EQ(clip.size(), 6);
    EXPECT_EQ(clip[2], "Oil change x   two lines         False");
    // Five CR LF pairs: names, rule, the row, rule, "Created:". The cell's own CR LF became a
    // blank.
    EXPECT_EQ(exported(brokenSrc, ExportFormat::Text).count("\r\n"), 5);
    EXPECT_TRUE(exported(brokenSrc, ExportFormat::Text)
                    .contains("\r\nOil change x   two lines         False\r\n"));
}

// The hostile table, exported into a folder of its own.
class HostileExport : public ::testing::Test {
protected:
    // Members initialise in declaration order: `owned` must come before `g` binds to it, and `g`
    // before `src` is built from it.
    DottedDateFormats dotted;
    QTemporaryDir dir;
    std::unique_ptr<GridModel> owned = hostileGrid();
    GridModel &g = *owned;
    GridExportSource src{g, 10};
};

TEST_F(HostileExport, CsvTsvHtmlAndXlsxComeBackWholeThroughPythonsReaders) {
    const auto table = hostileTable();
    for (auto [format, kind] :
         {std::pair{ExportFormat::CSV, "csv"}, std::pair{ExportFormat::TAB, "tab"},
          std::pair{ExportFormat::HTML, "html"}, std::pair{ExportFormat::Excel, "xlsx"}}) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QStringLiteral("out.") + QLatin1String(kind));
        exportToFile(src, format, path, fixedClock());
        Read r = readBack(path, kind);
        QList<QStringList> expected = table;
        // Line breaks come back as <br> from HTML, as LF from a workbook.
        if (format == ExportFormat::HTML || format == ExportFormat::Excel)
            expected[1][0] = QStringLiteral("line1\nline2");
        // HTML puts "Created:" after the table, so it is no row there. CSV carries no "Created:"
        // line at all, and the tab file carries it as a last row.
        if (format == ExportFormat::HTML)
            EXPECT_TRUE(fileBytes(path).contains("<hr>\n<p>Created: 05.03.2024 09:07:01</p>"));
        else if (format != ExportFormat::CSV)
            expected << QStringList{QStringLiteral("Created: 05.03.2024 09:07:01")};
        if (format == ExportFormat::Excel) {
            // A workbook has an empty row before "Created:". openpyxl pads every row to the
            // sheet's width with empty cells, so trailing empties are trimmed before comparing,
            // and that row becomes an empty list.
            expected.insert(expected.size() - 1, QStringList{});
            for (QStringList &row : r.rows)
                while (!row.isEmpty() && row.last().isEmpty())
                    row.removeLast();
        }
        EXPECT_EQ(r.rows, expected);
        if (format == ExportFormat::HTML) {
            // Only these two hrefs are anchors: the `javascript:` value produced no link and the
            // markup no script tag, or their markers would appear here.
            EXPECT_EQ(r.links, (QStringList{"http://example.org/?a=1&b=2", "mailto:a@b.c"}));
        }
        if (format == ExportFormat::Excel) {
            EXPECT_EQ(r.links, (QStringList{"footer:&amp;P", "margin:0.3", "width:20.7109375",
                                            "bold:True"}));
        }
    }
}

// unrtf's output is flattened into one string, so each value is looked for as a substring.
TEST_F(HostileExport, RichTextAndWordComeBackThroughUnrtf) {
    for (auto format : {ExportFormat::RTF, ExportFormat::Word}) {
        const QString path =
            dir.filePath(QStringLiteral("out.") + exportFormatInfo(format).extension);
        exportToFile(src, format, path, fixedClock());
        const QString text = readBack(path, "rtf").rows.value(0).value(0);
        for (const char *expected :
             {"Name, \"quoted\"", "Wert äö", " Straße", "say \"hi\"; {x} \\y",
              "<script>alert(1)</script>", "=1+1", "line2", "Created: 05.03.2024 09:07:01"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text;
        // A character beyond the basic plane as its two units.
        EXPECT_TRUE(fileBytes(path).contains("{\\u-10179?}{\\u-8704?}"));
        // In the raw bytes, braces and the backslash carry an escaping backslash.
        EXPECT_TRUE(fileBytes(path).contains("say \"hi\"; \\{x\\} \\\\y"));
    }
}

// The cells hold a semicolon, quotes with CR LF, a non-ASCII letter and a leading "=", so the
// fixtures pin how each format writes those.
TEST(GridExport, DifAndSylkMatchTheirGoldenFiles) {
    DottedDateFormats dotted;
    QVector<GridColumn> cols(2);
    cols[0].header = QStringLiteral("Name");
    cols[1].header = QStringLiteral("Note");
    GridModel g(cols);
    addRows(g, {{"a;b", "say \"hi\"\r\nnext"}, {"Straße", "=1+1"}});
    GridExportSource src(g, 10);
    EXPECT_EQ(exported(src, ExportFormat::DIF), fileBytes(fixturePath("reports/export.dif")));
    EXPECT_EQ(exported(src, ExportFormat::SYLK), fileBytes(fixturePath("reports/export.slk")));
}

TEST(GridExport, AFailedWriteLeavesTheOldFileWholeAndNoPartialFile) {
    DottedDateFormats dotted;
    QTemporaryDir dir;
    auto owned = hostileGrid();
    GridModel &g = *owned;
    const int memo = g.addRow();
    // 1 << 20 = 1048576 characters push every format past the 4096-byte limit set below, so the
    // write fails partway.
    g.setCell(memo, 0, QString(1 << 20, u'x')); // a memo of 1 MB
    GridExportSource src(g, 10);
    for (auto format : {ExportFormat::CSV, ExportFormat::Excel, ExportFormat::HTML}) {
        SCOPED_TRACE(exportFormatInfo(format).name);
        const QString path =
            dir.filePath(QStringLiteral("old.") + exportFormatInfo(format).extension);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        {
            // Scoped to this block, so the checks after it, and the next format, write without a
            // limit.
            FileSizeLimit limit(4096);
            EXPECT_FALSE(thrown([&] { exportToFile(src, format, path, fixedClock()); }).isEmpty());
        }
        EXPECT_EQ(fileBytes(path), "old");
        // Hidden files count too: after the failure exactly one file, the old one, remains in the
        // folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u',');
        // Removed so the next format starts with only its own "old" file.
        QFile::remove(path);
    }
    // A folder that takes no new file: a clear error, no file.
    QDir(dir.path()).mkdir(QStringLiteral("ro"));
    UnwritableFolder ro(dir.filePath(QStringLiteral("ro")));
    // Where the folder cannot be made unwritable, these checks are skipped.
    if (ro.ok())
        for (auto format : {ExportFormat::Text, ExportFormat::Excel}) {
            const QString path =
                dir.filePath(QStringLiteral("ro/x.") + exportFormatInfo(format).extension);
            EXPECT_TRUE(
                thrown([&] { exportToFile(src, format, path); }).startsWith("EFCreateError: "));
            EXPECT_FALSE(QFile::exists(path));
        }
}

TEST(GridExport, CsvKeepsAMegabyteMemoWhole) {
    QTemporaryDir dir;
    auto owned = hostileGrid();
    GridModel &g = *owned;
    // Row 0, column 1 of the grid is entry [1][1] read back, because entry 0 is the header. The
    // script raises csv's field size limit so the reader accepts a field this long.
    g.setCell(0, 1, QString(1 << 20, u'y'));
    GridExportSource src(g, 10);
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    exportToFile(src, ExportFormat::CSV, path);
    EXPECT_EQ(readBack(path, "csv").rows[1][1].size(), 1 << 20);
}

namespace {
// The C library's number notation as an account's locale sets it, for the
// guard's life; the one before comes back.
class NumericLocale {
public:
    // The name is copied into a string because the pointer `setlocale` returns may be overwritten
    // by the next call.
    explicit NumericLocale(const char *name) : before_(std::setlocale(LC_NUMERIC, nullptr)) {
        ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    // Restores the saved locale even when the switch failed, which then reinstates the same one.
    ~NumericLocale() { std::setlocale(LC_NUMERIC, before_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string before_;
    bool ok_ = false;
};

// Every number in a workbook's XML, outside the cells' own texts, and those
// not written as a plain decimal-point number.
const char *workbookNumbersScript = R"PY(
import sys, json, re, zipfile
import xml.etree.ElementTree as ET
looks = re.compile(r"^[-+]?[0-9.,]*[0-9][0-9.,]*([eE][-+]?[0-9]+)?$")
plain = re.compile(r"^[-+]?([0-9]+(\.[0-9]+)?|\.[0-9]+)([eE][-+]?[0-9]+)?$")
found, wrong = [], []
book = zipfile.ZipFile(sys.argv[1])
for name in book.namelist():
    for el in ET.fromstring(book.read(name)).iter():
        tag = el.tag.split("}")[-1]
        values = [(tag + "@" + k.split("}")[-1], v) for k, v in el.attrib.items()]
        if tag != "t" and el.text and el.text.strip():
            values.append((tag, el.text.strip()))
        for where, v in values:
            if looks.match(v):
                found.append(name + ":" + where + "=" + v)
                if not plain.match(v):
                    wrong.append(name + ":" + where + "=" + v)
print(json.dumps({"found": found, "wrong": wrong}))
)PY";
} // namespace

// Under a decimal-comma locale the workbook still holds decimal points, and
// every other format the same bytes as under the C locale: a file's
// notation is its own, never the account's.
TEST_F(HostileExport, FilesKeepTheirNotationUnderADecimalCommaLocale) {
    // Captured under the C locale, before any switch, for every format but the workbook, which is
    // checked through its XML below, and the clipboard. This relies on `ExportFormat` values
    // running from 0 to `ExportFormatCount` - 1.
    std::map<ExportFormat, QByteArray> underC;
    for (int f = 0; f < ExportFormatCount; ++f)
        if (auto format = ExportFormat(f);
            format != ExportFormat::Excel && format != ExportFormat::Clipboard)
            underC[format] = exported(src, format);
    for (const char *locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        NumericLocale numeric(locale);
        ASSERT_TRUE(numeric.ok()) << locale << " is not installed (scripts/setup.sh makes it)";
        char probe[16];
        // Proves the switch reached the C library's formatting, so output from any printf-style
        // number formatting in the export code would show a comma.
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        ASSERT_STREQ(probe, "0,5"); // the C library writes a decimal comma now

        const QString path = dir.filePath(QStringLiteral("comma.xlsx"));
        exportToFile(src, ExportFormat::Excel, path, fixedClock());
        const QJsonObject read =
            QJsonDocument::fromJson(
                run(QStringLiteral(FQ_TEST_PYTHON),
                    {QStringLiteral("-c"), QLatin1String(workbookNumbersScript), path})
                    .toUtf8())
                .object();
        QStringList found, wrong;
        for (const auto &v : read["found"].toArray())
            found << v.toString();
        for (const auto &v : read["wrong"].toArray())
            wrong << v.toString();
        // A number-looking value that is not a plain decimal-point number, such as "0,3", would be
        // listed here.
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        // These must be found as well, so an empty `wrong` cannot come from a script that matched
        // nothing.
        for (const char *expected : {"xl/worksheets/sheet1.xml:col@width=20.7109375",
                                     "xl/worksheets/sheet1.xml:pageMargins@left=0.3",
                                     "xl/worksheets/sheet1.xml:pageMargins@header=0.3"})
            EXPECT_TRUE(found.contains(QLatin1String(expected))) << expected << " not among\n"
                                                                 << found.join(u'\n').toStdString();
        EXPECT_EQ(readBack(path, "xlsx").links,
                  (QStringList{"footer:&amp;P", "margin:0.3", "width:20.7109375", "bold:True"}));

        // Every other format must match its C-locale bytes exactly.
        for (const auto &[format, bytes] : underC)
            EXPECT_EQ(exported(src, format), bytes) << exportFormatInfo(format).name;
    }
}
