// The grid text file: field encoding, the reader's quote rules, encodings,
// failures, and random round trips.
#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

QVector<GridColumn> textColumns(int n) {
    QVector<GridColumn> cols;
    for (int i = 0; i < n; ++i) {
        GridColumn col;
        col.name = QStringLiteral("c%1").arg(i);
        cols.push_back(col);
    }
    return cols;
}

QByteArray utf16le(const QString &text, bool mark = true) {
    QByteArray out;
    if (mark)
        out.append("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QString decodeLe(const QByteArray &bytes) {
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    QString s;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        s.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return s;
}

QString saveToText(const GridModel &g, QChar sep = u';') {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.dat");
    SaveGridToTextFile(g, path, sep);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return decodeLe(f.readAll());
}

} // namespace

struct WriteCase {
    const char *name;
    QStringList cells;
    QString line;
};

TEST(GridTextFile, WritesFieldsAsTheReaderExpectsThem) {
    const WriteCase cases[] = {
        {"separator quoted, empty cell", {"a;b", "", "x"}, "\"a;b\";;x\r\n"},
        {"quotes doubled", {"say \"hi\"", "", ""}, "\"say \"\"hi\"\"\";;\r\n"},
        {"lone quote", {"\"", "", ""}, "\"\"\"\";;\r\n"},
        {"line break", {"one\r\ntwo", "", ""}, "one|two;;\r\n"},
        {"lone LF and lone CR are line breaks", {"a\nb", "c\rd", "e\n\nf"}, "a|b;c|d;e||f\r\n"},
        {"bar stays", {"a|b", "", ""}, "a|b;;\r\n"},
        {"all empty", {"", "", ""}, ";;\r\n"},
    };
    for (const WriteCase &c : cases) {
        GridModel g(textColumns(3));
        const int r = g.addRow();
        for (int i = 0; i < 3; ++i)
            g.setCell(r, i, c.cells[i]);
        EXPECT_EQ(saveToText(g), c.line) << c.name;
    }
}

TEST(GridTextFile, EmptyGridIsTheMarkAlone) {
    GridModel g(textColumns(2));
    QTemporaryDir dir;
    SaveGridToTextFile(g, dir.filePath("e.dat"));
    QFile f(dir.filePath("e.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xFF\xFE", 2));
}

struct ReadCase {
    const char *name;
    QByteArray bytes;
    QList<QStringList> rows; // expected rows (3 columns)
};

// What may begin a grid text file: text in any of the encodings the reader
// takes; an archive, a picture or UTF-16 without its mark (NULs read as
// 8 bits) may not.
TEST(GridTextFile, OnlyTextMayBeAGridTextFile) {
    GridModel g(textColumns(3));
    g.setCell(g.addRow(), 0, QStringLiteral("12.5 \u00e9\u20ac"));
    const struct {
        const char *what;
        QByteArray head;
        bool text;
    } cases[] = {
        {"the writer's file", GridToTextBytes(g), true},
        {"the mark alone", GridToTextBytes(GridModel(textColumns(3))), true},
        {"nothing", QByteArray(), true},
        {"big-endian", QByteArray("\xFE\xFF\0a\0;\x20\xAC\0\r\0\n", 12), true},
        {"8 bits", QByteArray("Stra\xDF" "e;12,5\r\n"), true},
        {"a ZIP archive", QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10), false},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"UTF-16 without its mark", utf16le(QStringLiteral("a;b\r\n"), false), false},
        {"a NUL character", utf16le(QStringLiteral("a;") + QChar(0) + u'b'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mayBeGridText(c.head), c.text) << c.what;
}

TEST(GridTextFile, ReadsPerTheQuoteCounterRules) {
    const ReadCase cases[] = {
        {"plain", utf16le("a;b;c\r\nd;e;f\r\n"), {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"quoted separator", utf16le("\"a;b\";;x\r\n"), {{"a;b", "", "x"}}},
        {"doubled quotes", utf16le("\"say \"\"hi\"\"\";;\r\n"), {{"say \"hi\"", "", ""}}},
        {"four quotes = one", utf16le("\"\"\"\";;\r\n"), {{"\"", "", ""}}},
        {"quoted quotes", utf16le("\"\"\"ab\"\"\"\r\n"), {{"\"ab\"", "", ""}}},
        {"bar is a line break", utf16le("a|b\r\n"), {{"a\r\nb", "", ""}}},
        {"bar inside quotes", utf16le("\"a|b;c\"\r\n"), {{"a\r\nb;c", "", ""}}},
        {"empty line gives empty row", utf16le("\r\nx\r\n"), {{"", "", ""}, {"x", "", ""}}},
        {"last line without end", utf16le("a;b\r\nc;d"), {{"a", "b", ""}, {"c", "d", ""}}},
        {"LF alone ends a line", utf16le("a\nb\n"), {{"a", "", ""}, {"b", "", ""}}},
        {"lone quote runs on",
         utf16le("ab\"cd;ef;gh\r\nx\r\n"),
         {{"ab\"cd;ef;gh", "", ""}, {"x", "", ""}}},
        {"empty file", QByteArray(), {}},
        {"mark alone", QByteArray("\xFF\xFE", 2), {}},
        {"one byte", QByteArray("Q"), {{"Q", "", ""}}},
        {"8-bit", QByteArray("caf\xE9;\xFF\xFE\r\n"), {{"caf\u00E9", "\u00FF\u00FE", ""}}},
        {"UTF-8 mark is text", QByteArray("\xEF\xBB\xBFx\r\n"), {{"\u00EF\u00BB\u00BFx", "", ""}}},
        {"big-endian",
         QByteArray("\xFE\xFF\x00\x61\x00;\x20\xAC\x00\r\x00\n", 12),
         {{"a", "\u20AC", ""}}},
        {"odd last byte ignored", utf16le("a;b\r\n") + QByteArray("z"), {{"a", "b", ""}}},
        {"lone surrogate kept",
         utf16le(QString(QChar(0xD800)) + "x"),
         {{QString(QChar(0xD800)) + "x", "", ""}}},
        {"comma file with semicolon sep", QByteArray("a,b\r\n"), {{"a,b", "", ""}}},
    };
    // Small reading blocks put every boundary inside marks, quotes and lines.
    for (const int block : {65536, 1, 2, 3, 7}) {
        for (const ReadCase &c : cases) {
            GridModel g(textColumns(3));
            LoadGridFromTextBytes(g, c.bytes, u';', block);
            ASSERT_EQ(g.rows(), c.rows.size()) << c.name << " block " << block;
            for (int r = 0; r < g.rows(); ++r)
                EXPECT_EQ(rowCells(g, r), c.rows[r])
                    << c.name << " row " << r << " block " << block;
        }
    }
}

TEST(GridTextFile, ReadsForeignCommaFiles) {
    GridModel g(textColumns(3));
    LoadGridFromTextBytes(g, QByteArray("\"1,5\",x;y,\r\n"), u',');
    ASSERT_EQ(g.rows(), 1);
    EXPECT_EQ(rowCells(g, 0), (QStringList{"1,5", "x;y", ""}));
}

TEST(GridTextFile, TooManyFieldsStopsWithCellOutOfBounds) {
    GridModel g(textColumns(2));
    try {
        LoadGridFromTextBytes(g, utf16le("a;b\r\nc;d\r\ne;f;g;h\r\ni;j\r\n"));
        FAIL() << "no error";
    } catch (const FqException &e) {
        EXPECT_EQ(e.message(), "Cell out of bounds (2, 2)");
    }
    // The rows before stay, and so does the part of the failing line.
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(rowCells(g, 2), (QStringList{"e", "f"}));
}

TEST(GridTextFile, AMillionSeparatorsFailFast) {
    GridModel g(textColumns(20));
    QByteArray bytes(1'000'000, ';');
    EXPECT_THROW(LoadGridFromTextBytes(g, bytes), FqException);
    EXPECT_EQ(g.rows(), 1);
}

TEST(GridTextFile, CellKindsReadAndWrite) {
    QVector<GridColumn> cols = textColumns(3);
    cols[0].kind = ColumnKind::CheckBox;
    cols[1].kind = ColumnKind::Image;
    cols[2].kind = ColumnKind::Date;
    GridModel g(cols);
    LoadGridFromTextBytes(g,
                          utf16le("TRUE;5;31.02.2024\r\ntrue;;\r\n1; 7;xyz\r\nyes;-3;01.02.2024\r\n"
                                  "0;0;\r\n;;\r\n"));
    ASSERT_EQ(g.rows(), 6);
    const bool checks[] = {true, true, true, false, false, false};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(g.checked(r, 0), checks[r]) << r;
    EXPECT_EQ(g.cell(1, 1), "0"); // empty integer reads as 0
    EXPECT_EQ(g.cell(2, 1), "7"); // leading blank allowed
    EXPECT_EQ(g.cell(3, 1), "-3");
    // Dates that do not parse stay as they were written.
    EXPECT_EQ(g.cell(0, 2), "31.02.2024");
    EXPECT_EQ(g.cell(2, 2), "xyz");
    EXPECT_EQ(saveToText(g), "True;5;31.02.2024\r\nTrue;0;\r\nTrue;7;xyz\r\nFalse;-3;01.02.2024\r\n"
                             "False;0;\r\nFalse;0;\r\n");
}

TEST(GridTextFile, BadIntegerStopsTheLoad) {
    QVector<GridColumn> cols = textColumns(2);
    cols[1].kind = ColumnKind::Image;
    for (const char *bad : {"x", "1.5", "7 ", "99999999999"}) {
        GridModel g(cols);
        try {
            LoadGridFromTextBytes(g, utf16le(QStringLiteral("a;1\r\nb;%1\r\nc;2\r\n").arg(bad)));
            FAIL() << bad;
        } catch (const FqException &e) {
            EXPECT_EQ(e.className(), "EConvertError");
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
        ASSERT_EQ(g.rows(), 2) << bad;
        EXPECT_EQ(g.cell(1, 0), "b");
    }
}

TEST(GridTextFile, LoadReplacesRowsAndSignalsChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(utf16le("a;b\r\nc;d\r\n"));
    f.close();

    GridModel g(textColumns(2));
    g.addRow();
    g.addRow();
    g.addRow();
    QSignalSpy spy(&g, &GridModel::changed);
    LoadGridFromTextFile(g, path);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_GE(spy.count(), 1);
    EXPECT_EQ(rowCells(g, 1), (QStringList{"c", "d"}));
}

TEST(GridTextFile, MissingFileRaisesAndKeepsTheGrid) {
    GridModel g(textColumns(1));
    g.setCell(g.addRow(), 0, "kept");
    try {
        LoadGridFromTextFile(g, "/nonexistent/nowhere.dat");
        FAIL();
    } catch (const FqException &e) {
        EXPECT_EQ(e.className(), "EFOpenError");
        EXPECT_TRUE(e.message().contains("nowhere.dat"));
    }
    EXPECT_EQ(g.cell(0, 0), "kept");
}

TEST(GridTextFile, FailedSaveLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.dat");
    GridModel small(textColumns(1));
    small.setCell(small.addRow(), 0, "precious");
    SaveGridToTextFile(small, path);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A grid far bigger than the file size limit set for this process.
    GridModel big(textColumns(4));
    for (int r = 0; r < 20000; ++r) {
        const int row = big.addRow();
        for (int c = 0; c < 4; ++c)
            big.setCell(row, c, "0123456789abcdef");
    }
    // A small grid, written at once, too.
    GridModel middle(textColumns(4));
    for (int r = 0; r < 40; ++r)
        middle.setCell(middle.addRow(), 0, "0123456789abcdef");
    {
        const FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(SaveGridToTextFile(big, path), FqException);
    }
    {
        const FileSizeLimit limit(before.size() + 64);
        EXPECT_THROW(SaveGridToTextFile(middle, path), FqException);
    }

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.dat"});

    // A folder that does not exist is an error too.
    EXPECT_THROW(SaveGridToTextFile(small, dir.filePath("no/such/folder.dat")), FqException);
}

TEST(GridTextFile, RandomGridsRoundTrip) {
    // Every character survives; each line break (CR LF, lone CR, lone LF)
    // comes back as CR LF.
    QRandomGenerator rng(20241212);
    const QString alphabet = QStringLiteral("ab;\"\r\n xyz\u00E9\u20AC,0123456789.");
    QTemporaryDir dir;
    for (int round = 0; round < 50; ++round) {
        const int cols = 1 + rng.bounded(8);
        GridModel g(textColumns(cols));
        const int rows = rng.bounded(30);
        for (int r = 0; r < rows; ++r) {
            const int row = g.addRow();
            for (int c = 0; c < cols; ++c) {
                QString text;
                const int len = rng.bounded(12);
                for (int i = 0; i < len; ++i) {
                    text += alphabet[rng.bounded(alphabet.size())];
                }
                g.setCell(row, c, text);
            }
        }
        const QString path = dir.filePath("r.dat");
        SaveGridToTextFile(g, path);
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        ASSERT_EQ(GridToTextBytes(g), saved.readAll()) << "round " << round;
        GridModel back(textColumns(cols));
        LoadGridFromTextFile(back, path);
        ASSERT_EQ(back.rows(), g.rows()) << "round " << round;
        for (int r = 0; r < rows; ++r) {
            QStringList expected = rowCells(g, r);
            for (QString &cell : expected)
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(u'\r', u'\n')
                    .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            ASSERT_EQ(rowCells(back, r), expected) << "round " << round << " row " << r;
        }
    }
}

// The field rules unit by unit: quoted when the cell holds the separator or
// a quote, quotes doubled, each line break (CR LF, CR, LF) one "|".
QString encodedByTheRules(const QString &cell, QChar sep) {
    const bool quote = cell.contains(sep) || cell.contains(u'"');
    QString out = quote ? QStringLiteral("\"") : QString();
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c == u'"')
            out += QStringLiteral("\"\"");
        else if (c == u'\r' || (c == u'\n' && (i == 0 || cell[i - 1] != u'\r')))
            out += u'|';
        else if (c != u'\n')
            out += c;
    }
    return quote ? out + u'"' : out;
}

TEST(GridTextFile, RandomCellsAreWrittenByTheFieldRules) {
    // Long cells put the units to encode on every place of the writer's
    // wider reads; check boxes go out as "True" or "False".
    QRandomGenerator rng(4711);
    const QString alphabet = QStringLiteral("ab;,\"\r\n |\u00E9\u20AC0123456789");
    QVector<GridColumn> cols = textColumns(4);
    cols[3].kind = ColumnKind::CheckBox;
    for (const QChar sep : {QChar(u';'), QChar(u',')}) {
        GridModel g(cols);
        QString expected; // after the mark
        for (int r = 0; r < 300; ++r) {
            const int row = g.addRow();
            for (int c = 0; c < 3; ++c) {
                QString text;
                const int len = rng.bounded(rng.bounded(4) == 0 ? 40 : 10);
                for (int i = 0; i < len; ++i)
                    text += alphabet[rng.bounded(alphabet.size())];
                g.setCell(row, c, text);
                expected += encodedByTheRules(text, sep) + sep;
            }
            const bool on = rng.bounded(2);
            g.setCell(row, 3, on ? "1" : "false");
            expected += (on ? "True" : "False") + QStringLiteral("\r\n");
        }
        ASSERT_EQ(decodeLe(GridToTextBytes(g, sep)), expected) << "separator " << sep.toLatin1();
    }
}

TEST(GridTextFile, AFileInTheWritersFormComesBackByteForByte) {
    // Rows read from a file keep its separators between their cells; the
    // writer must tell them from a separator inside a cell.
    QVector<GridColumn> cols = textColumns(4);
    cols[2].kind = ColumnKind::CheckBox;
    const QString text = QStringLiteral("a;b;True;d\r\n"
                                        "\"x;y\";b;False;\r\n"
                                        "a;\"say \"\"hi\"\"\";True;\"last;\"\r\n"
                                        "one|two;;False;\r\n"
                                        ";;False;\r\n"
                                        "1;2;True;\"\"\"\"\r\n");
    for (const int block : {65536, 5}) {
        GridModel g(cols);
        LoadGridFromTextBytes(g, utf16le(text), u';', block);
        ASSERT_EQ(g.rows(), 6);
        EXPECT_EQ(GridToTextBytes(g), utf16le(text)) << "block " << block;
    }
}

TEST(GridTextFile, LargeFilesReadAcrossBlocks) {
    // Lines cross the reader's blocks, plain ones and quoted ones alike,
    // in both byte orders; one line alone is longer than a block.
    QRandomGenerator rng(77);
    const QString alphabet = QStringLiteral("abc;\"\r\n xyz\u00E9|0123456789");
    GridModel g(textColumns(3));
    for (int r = 0; r < 2000; ++r) {
        const int row = g.addRow();
        for (int c = 0; c < 3; ++c) {
            QString text;
            const int len = rng.bounded(rng.bounded(10) == 0 ? 400 : 20);
            for (int i = 0; i < len; ++i) {
                const QChar ch = alphabet[rng.bounded(alphabet.size())];
                text +=
                    ch == u'\r' || ch == u'\n' || ch == u'|' ? QStringLiteral("\r\n") : QString(ch);
            }
            g.setCell(row, c, text);
        }
    }
    g.setCell(1000, 1, QString(300000, u'w'));
    QTemporaryDir dir;
    const QString le = dir.filePath("le.dat");
    SaveGridToTextFile(g, le);

    QFile in(le);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray be = in.readAll();
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    const QString bePath = dir.filePath("be.dat");
    QFile out(bePath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(be);
    out.close();

    for (const QString &path : {le, bePath}) {
        GridModel back(textColumns(3));
        LoadGridFromTextFile(back, path);
        ASSERT_EQ(back.rows(), g.rows()) << path.toStdString();
        for (int r = 0; r < g.rows(); ++r)
            ASSERT_EQ(rowCells(back, r), rowCells(g, r)) << path.toStdString() << " row " << r;
    }
}

TEST(GridTextFile, HugeLinesAreReadAsTheyCome) {
    // Three million separators: the load fails at the column count without
    // holding the line whole.
    QByteArray separators = utf16le(QString(3'000'000, u';') + "\r\nnext\r\n");
    GridModel g(textColumns(20));
    try {
        LoadGridFromTextBytes(g, separators);
        FAIL();
    } catch (const FqException &e) {
        EXPECT_EQ(e.message(), "Cell out of bounds (20, 0)");
    }
    EXPECT_EQ(g.rows(), 1);

    // A cell of three million characters, quoted part and all, followed by
    // an ordinary line and a last line without a line end.
    const QString big = QString(3'000'000, u'x');
    GridModel h(textColumns(2));
    LoadGridFromTextBytes(h, utf16le("\"a;\"\"b\"" + big + "|y;2\r\nz;3\r\nlast"));
    ASSERT_EQ(h.rows(), 3);
    EXPECT_EQ(h.cell(0, 0), "a;\"b" + big + "\r\ny");
    EXPECT_EQ(h.cell(0, 1), "2");
    EXPECT_EQ(rowCells(h, 1), (QStringList{"z", "3"}));
    EXPECT_EQ(rowCells(h, 2), (QStringList{"last", ""}));
}

namespace {

// The reader's rules written out plainly, one unit at a time, to hold the
// reader's fast paths against.
struct RuleRead {
    QList<QStringList> rows;
    QString error;
};

RuleRead readByTheRules(const QByteArray &bytes, const QVector<GridColumn> &cols, QChar sep) {
    QString units;
    const auto byte = [&](qsizetype i) { return char16_t(uchar(bytes[i])); };
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool le = uchar(bytes[0]) == 0xFF;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            units += QChar(le ? char16_t(byte(i) | byte(i + 1) << 8)
                              : char16_t(byte(i) << 8 | byte(i + 1)));
    } else {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            units += QChar(byte(i));
    }
    RuleRead out;
    QStringList fields;
    QString text;
    int quotes = 0;
    bool rowOpen = false;
    const auto commit = [&] {
        if (!rowOpen)
            return;
        for (qsizetype c = fields.size(); c < cols.size(); ++c) {
            const ColumnKind k = cols[c].kind;
            fields << (k == ColumnKind::CheckBox                            ? "False"
                       : k == ColumnKind::Integer || k == ColumnKind::Image ? "0"
                                                                            : "");
        }
        out.rows << fields;
        fields.clear();
        rowOpen = false;
    };
    const auto endField = [&](bool lineEnd) {
        quotes = 0;
        rowOpen = true;
        if (fields.size() >= cols.size()) {
            const int row = int(out.rows.size());
            commit();
            out.error = QStringLiteral("Cell out of bounds (%1, %2)").arg(cols.size()).arg(row);
            return false;
        }
        const ColumnKind k = cols[fields.size()].kind;
        if (k == ColumnKind::CheckBox) {
            text = text == "1" || text.compare("true", Qt::CaseInsensitive) == 0 ? "True" : "False";
        } else if ((k == ColumnKind::Integer || k == ColumnKind::Image) && text.isEmpty()) {
            text = "0";
        } else if (k == ColumnKind::Integer || k == ColumnKind::Image) {
            qsizetype lead = 0;
            while (lead < text.size() && text[lead] == u' ')
                ++lead;
            bool ok = false;
            const int v = text.mid(lead).toInt(&ok);
            if (!ok || text.mid(lead).trimmed().size() != text.size() - lead) {
                out.error = QStringLiteral("'%1' is not a valid integer value").arg(text);
                commit();
                return false;
            }
            text = QString::number(v);
        }
        fields << text;
        text.clear();
        if (lineEnd)
            commit();
        return true;
    };
    for (const QChar ch : units) {
        const char16_t c = ch.unicode();
        if (c == sep.unicode()) {
            if (quotes % 2)
                text += ch;
            else if (!endField(false))
                return out;
        } else if (c == u'|') {
            text += "\r\n";
        } else if (c == u'"') {
            ++quotes;
            if (quotes % 2 && (!text.isEmpty() || quotes == 3))
                text += ch;
        } else if (c == u'\n') {
            if (!endField(true))
                return out;
        } else if (c != u'\r') {
            text += ch;
        }
    }
    if (!text.isEmpty() && !endField(false))
        return out;
    commit();
    return out;
}

} // namespace

TEST(GridTextFile, ReadsAsTheRulesSayUnitByUnit) {
    // Lines mostly as the writer makes them, with quoted fields, line breaks,
    // typed cells in and out of their stored form, and damage here and there,
    // over many columns so that the reader's word-wide scans are crossed.
    QRandomGenerator rng(0x72756C65u);
    const QStringList clean = {"a",     "xyz", "\u00E9\u20AC", " ",  "1",    "-0",
                               "007",   "-3",  " 5",           "5 ", "True", "true",
                               "False", "yes", "2147483648",   "0",  "12",   QString(70, u'w')};
    const QStringList quoted = {"\"a;b\"", "\"say \"\"hi\"\"\"", "x|y", "\"\"", "\"|\""};
    const QStringList damage = {";", "\"", "|", "\r", "\n", "\"\"", "\r\n", ","};
    for (int round = 0; round < 600; ++round) {
        QVector<GridColumn> cols = textColumns(1 + rng.bounded(rng.bounded(4) ? 24 : 4));
        for (GridColumn &c : cols)
            c.kind = ColumnKind(rng.bounded(8));
        // A separator beyond ASCII takes the reader's slower scan.
        const QChar sep = rng.bounded(5) ? u';' : rng.bounded(3) ? u',' : QChar(0x00A7);
        QString text;
        for (int line = rng.bounded(40); line > 0; --line) {
            const int kind = rng.bounded(10); // 0-6 clean, 7-8 a quoted field, 9 damaged
            const int fields = rng.bounded(8) ? 1 + rng.bounded(cols.size()) : cols.size() + 1;
            const int special = rng.bounded(fields);
            for (int field = 0; field < fields; ++field) {
                if (kind >= 7 && field == special) {
                    text += quoted[rng.bounded(quoted.size())];
                } else {
                    for (int n = rng.bounded(3); n > 0; --n) {
                        text += clean[rng.bounded(clean.size())];
                        if (kind == 9 && rng.bounded(3) == 0)
                            text += damage[rng.bounded(damage.size())];
                    }
                }
                if (field + 1 < fields)
                    text += sep;
            }
            if (rng.bounded(30))
                text += "\r\n";
        }
        QByteArray bytes;
        switch (rng.bounded(3)) {
        case 0:
            bytes = utf16le(text);
            break;
        case 1: // big-endian
            bytes = utf16le(text);
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
            break;
        default:
            bytes = text.toLatin1();
            if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
                bytes.prepend(' ');
            break;
        }
        const RuleRead expected = readByTheRules(bytes, cols, sep);
        for (const int block : {65536, 1 + int(rng.bounded(300))}) {
            GridModel g(cols);
            QString error;
            try {
                LoadGridFromTextBytes(g, bytes, sep, block);
            } catch (const FqException &e) {
                error = e.message();
            }
            const std::string what = "round " + std::to_string(round) + " block " +
                                     std::to_string(block) + ": " + text.toStdString();
            ASSERT_EQ(error, expected.error) << what;
            ASSERT_EQ(g.rows(), expected.rows.size()) << what;
            for (int r = 0; r < g.rows(); ++r)
                ASSERT_EQ(rowCells(g, r), expected.rows[r]) << what << " row " << r;
        }
    }
}

TEST(GridTextFile, TellsAFileWhoseLastLineHasNoLineEnd) {
    TempProgramFolder folder;
    const struct {
        const char *name;
        QByteArray bytes;
        bool open;
    } cases[] = {
        {"no bytes", {}, false},
        {"the mark alone", utf16le(""), false},
        {"whole", utf16le("a;b\r\nc;d\r\n"), false},
        {"LF alone", utf16le("a;b\n"), false},
        {"cut in a line", utf16le("a;b\r\nc;"), true},
        {"cut between CR and LF", utf16le("a;b\r"), true},
        {"half a character", utf16le("a;b\r\n") + QByteArray("\n"), true},
        {"big-endian whole", QByteArray("\xFE\xFF\0a\0\r\0\n", 8), false},
        {"8-bit whole", QByteArray("a;b\r\n"), false},
        {"8-bit cut", QByteArray("a;b"), true},
    };
    for (const auto &c : cases) {
        folder.write("t.fqe", c.bytes);
        GridModel g(textColumns(2));
        bool open = !c.open;
        LoadGridFromTextFile(g, folder.file("t.fqe"), u';', &open);
        EXPECT_EQ(open, c.open) << c.name;
    }
}

// The imports drop the fields past the columns: on plain lines, quoted ones,
// in small blocks and on a line of a million separators, which must neither
// fail nor keep its fields.
TEST(GridTextFileExtraFields, DropKeepsTheColumnsAndTheRest) {
    QVector<GridColumn> cols(3);
    cols[2].kind = ColumnKind::CheckBox;
    const QByteArray bytes = QByteArray("a,b,1,x,y\r\n") + "\"c,d\",\"e\"\"\",true,\"q,\"\"\",z|w\r\n" +
                             "f\r\n" + "g,h,0," + QByteArray(1000000, ',') + "tail\r\n" + "i,j";
    for (int block : {65536, 7}) {
        GridModel g(cols);
        LoadGridFromTextBytes(g, bytes, u',', block, ExtraFields::Drop);
        ASSERT_EQ(g.rows(), 5) << block;
        EXPECT_EQ(rowCells(g, 0), (QStringList{"a", "b", "True"})) << block;
        EXPECT_EQ(rowCells(g, 1), (QStringList{"c,d", "e\"", "True"})) << block;
        EXPECT_EQ(rowCells(g, 2), (QStringList{"f", "", "False"})) << block;
        EXPECT_EQ(rowCells(g, 3), (QStringList{"g", "h", "False"})) << block;
        EXPECT_EQ(rowCells(g, 4), (QStringList{"i", "j", "False"})) << block;
    }
    GridModel g(cols);
    EXPECT_TRUE(thrown([&] { LoadGridFromTextBytes(g, bytes, u','); }).contains("out of bounds"));
}

namespace {
// A grid of every way a row is stored: rows as a load keeps them (plain, and
// with quoted fields, line breaks and a check box read from "1"), rows
// rewritten since, rows of empty cells, hidden rows and one long memo full
// of the units the encoder changes. `rows` loaded lines cross the writer's
// batches when there are enough of them.
std::unique_ptr<GridModel> oddCellsGrid(int rows, int memoUnits) {
    QVector<GridColumn> cols = textColumns(6);
    cols[3].kind = ColumnKind::CheckBox;
    cols[4].kind = ColumnKind::Memo;
    auto grid = std::make_unique<GridModel>(cols);
    GridModel &g = *grid;
    QString text;
    for (int r = 0; r < rows; ++r) {
        switch (r % 5) {
        case 0:
        case 1:
            text += QStringLiteral("%1;Diesel;12,5;True;;x\r\n").arg(r);
            break;
        case 2:
            text += QStringLiteral("%1;\"a;b\";\"say \"\"hi\"\"\";1;one|two;\r\n").arg(r);
            break;
        case 3:
            text += QStringLiteral(";;;False;;\r\n");
            break;
        default:
            text += QStringLiteral("%1;Stra\u00DFe \u20AC;;False;;\u00E9\r\n").arg(r);
            break;
        }
    }
    LoadGridFromTextBytes(g, utf16le(text));
    for (int r = 1; r < g.rows(); r += 7)
        g.setCell(r, 1, QStringLiteral("written since"));
    for (int r = 4; r < g.rows(); r += 11)
        g.setRowVisible(r, false);
    g.addRow();
    const int last = g.addRow();
    QString memo;
    const QString pieces[] = {"ab", ";", "\"", "\r\n", "\r", "\n", "|", "cd\u00FC"};
    for (int i = 0; memo.size() < memoUnits; ++i)
        memo += pieces[(i * 7 + i / 3) % 8];
    g.setCell(last, 4, memo);
    g.setCell(last, 3, QStringLiteral("True"));
    g.setCell(last, 0, QStringLiteral("last"));
    return grid;
}
} // namespace

// The file writers take the rows from where they are stored; the bytes stay
// those of the encoder: the fixture holds what the writer wrote before, and
// a grid big enough to cross every batch gives the in-memory writer's bytes,
// through a single file and through a set.
TEST(GridTextFile, TheFileWritersKeepTheEncodersBytes) {
    QTemporaryDir dir;
    const auto small = oddCellsGrid(40, 300);
    const QString path = dir.filePath("odd.fqf");
    SaveGridToTextFile(*small, path);
    EXPECT_EQ(fileBytes(path), fileBytes(fixturePath("grid/oddcells.fqf")));
    EXPECT_EQ(GridToTextBytes(*small), fileBytes(fixturePath("grid/oddcells.fqf")));

    const auto big = oddCellsGrid(5000, 1 << 20);
    const QByteArray expected = GridToTextBytes(*big);
    SaveGridToTextFile(*big, path);
    EXPECT_EQ(fileBytes(path), expected);
    FileSetWriter set;
    set.addGrid(*small, dir.filePath("a.fqm"));
    set.addGrid(*big, dir.filePath("b.fqm"));
    set.commit();
    EXPECT_EQ(fileBytes(dir.filePath("a.fqm")), fileBytes(fixturePath("grid/oddcells.fqf")));
    EXPECT_EQ(fileBytes(dir.filePath("b.fqm")), expected);
}

// A write that fails part-way through the rows of the second file of a set
// (the disk full) leaves every file of the set as it was.
TEST(GridTextFile, ASetWhoseWriteFailsLeavesEveryOldFile) {
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    folder.write("b.fqm", "old b");
    const auto small = oddCellsGrid(40, 300);
    const auto big = oddCellsGrid(20000, 100);
    try {
        const FileSizeLimit limit(64 * 1024);
        FileSetWriter set;
        set.addGrid(*small, folder.file("a.fqf"));
        set.addGrid(*big, folder.file("b.fqm"));
        set.commit();
        ADD_FAILURE() << "the set was written";
    } catch (const FqException &e) {
        EXPECT_EQ(e.message(),
                  "Cannot write file \"" + folder.file("b.fqm") + "\". File too large");
    }
    EXPECT_EQ(folder.read("a.fqf"), "old a");
    EXPECT_EQ(folder.read("b.fqm"), "old b");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.fqf", "b.fqm"}));
    // The next write starts clean: nothing the failed one had encoded goes with it.
    FileSetWriter again;
    again.addGrid(*small, folder.file("a.fqf"));
    again.commit();
    EXPECT_EQ(fileBytes(folder.file("a.fqf")), fileBytes(fixturePath("grid/oddcells.fqf")));
}

// A line taken over as it was read goes out unchanged only under the
// separator it was read with; under another, its cells are encoded by the
// field rules.
TEST(GridTextFile, ALineReadWithOneSeparatorIsEncodedForAnother) {
    struct Case {
        int columns;
        QChar readWith, writeWith;
        QString line, written;
    } cases[] = {
        {1, u',', u';', "a;b\r\n", "\"a;b\"\r\n"},
        {2, u',', u';', "a;b,c\r\n", "\"a;b\";c\r\n"},
        {2, u';', u',', "a,b;c\r\n", "\"a,b\",c\r\n"},
        {2, u';', u';', "a,b;c\r\n", "a,b;c\r\n"},
    };
    for (const Case &c : cases) {
        GridModel g(textColumns(c.columns));
        LoadGridFromTextBytes(g, utf16le(c.line), c.readWith);
        EXPECT_EQ(decodeLe(GridToTextBytes(g, c.writeWith)), c.written) << qPrintable(c.line);
        EXPECT_EQ(saveToText(g, c.writeWith), c.written) << qPrintable(c.line);
    }
}

TEST(GridTextFile, CellsRewrittenInPlaceLeaveTheOtherRowsAndTheFileIntact) {
    // Rows as a load left them (written where they stand), rows inserted
    // from the empty row (whose text they share), a row written since, and
    // cells that change length (the row rebuilt).
    QTemporaryDir dir;
    QVector<GridColumn> cols = textColumns(3);
    cols[1].kind = ColumnKind::Integer; // an empty row holds "0" here
    GridModel source(cols);
    for (const QStringList &row : {QStringList{"abc", "1", "x1"}, QStringList{"abcd", "2", "x2"}}) {
        const int r = source.addRow();
        for (int c = 0; c < 3; ++c)
            source.setCell(r, c, row[c]);
    }
    const QString path = dir.filePath(QStringLiteral("g.txt"));
    SaveGridToTextFile(source, path);
    GridModel g(cols);
    LoadGridFromTextFile(g, path);
    g.addRow();
    g.addRow();
    g.setCell(g.addRow(), 0, QStringLiteral("abc"));
    EXPECT_EQ(g.number(0, 1), 1); // kept with the row until the cell is written

    const std::map<QString, QString> rewrites = {
        {"abc", "a;b"}, // as long, but a line no longer to be written as read
        {"abcd", "ab"}, // shorter
        {"1", "7"},
        {"0", "9"},
    };
    QString given;
    QSignalSpy changed(&g, &GridModel::changed);
    const int columns[] = {0, 1};
    const int n = g.rewriteCells(columns, [&](int, int, QStringView text) -> std::optional<QStringView> {
        const auto it = rewrites.find(text.toString());
        if (it == rewrites.end())
            return std::nullopt;
        given = it->second;
        return QStringView(given);
    });
    EXPECT_EQ(n, 7);
    EXPECT_EQ(changed.count(), 1);
    const QStringList expected[] = {{"a;b", "7", "x1"}, {"ab", "2", "x2"}, {"", "9", ""},
                                    {"", "9", ""},      {"a;b", "9", ""}};
    auto expectRows = [&](const GridModel &grid) {
        ASSERT_EQ(grid.rows(), 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(grid.cell(r, c), expected[r][c]) << r << ' ' << c;
    };
    expectRows(g);
    EXPECT_EQ(g.number(0, 1), 7);
    EXPECT_EQ(g.cell(g.addRow(), 1), "0"); // the empty row itself is untouched
    g.deleteRow(5);

    SaveGridToTextFile(g, path);
    GridModel back(cols);
    LoadGridFromTextFile(back, path);
    expectRows(back);
}
