// "driver.dat": the bytes written for the driver grid, and what is read back
// from the forms older copies and damaged files take.
#include "storage/drivernamelist.h"

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "grid/gridmodel.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"

namespace {
// Builds a grid with one row per name, in list order, setting only the Name cell, so duplicates
// become separate rows.
std::unique_ptr<GridModel> drivers(const QStringList &names) {
    auto g = std::make_unique<GridModel>(driverColumns());
    for (const QString &n : names)
        g->setCell(g->addRow(), DriverCol::Name, n);
    return g;
}
} // namespace

TEST(DriverNameList, OneUtf8LinePerDriverInGridOrderEachEndedByCrLf) {
    // The names cover accented Latin and Cyrillic text, which is written as UTF-8, leading spaces
    // and ; | " characters, which are kept as they are, a duplicate, which is kept, and control
    // characters: in the expected bytes a newline or tab becomes a space and the NUL disappears.
    const QStringList names = {"Kovács Éva", " lead;ing|\"q\"", "Ivan Petrov",     "Ivan Petrov",
                               "Иван",       "two\nlines",      u"N\u0000ul\tl"_qs};
    EXPECT_EQ(DriverNameList::bytes(*drivers(names)),
              QByteArray("Kov\xC3\xA1\x63s \xC3\x89va\r\n lead;ing|\"q\"\r\nIvan Petrov\r\nIvan "
                         "Petrov\r\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\r\ntwo lines\r\nNul l\r\n"));
    // An empty grid gives no bytes at all, not a lone CRLF.
    EXPECT_EQ(DriverNameList::bytes(*drivers({})), QByteArray());

    TempProgramFolder folder;
    // Writing over an existing "old" file checks that write replaces the contents rather than
    // appending to them.
    folder.write("driver.dat", "old");
    DriverNameList::write(*drivers(names));
    EXPECT_EQ(folder.read("driver.dat"), DriverNameList::bytes(*drivers(names)));
    // Control characters are dropped, so the reader takes the whole file.
    QStringList back = names;
    // The expected read-back holds the cleaned forms, because the raw control characters never
    // reach the file.
    back[5] = "two lines";
    back[6] = "Nul l";
    EXPECT_EQ(DriverNameList::read(), back);
}

TEST(DriverNameList, ReadsOlderEncodingsAndSkipsBlankLines) {
    TempProgramFolder folder;
    // A missing file reads as an empty list rather than throwing.
    EXPECT_EQ(DriverNameList::read(), QStringList()); // no file
    // The cases are bare single bytes read as Windows-1252, UTF-16LE with a BOM, and UTF-8 with a
    // BOM and LF endings. In every case, empty and whitespace-only lines and a missing final
    // newline add no entries.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"Anna\r\n\r\nB\xE9la\r\n", {"Anna", "B\u00e9la"}}, // Windows-1252
        {textcodec::utf16LeWithBom("Anna\r\n  \r\nBéla"), {"Anna", "Béla"}},
        {"\xEF\xBB\xBF"
         "Anna\nBéla\n\n",
         {"Anna", "Béla"}},
    };
    for (const auto &[bytes, names] : cases) {
        folder.write("driver.dat", bytes);
        EXPECT_EQ(DriverNameList::read(), names);
    }
}

TEST(DriverNameList, RefusesBinaryAndHugeFilesWithAReason) {
    TempProgramFolder folder;
    // The explicit length keeps the embedded NUL, and NUL and control bytes make the file count as
    // binary.
    folder.write("driver.dat", QByteArray("Anna\0\x01\x02\xFF", 8));
    EXPECT_THROW(DriverNameList::read(), EReadError);
    QByteArray huge(DriverNameList::MaxFileSize + 1, 'a');
    folder.write("driver.dat", huge);
    // A try/catch is used here rather than EXPECT_THROW so that the message itself can be checked.
    try {
        DriverNameList::read();
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const EReadError &e) {
        EXPECT_TRUE(e.message().contains("too large")) << e.message();
    }
}
