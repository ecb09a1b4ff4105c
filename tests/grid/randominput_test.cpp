// Seeded random input for both grid readers: damaged, binary and hostile
// bytes must end in a loaded grid or a clear error, never a crash or a hang,
// and whatever loads must survive a save and a reload unchanged. Inputs a
// coverage-guided fuzzer found interesting are kept as fixtures and replayed.
#include "base/fqexception.h"
#include "grid/gridlayout.h"
#include "grid/gridmodel.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QVector<GridColumn> randomColumns(QRandomGenerator &rng) {
    // Gives 1 to 8 columns, each with a kind drawn from the first eight ColumnKind values (0 to
    // 7), so the reader sees varied column counts and kinds.
    QVector<GridColumn> cols(1 + rng.bounded(8));
    for (GridColumn &c : cols)
        c.kind = ColumnKind(rng.bounded(8));
    return cols;
}

// Bytes weighted towards what the reader acts on.
QByteArray randomBytes(QRandomGenerator &rng) {
    // Sixteen two-byte units the loop below draws from; each one is written low byte first.
    static const char16_t units[] = {u';', u',',   u'"',   u'|',   u'\r',  u'\n',  u'a',   u'1',
                                     u' ', 0xFEFF, 0xFFFE, 0xD800, 0xDC00, 0x0000, 0x00E9, 0x20AC};
    QByteArray out;
    // Cases 0 and 1 start the input with one of two fixed two-byte prefixes; cases 2 and 3 add
    // none, so the bytes can start with either prefix only by chance.
    switch (rng.bounded(4)) {
    case 0:
        out.append("\xFF\xFE", 2);
        break;
    case 1:
        out.append("\xFE\xFF", 2);
        break;
    default:
        break; // 8-bit, or a mark made by chance
    }
    const int n = rng.bounded(600);
    for (int i = 0; i < n; ++i) {
        // About one step in five appends a single random byte instead of a whole unit, which
        // shifts the pairing of every unit written after it.
        if (rng.bounded(5) == 0) {
            out.append(char(rng.bounded(256)));
            continue;
        }
        const char16_t u = units[rng.bounded(int(std::size(units)))];
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    // One input in three loses 0 to all of its bytes from the end; chopping 3 bytes from 10, for
    // example, leaves 7 and half a unit at the end.
    if (rng.bounded(3) == 0)
        out.chop(rng.bounded(int(out.size()) + 1)); // truncated, odd sizes included
    return out;
}

std::vector<QStringList> cellsOf(const GridModel &g) {
    std::vector<QStringList> rows;
    for (int r = 0; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.columns(); ++c)
            cells << g.cell(r, c);
        rows.push_back(cells);
    }
    return rows;
}

// Loads the bytes; whatever was loaded must come back the same through a
// save and a reload.
void loadAndRoundTrip(const QVector<GridColumn> &cols, const QByteArray &bytes, QChar sep,
                      const QString &folder, const std::string &what, int block = 65536) {
    GridModel g(cols);
    QString error;
    // A refusal must come as an FqException with a message; any other exception escapes and fails
    // the test, and the text is kept so the block-wise reading can be compared against it.
    try {
        LoadGridFromTextBytes(g, bytes, sep);
    } catch (const FqException &e) {
        error = e.message();
        ASSERT_FALSE(error.isEmpty()) << what;
    }
    // 65536 is the default block size, so the second reading runs only when the caller asked for
    // another size; matching cells and message catch any result that depends on where a block
    // ends.
    if (block != 65536) {
        // Reading in small blocks gives the very same grid and error.
        GridModel small(cols);
        QString smallError;
        try {
            LoadGridFromTextBytes(small, bytes, sep, block);
        } catch (const FqException &e) {
            smallError = e.message();
        }
        ASSERT_EQ(smallError, error) << what << " block " << block;
        ASSERT_EQ(cellsOf(small), cellsOf(g)) << what << " block " << block;
    }
    // The save and reload run even after a refusal, so whatever rows the failed load left in g
    // must also survive the round trip.
    const QString path = folder + "/rt.dat";
    SaveGridToTextFile(g, path, sep);
    GridModel back(cols);
    LoadGridFromTextFile(back, path, sep);
    ASSERT_EQ(cellsOf(back), cellsOf(g)) << what;
}

} // namespace

TEST(RandomInput, TextReaderLoadsOrRefusesAndRoundTrips) {
    // The fixed seed draws the same 3000 inputs on every run, so a failure reproduces by its input
    // number; one input in four uses ',' as the separator, and the block size is 1 to 40 bytes.
    QRandomGenerator rng(0x6772696Eu);
    QTemporaryDir dir;
    for (int i = 0; i < 3000; ++i) {
        const QVector<GridColumn> cols = randomColumns(rng);
        const QByteArray bytes = randomBytes(rng);
        const QChar sep = rng.bounded(4) == 0 ? u',' : u';';
        loadAndRoundTrip(cols, bytes, sep, dir.path(), "input " + std::to_string(i),
                         1 + rng.bounded(40));
        // An ASSERT inside the helper only leaves the helper, so the loop checks for a fatal
        // failure and stops at the first failing input.
        if (HasFatalFailure())
            return;
    }
}

// Replays each stored input with 1, 3, 8 and 20 columns; the block size 1 + n % 5 gives 2, 4, 4
// and 1, so each file is also read in small blocks and compared.
TEST(RandomInput, KeptFuzzInputsLoadOrRefuse) {
    const QDir fixtures(fixturePath("grid/textreader"));
    const QStringList files = fixtures.entryList(QDir::Files);
    // An empty or missing fixtures folder would otherwise pass with nothing replayed.
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir dir;
    for (const QString &name : files) {
        QFile f(fixtures.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (int n : {1, 3, 8, 20}) {
            QVector<GridColumn> cols(n);
            for (int c = 0; c < n; ++c)
                cols[c].kind = ColumnKind(c % 8);
            loadAndRoundTrip(cols, bytes, u';', dir.path(), name.toStdString(), 1 + n % 5);
        }
    }
}

// Feeds 3 MiB plus one byte of seeded noise behind a fixed two-byte prefix into 20 columns; the
// only accepted refusal is an FqException whose message starts with "Cell out of bounds", and any
// other exception fails the test.
TEST(RandomInput, BigBinaryFileGivesADefinedResult) {
    QRandomGenerator rng(42);
    QByteArray bytes(3 * 1024 * 1024 + 1, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(rng.bounded(256));
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    QVector<GridColumn> cols(20);
    GridModel g(cols);
    try {
        LoadGridFromTextBytes(g, bytes);
    } catch (const FqException &e) {
        EXPECT_TRUE(e.message().startsWith("Cell out of bounds")) << e.message().toStdString();
    }
    // Reached when the load returns or refuses as expected; the test checks only that the outcome
    // is defined, not what was loaded.
    SUCCEED();
}

// Writes 400 seeded layout files that mix section names, column indexes from -2 to 24 and
// malformed values, then loads each into a grid of 1 to 22 columns; whatever the file says, the
// positions must stay a permutation and the widths must stay non-negative.
TEST(RandomInput, LayoutReaderKeepsAValidLayout) {
    QRandomGenerator rng(0x6c61796fu);
    const char *sections[] = {
        "CommonTASK",    "Columns Sort KindTASK", "Visible ColumnsTASK", "SortedTASK",
        "PositionsTASK", "Columns SizesTASK",     "positionstask",       "Other"};
    const char *values[] = {"0",         "1", "-1", "2",   "13", "99999999999", "0x10", "Ascending",
                            "ascending", "",  " 3", "abc", "=",  "[",           "\xE9"};
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.ini");
    for (int i = 0; i < 400; ++i) {
        QByteArray text;
        const int lines = rng.bounded(60);
        for (int l = 0; l < lines; ++l) {
            // About one line in six is a section header; the rest are ColumnN=value lines, where N
            // may be negative or past the grid's last column.
            if (rng.bounded(6) == 0)
                text += QByteArray("[") + sections[rng.bounded(int(std::size(sections)))] + "]";
            else
                text += "Column" + QByteArray::number(rng.bounded(-2, 25)) + "=" +
                        values[rng.bounded(int(std::size(values)))];
            text += rng.bounded(2) ? "\r\n" : "\n";
        }
        // The same file is truncated and rewritten each round, and closed before loading so the
        // reader sees all of it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();

        const int n = 1 + rng.bounded(22);
        GridModel g{QVector<GridColumn>(n)};
        g.addRow();
        g.addRow();
        LoadGridLayoutFromIni(g, path, "TASK");
        // Checking n positions across n columns for range and uniqueness means each of 0 to n-1 is
        // used exactly once.
        std::vector<bool> seen(size_t(n), false);
        for (int c = 0; c < n; ++c) {
            const int p = g.column(c).position;
            ASSERT_TRUE(p >= 0 && p < n && !seen[size_t(p)]) << "input " << i << " column " << c;
            seen[size_t(p)] = true;
            ASSERT_GE(g.column(c).width, 0);
        }
    }
}
