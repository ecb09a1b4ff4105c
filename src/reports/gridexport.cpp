/*
 * Turns a table offered through ExportSource into HTML, RTF (also for Word), padded text, comma-
 * or tab-separated text, DIF, SYLK or an xlsx workbook. Table asks the source for its counts,
 * names and lengths once, then pulls rows one by one through forEachRow and reports progress.
 * Every text writer appends to a Sink, which buffers up to 64 KiB and must be flushed at the end.
 * The workbook is written by libxlsxwriter by file name under a C numeric locale. exportToFile
 * stages all of it through platform::replaceFileWith; GridExportSource renders grid cells, and the
 * traced variant wraps each callback in HandlerTrace.
 */
#include "reports/gridexport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <locale.h>
#include <memory>
#include <new>
#include <xlsxwriter.h>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "grid/gridmodel.h"
#include "platform/filewriting.h"
#include "platform/privatewrite.h"

void GridExportSource::exportInfo(int &recordCount, int &fieldCount) {
    recordCount = grid_.rows();
    fieldCount = grid_.columns();
}

QString GridExportSource::fieldName(int index) {
    return grid_.column(index).header;
}

void GridExportSource::exportData(int index, QStringList &data) {
    // Table hands in a list already sized to the field count; columns past its size are left out
    // and slots past the grid's columns stay empty.
    for (int c = 0; c < data.size() && c < grid_.columns(); ++c)
        data[c] = cellText(grid_, index, c);
}

// Check boxes give "True" or "False" from their checked state, not the cell text. Date cells are
// read back and written anew in the formats in force, with the time added only when the trimmed
// text holds a blank; a cell that does not read goes out unchanged.
QString GridExportSource::cellText(const GridModel &grid, int row, int col) {
    const QString text = grid.cell(row, col);
    switch (grid.column(col).kind) {
    case ColumnKind::CheckBox:
        return grid.checked(row, col) ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnKind::Date: {
        const FormatSettings &fs = formatSettings();
        const auto dt = fs.parseDateAndTime(text.trimmed());
        if (!dt)
            return text; // kept as it stands rather than lost
        // The time only where the cell has one.
        return text.trimmed().contains(u' ')
                   ? fs.formatDate(dt->first) + u' ' + fs.formatTime(dt->second)
                   : fs.formatDate(dt->first);
    }
    default:
        return text;
    }
}

namespace {

// exportFormatInfo indexes this array by int(ExportFormat), so each entry must sit at its own
// format's value; Text and TAB share the "txt" extension and Clipboard has no filter or extension.
const ExportFormatInfo formats[ExportFormatCount] = {
    {ExportFormat::HTML, "HTML", "HTML Documents", "html"},
    {ExportFormat::Word, "Microsoft Word", "Word Documents", "doc"},
    {ExportFormat::Excel, "Microsoft Excel", "Excel Files", "xlsx"},
    {ExportFormat::Text, "Text", "Text Files", "txt"},
    {ExportFormat::RTF, "Rich Text", "Rich Text Format", "rtf"},
    {ExportFormat::CSV, "Comma-Separated Text", "CSV (Comma delimited)", "csv"},
    {ExportFormat::TAB, "Tab-Separated Text", "Text (Tab delimited)", "txt"},
    {ExportFormat::DIF, "Data Interchange Format", "Data Interchange Format", "dif"},
    {ExportFormat::SYLK, "SYLK Format", "SYLK Files", "slk"},
    {ExportFormat::Clipboard, "Clipboard", "", ""},
};

QString createdLine(const ExportOptions &o) {
    return QStringLiteral("Created: ") + formatSettings().formatDateTime(o.created);
}

// The table as the writers walk it: names and lengths first, then each row.
struct Table {
    ExportSource &source;
    const ExportOptions &options;
    int records = 0;
    int fields = 0;
    QStringList names;
    QList<int> lengths;

    // Negative counts or lengths from the source become 0, so no loop below runs with a negative
    // bound; names and lengths are asked for once, rows later.
    Table(ExportSource &s, const ExportOptions &o) : source(s), options(o) {
        source.exportInfo(records, fields);
        records = std::max(records, 0);
        fields = std::max(fields, 0);
        for (int i = 0; i < fields; ++i) {
            names << source.fieldName(i);
            lengths << std::max(source.fieldLength(i), 0);
        }
    }
    // Each row starts from `fields` empty strings, so a source that fills fewer slots leaves
    // blanks rather than the previous row's text. Progress goes out every 256 rows and at the
    // last: with 600 records at 256/600, 512/600 and 1.0; with none, no call and no division by
    // zero.
    template <class F> void forEachRow(F &&f) {
        QStringList data;
        for (int r = 0; r < records; ++r) {
            data.fill(QString(), fields);
            source.exportData(r, data);
            f(r, data);
            if (options.progress && (r % 256 == 255 || r + 1 == records))
                options.progress(double(r + 1) / records);
        }
    }
};

// Collects output and hands it on in large pieces.
class Sink {
public:
    explicit Sink(QIODevice &out) : out_(out) {}
    // Output piles up until it reaches 65,536 bytes; whatever is left is written only by an
    // explicit flush, which every writer's caller makes at the end. A failed write throws
    // EInOutError with the device's message, or "Write error" when it has none.
    void add(const QByteArray &b) {
        buf_ += b;
        if (buf_.size() >= 1 << 16)
            flush();
    }
    void add(const QString &s) { add(s.toUtf8()); }
    void add(const char *s) { add(QByteArray(s)); }
    void flush() {
        if (!buf_.isEmpty() && !platform::writeAll(out_, buf_.constData(), buf_.size()))
            throw EInOutError(out_.errorString().isEmpty() ? QStringLiteral("Write error")
                                                           : out_.errorString());
        buf_.clear();
    }

private:
    QIODevice &out_;
    QByteArray buf_;
};

// Plain text, DIF and SYLK are line-oriented: a line break in a value becomes a blank,
// as do other control characters.
QString oneLine(QString v) {
    // The pair goes first so it becomes one blank, not two: a, CR, LF, b gives "a b"; lone CR, LF,
    // tabs and other units below 0x20 are blanked by the loop.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : v)
        if (c.unicode() < 0x20)
            c = u' ';
    return v;
}

// Values are joined by one blank, each padded to its field length: with length 5, "abc" becomes
// "abc" and two blanks. `lengths` needs an entry for every value, which Table's equal counts give.
QString padded(const QStringList &values, const QList<int> &lengths) {
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            line += u' ';
        const QString v = oneLine(values[i]);
        line += v;
        // Longer values stay whole and push the rest of the line on.
        if (v.size() < lengths[i])
            line += QString(lengths[i] - v.size(), u' ');
    }
    return line;
}

void writeText(Table &t, Sink &out, const QString &eol) {
    int width = 0;
    for (int l : t.lengths)
        width += l;
    // The rule spans the fields and the blanks between them: lengths 5 and 3 give 5 + 3 + 1 = 9
    // dashes; no fields gives an empty rule line.
    const QString rule = QString(std::max(width + t.fields - 1, 0), u'-') + eol;
    out.add(padded(t.names, t.lengths) + eol);
    out.add(rule);
    t.forEachRow([&](int, const QStringList &d) { out.add(padded(d, t.lengths) + eol); });
    out.add(rule);
    out.add(createdLine(t.options) + eol);
}

// RFC 4180 quoting, with `sep` as the separator.
QString delimited(const QStringList &values, QChar sep) {
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            line += sep;
        const QString &v = values[i];
        // A value is quoted only when it holds the separator, a quote or a line break, with its
        // quotes doubled: with a comma separator 5,5 becomes "5,5" and a"b becomes "a""b".
        if (v.contains(sep) || v.contains(u'"') || v.contains(u'\r') || v.contains(u'\n')) {
            QString q = v;
            q.replace(u'"', QStringLiteral("\"\""));
            line += u'"' + q + u'"';
        } else {
            line += v;
        }
    }
    return line + QStringLiteral("\r\n");
}

// Both delimited formats begin with the byte order mark; only the tab-separated one, called with
// `created` true from writeTo, ends with the Created line.
void writeDelimited(Table &t, Sink &out, QChar sep, bool created) {
    out.add(QByteArray("\xEF\xBB\xBF")); // marks the text as UTF-8 for spreadsheets
    out.add(delimited(t.names, sep));
    t.forEachRow([&](int, const QStringList &d) { out.add(delimited(d, sep)); });
    if (created)
        out.add(delimited({createdLine(t.options)}, sep));
}

QString htmlEscaped(const QString &v) {
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced here; CR LF is turned into <br>
    // before lone CR and LF, so a Windows line break gives one break, not two.
    QString s = v.toHtmlEscaped();
    s.replace(u'\'', QStringLiteral("&#39;"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(u'\n', QStringLiteral("<br>"));
    s.replace(u'\r', QStringLiteral("<br>"));
    return s;
}

// Only web and mail addresses become links; a value of any other scheme
// (javascript:, file:, data: ...) stays text.
bool linkLike(const QString &v) {
    static const char *schemes[] = {"http://", "https://", "mailto:"};
    for (const char *s : schemes)
        if (v.startsWith(QLatin1String(s), Qt::CaseInsensitive) && v.size() > int(qstrlen(s)) &&
            !v.contains(u' ') && !v.contains(u'\n') && !v.contains(u'\r') && !v.contains(u'\t'))
            return true;
    return false;
}

void writeHtml(Table &t, Sink &out) {
    out.add("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Export</title>\n"
            "</head>\n<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#FF0000\" "
            "vlink=\"#00FFFF\" alink=\"#0000FF\">\n<font face=\"Arial,Helvetica\">\n<hr>\n"
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bgcolor=\"#CFFFFF\">\n"
            "<tr bgcolor=\"#996633\">");
    for (const QString &n : t.names)
        out.add(QStringLiteral("<th align=\"left\"><font color=\"#FFFFFF\">") + htmlEscaped(n) +
                QStringLiteral("</font></th>"));
    out.add("</tr>\n");
    t.forEachRow([&](int r, const QStringList &d) {
        // Even rows get a white background and odd ones fall back on the table's pale cyan; a
        // link's href and its text are both the escaped value.
        out.add(r % 2 == 0 ? "<tr bgcolor=\"#FFFFFF\">" : "<tr>");
        for (const QString &v : d) {
            const QString e = htmlEscaped(v);
            out.add(QStringLiteral("<td align=\"left\">") +
                    (linkLike(v) ? QStringLiteral("<a href=\"") + e + QStringLiteral("\">") + e +
                                       QStringLiteral("</a>")
                                 : e) +
                    QStringLiteral("</td>"));
        }
        out.add("</tr>\n");
    });
    out.add(QStringLiteral("</table>\n<hr>\n<p>") + htmlEscaped(createdLine(t.options)) +
            QStringLiteral("</p>\n</font>\n</body>\n</html>\n"));
}

// RTF text: the specials escaped, everything beyond ASCII as {\uN?}, "?"
// for readers that do not know it (N a signed 16-bit unit, so a pair for a
// character beyond the basic plane).
QByteArray rtfEscaped(const QString &v) {
    QByteArray b;
    for (int i = 0; i < v.size(); ++i) {
        const char16_t c = v[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            b += '\\';
            b += char(c);
        } else if (c == u'\r') {
            // A CR followed by LF is one break: the LF is skipped so only one \line is written.
            if (i + 1 < v.size() && v[i + 1] == u'\n')
                ++i;
            b += "\\line ";
        } else if (c == u'\n') {
            b += "\\line ";
        } else if (c == u'\t') {
            b += "\\tab ";
        } else if (c < 0x20) {
            b += ' ';
        } else if (c < 0x80) {
            b += char(c);
        } else {
            // In a group of its own: some readers take one character too
            // many after the fallback "?".
            b += "{\\u" + QByteArray::number(int(qint16(c))) + "?}";
        }
    }
    return b;
}

void writeRtf(Table &t, Sink &out) {
    out.add("{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}\n"
            "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
            "\\red207\\green255\\blue255;\\red153\\green102\\blue51;}\n"
            "\\margt101\\margb101\\margl461\\margr562\n\\f0\\fs16\n");
    // Each cell's right edge lies at the next multiple of 1400 twips. `background` indexes the
    // colour table above, 2 white, 3 pale cyan and 4 brown, and header text is bold in colour 2,
    // white.
    const auto row = [&](const QStringList &values, int background, bool header) {
        QByteArray b = "\\trowd\\trgaph30";
        for (int i = 0; i < values.size(); ++i)
            b += "\\clcbpat" + QByteArray::number(background) +
                 "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                 QByteArray::number((i + 1) * 1400);
        b += '\n';
        for (const QString &v : values)
            b += QByteArray("\\pard\\intbl\\ql ") + (header ? "{\\b\\cf2 " : "{") + rtfEscaped(v) +
                 "}\\cell\n";
        b += "\\row\n";
        out.add(b);
    };
    // A table without fields gets no header row.
    if (t.fields)
        row(t.names, 4, true);
    t.forEachRow([&](int r, const QStringList &d) { row(d, r % 2 == 0 ? 2 : 3, false); });
    out.add(QByteArray("\\pard\\par ") + rtfEscaped(createdLine(t.options)) + "\\par\n}\n");
}

void writeDif(Table &t, Sink &out) {
    const auto str = [](const QString &v) {
        QString q = oneLine(v);
        q.replace(u'"', QStringLiteral("\"\""));
        return QStringLiteral("1,0\r\n\"") + q + QStringLiteral("\"\r\n");
    };
    // TUPLES counts the header tuple too, so 10 records give 11, and VECTORS is the field count.
    // Every value, names included, is written as a string value (1,0) with its quotes doubled.
    out.add(QStringLiteral("TABLE\r\n0,1\r\n\"Fendelquist\"\r\nVECTORS\r\n0,%1\r\n\"\"\r\n"
                           "TUPLES\r\n0,%2\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n")
                .arg(t.fields)
                .arg(t.records + 1));
    const auto tuple = [&](const QStringList &values) {
        QString s = QStringLiteral("-1,0\r\nBOT\r\n");
        for (const QString &v : values)
            s += str(v);
        out.add(s);
    };
    tuple(t.names);
    t.forEachRow([&](int, const QStringList &d) { tuple(d); });
    out.add("-1,0\r\nEOD\r\n");
}

void writeSylk(Table &t, Sink &out) {
    out.add("ID;PFendelquist;N;E\r\n");
    // Y counts the header row, so 10 records give Y11; X is kept at least 1 for a table without
    // fields. Cells are numbered from 1: names in row 1, record r in row r + 2.
    out.add(QStringLiteral("B;Y%1;X%2\r\n").arg(t.records + 1).arg(std::max(t.fields, 1)));
    const auto tuple = [&](int y, const QStringList &values) {
        QString s;
        for (int x = 0; x < values.size(); ++x) {
            // A ";" inside a field is written twice; K"..." is always a
            // constant, never an expression.
            QString v = oneLine(values[x]);
            v.replace(u';', QStringLiteral(";;"));
            s += QStringLiteral("C;Y%1;X%2;K\"").arg(y).arg(x + 1) + v + QStringLiteral("\"\r\n");
        }
        out.add(s);
    };
    tuple(1, t.names);
    t.forEachRow([&](int r, const QStringList &d) { tuple(r + 2, d); });
    out.add("E\r\n");
}

// A workbook cell breaks its lines at LF alone and keeps at most 32,767
// characters.
QByteArray xlsxCell(QString v) {
    // CR LF and lone CR both become LF. Past the limit the text is cut to 32,767 UTF-16 units, or
    // to 32,766 when the last kept unit is a high surrogate, so a pair is never split.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    constexpr int max = 32767;
    if (v.size() <= max)
        return v.toUtf8();
    int n = max;
    if (v[n - 1].isHighSurrogate())
        --n;
    return v.left(n).toUtf8();
}

// The workbook library writes its numbers (column widths, margins) with the
// C library's printf, which follows LC_NUMERIC: under a decimal comma it
// writes "20,7109375", which no reader takes. This thread formats numbers
// with a decimal point while the guard lives, whatever the process's locale.
class CNumericNotation {
public:
    // The thread's current locale is copied and only its numeric category replaced with "C". On
    // success newlocale takes over `base`; on failure it is freed here. uselocale affects only
    // this thread, and the destructor puts the earlier locale back.
    CNumericNotation() {
        if (const locale_t base = duplocale(uselocale(locale_t(nullptr)))) {
            c_ = newlocale(LC_NUMERIC_MASK, "C", base);
            if (!c_)
                freelocale(base);
        }
        if (!c_)
            throw std::bad_alloc(); // "C" is always there: only memory can lack
        before_ = uselocale(c_);
    }
    ~CNumericNotation() {
        uselocale(before_);
        freelocale(c_);
    }
    CNumericNotation(const CNumericNotation &) = delete;
    CNumericNotation &operator=(const CNumericNotation &) = delete;

private:
    locale_t c_ = locale_t(nullptr);
    locale_t before_ = locale_t(nullptr);
};

// `shownAs` names the file in errors, never the staged file standing in for it.
void writeXlsx(Table &t, const QString &file, const QString &tmpDir, const QString &shownAs) {
    // Declared first, the guard lives past workbook_close, where the library writes out the
    // workbook's files.
    const CNumericNotation notation;
    const QByteArray name = QFile::encodeName(file);
    const QByteArray dir = QFile::encodeName(tmpDir);
    lxw_workbook_options opt{};
    // Constant memory mode writes each row out as it goes, so rows must come in increasing order:
    // names in row 0, record r in row r + 1, and the Created line in row records + 2, one blank
    // row below.
    opt.constant_memory = LXW_TRUE;
    opt.tmpdir = const_cast<char *>(dir.constData());
    lxw_workbook *wb = workbook_new_opt(name.constData(), &opt);
    if (!wb)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(shownAs));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format *cell = workbook_add_format(wb);
    format_set_border(cell, LXW_BORDER_THIN);
    // Every column gets width 20; nothing is set when there are no fields, where fields - 1 would
    // wrap.
    if (t.fields)
        worksheet_set_column(ws, 0, lxw_col_t(t.fields - 1), 20, nullptr);
    worksheet_set_margins(ws, 0.3, 0.3, 0.3, 0.3);
    worksheet_set_footer(ws, "&P");
    // err keeps the first failed cell write, and put stops at it so later calls do nothing.
    // workbook_close still runs so the workbook is freed; its own failure is reported only when
    // every cell went in.
    lxw_error err = LXW_NO_ERROR;
    const auto put = [&](int r, const QStringList &values, lxw_format *f) {
        for (int c = 0; c < values.size() && err == LXW_NO_ERROR; ++c)
            err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                         xlsxCell(values[c]).constData(), f);
    };
    put(0, t.names, head);
    t.forEachRow([&](int r, const QStringList &d) { put(r + 1, d, cell); });
    put(t.records + 2, {createdLine(t.options)}, nullptr);
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw EInOutError(QString::fromUtf8(lxw_strerror(err)));
    if (closed != LXW_NO_ERROR)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\": %2")
                              .arg(shownAs, QString::fromUtf8(lxw_strerror(closed))));
}

// Word gets the same RTF as Rich Text. Text is written with CR LF here, while exportText uses LF;
// Excel and Clipboard are not handled here and throw.
void writeTo(Table &t, ExportFormat format, QIODevice &device) {
    Sink out(device);
    switch (format) {
    case ExportFormat::HTML:
        writeHtml(t, out);
        break;
    case ExportFormat::Word:
    case ExportFormat::RTF:
        writeRtf(t, out);
        break;
    case ExportFormat::Text:
        writeText(t, out, QStringLiteral("\r\n"));
        break;
    case ExportFormat::CSV:
        writeDelimited(t, out, u',', false);
        break;
    case ExportFormat::TAB:
        writeDelimited(t, out, u'\t', true);
        break;
    case ExportFormat::DIF:
        writeDif(t, out);
        break;
    case ExportFormat::SYLK:
        writeSylk(t, out);
        break;
    case ExportFormat::Excel:
    case ExportFormat::Clipboard:
        throw FqException(QStringLiteral("This format is not written as a text."));
    }
    // The last partial buffer reaches the device only through this flush.
    out.flush();
}

} // namespace

const ExportFormatInfo &exportFormatInfo(ExportFormat f) {
    return formats[int(f)];
}

void writeExport(ExportSource &source, ExportFormat format, QIODevice &out,
                 const ExportOptions &options) {
    Table t(source, options);
    writeTo(t, format, out);
}

// Builds the plain text in memory with LF line ends and returns it as a string; the source is read
// and progress reported as for a file.
QString exportText(ExportSource &source, const ExportOptions &options) {
    Table t(source, options);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Sink out(buffer);
    writeText(t, out, QStringLiteral("\n"));
    out.flush();
    return QString::fromUtf8(bytes);
}

// A path that is not a link is used as it stands. For an existing link the fully resolved path is
// used; for a dangling one the link's own target, so the file is created where it points.
QString pickedWriteTarget(const QString &path) {
    const QFileInfo picked(path);
    if (!picked.isSymLink())
        return path;
    return picked.exists() ? picked.canonicalFilePath() : picked.symLinkTarget();
}

void exportToFile(ExportSource &source, ExportFormat format, const QString &path,
                  const ExportOptions &options) {
    // A path the user picked is written where a link there points, as the
    // user chose it; anywhere else a link there is replaced like a file.
    const QString target = options.pickedPath ? pickedWriteTarget(path) : path;
    const platform::Replacement done = platform::replaceFileWith(target, [&](QFile &staged) {
        if (format != ExportFormat::Excel) {
            writeExport(source, format, staged, options);
            return QString();
        }
        // The library writes its file, and its own temporary files, by
        // name: into a private folder of the user's no one else can
        // steer, whence the bytes go on through the staged file's own
        // descriptor.
        return platform::writeThroughPrivateFile(QStringLiteral("workbook.xlsx"), staged,
                                                 [&](const QString &book, const QString &folder) {
                                                     // The Table is built only inside this callback, so
                                                     // the source is read there; errors name `path`, not
                                                     // the private file.
                                                     Table t(source, options);
                                                     writeXlsx(t, book, folder,
                                                               QDir::toNativeSeparators(path));
                                                     return QString();
                                                 });
    });
    // A failure at the Create step gives EFCreateError; any other step that is not Done gives
    // EInOutError, both naming the path as the user gave it.
    if (done.step == platform::Replacement::Create)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(path), done.reason));
    if (done.step != platform::Replacement::Done) // also one not known on the disk
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), done.reason));
}

// Each traced method runs the plain GridExportSource one inside HandlerTrace under set_ followed
// by the callback's name, carrying results out through locals captured by reference.
void TracedGridExportSource::exportInfo(int &recordCount, int &fieldCount) {
    HandlerTrace(set_ + QStringLiteral("GetExportInfo"),
                 [&] { GridExportSource::exportInfo(recordCount, fieldCount); });
}

QString TracedGridExportSource::fieldName(int index) {
    QString name;
    HandlerTrace(
        set_ + QStringLiteral("GetFieldName"), [&] { name = GridExportSource::fieldName(index); },
        callbacks_);
    return name;
}

int TracedGridExportSource::fieldLength(int index) {
    int length = 0;
    HandlerTrace(
        set_ + QStringLiteral("GetFieldLength"),
        [&] { length = GridExportSource::fieldLength(index); }, callbacks_);
    return length;
}

void TracedGridExportSource::exportData(int index, QStringList &data) {
    HandlerTrace(
        set_ + QStringLiteral("GetExportData"), [&] { GridExportSource::exportData(index, data); },
        callbacks_);
}
