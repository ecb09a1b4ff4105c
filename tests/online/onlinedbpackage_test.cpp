/*
 * Tests how a downloaded online-database package is unpacked and repacked. extractOnlineDbTable
 * copies only the entry named exactly onlinedb.dtb to a temporary file and throws EReadError for
 * any other package, while repackOnlineDbTable writes a table file back into the archive. A
 * refusal must leave the target file as it was, and it must not keep memory across many tries. The
 * size cap on the entry is also checked. Archives are built with writeZip and read back through
 * zipreadback.
 */
#include "base/fqexception.h"
#include "online/onlinedbpackage.h"
#include "onlinetestsupport.h"
#include "zipreadback.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <map>

TEST(OnlineDbPackage, OnlyTheEntryOfThatExactNameIsExtracted) {
    TempProgramFolder folder;
    const QString zip = folder.file("onlinedb.zip"), temp = folder.file("onlinedb.temp");
    // An empty expected value marks a case that must throw. An entry inside any folder, with other
    // letter case or under another name does not count as the table, and bodies that are not
    // archives are refused the same way.
    const struct {
        const char *what;
        ZipEntries entries;
        const char *raw;     // the package's bytes instead of an archive
        QByteArray expected; // empty: refused
    } cases[] = {
        {"the entry", {{"readme.txt", "r"}, {"onlinedb.dtb", "table"}}, nullptr, "table"},
        {"a folder above", {{"../onlinedb.dtb", "evil"}}, nullptr, {}},
        {"a folder below", {{"x/onlinedb.dtb", "evil"}}, nullptr, {}},
        {"another case", {{"ONLINEDB.DTB", "evil"}}, nullptr, {}},
        {"no entry", {{"other.dtb", "x"}}, nullptr, {}},
        {"an HTML page", {}, "<html><body>Not found</body></html>", {}},
        {"an empty body", {}, "", {}},
    };
    for (const auto &c : cases) {
        // Reset before every case, so a refusal is checked against known content rather than
        // against what the previous case extracted.
        folder.write("onlinedb.temp", "before");
        if (c.raw)
            folder.write("onlinedb.zip", c.raw);
        else
            writeZip(zip, c.entries);
        if (c.expected.isEmpty()) {
            EXPECT_THROW(extractOnlineDbTable(zip, temp), EReadError) << c.what;
            EXPECT_EQ(folder.read("onlinedb.temp"), "before") << c.what;
        } else {
            extractOnlineDbTable(zip, temp);
            EXPECT_EQ(folder.read("onlinedb.temp"), c.expected) << c.what;
        }
    }
}

// A refused package gives back everything it took, however often it comes:
// the server may send an error page on every try.
TEST(OnlineDbPackage, ARefusedPackageLeavesNoMemoryBehind) {
    TempProgramFolder folder;
    const QString zip = folder.file("onlinedb.zip"), temp = folder.file("onlinedb.temp");
    // An HTML page and a body that starts like an archive but is cut short are each refused 20,000
    // times.
    for (const char *raw : {"<html><body>Not found</body></html>", "PK\x05\x06 cut short"}) {
        folder.write("onlinedb.zip", raw);
        const auto refuse = [&] { EXPECT_THROW(extractOnlineDbTable(zip, temp), EReadError); };
        refuse(); // what the first try sets up once
        // mallinfo2().uordblks is glibc's count of heap bytes in use. Measuring after the warm-up
        // call keeps one-time setup out of the difference. Allowing 1 << 20 = 1,048,576 bytes over
        // 20,000 refusals leaves about 52 bytes each, so even a small leak per refusal would fail.
        const qint64 before = qint64(mallinfo2().uordblks);
        for (int i = 0; i < 20000; ++i)
            refuse();
        EXPECT_LT(qint64(mallinfo2().uordblks) - before, 1 << 20) << raw;
    }
}

TEST(OnlineDbPackage, AnEntryOverTheCapIsRefused) {
    TempProgramFolder folder;
    const QString zip = folder.file("onlinedb.zip");
    // Deflated to a few bytes, as a ZIP bomb is.
    writeZip(zip, {{"onlinedb.dtb", QByteArray(100000, '\0')}});
    // The third argument is a cap on the entry's unpacked bytes. The entry holds 100,000 bytes, so
    // a cap of 99,999 throws before any temporary file is created, while a cap of exactly 100,000
    // passes; the cap is inclusive.
    EXPECT_THROW(extractOnlineDbTable(zip, folder.file("onlinedb.temp"), 99999), EReadError);
    EXPECT_FALSE(folder.exists("onlinedb.temp"));
    extractOnlineDbTable(zip, folder.file("onlinedb.temp"), 100000);
    EXPECT_EQ(folder.read("onlinedb.temp").size(), 100000);
}

TEST(OnlineDbPackage, RepackReplacesTheTableAndKeepsTheRest) {
    TempProgramFolder folder;
    const QString zip = folder.file("onlinedb.zip");
    writeZip(zip, {{"onlinedb.dtb", "old table"}, {"notes/readme.txt", "kept"}});
    folder.write("onlinedb.dtb", QByteArray(5000, 'n'));
    // The 5000 'n' bytes replace the old table entry, and the readme in its folder must come
    // through unchanged. The whole archive staying under 1000 bytes only holds if the new entry is
    // compressed.
    repackOnlineDbTable(zip, folder.file("onlinedb.dtb"));
    std::map<QString, QByteArray> entries;
    for (const zipreadback::Entry &e : zipreadback::readArchive(zip).entries)
        entries[e.name] = e.bytes;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("onlinedb.dtb"), QByteArray(5000, 'n'));
    EXPECT_EQ(entries.at("notes/readme.txt"), "kept");
    EXPECT_LT(folder.read("onlinedb.zip").size(), 1000); // deflated

    // A package that is no archive stays as it was.
    folder.write("onlinedb.zip", "<html>");
    EXPECT_THROW(repackOnlineDbTable(zip, folder.file("onlinedb.dtb")), EReadError);
    EXPECT_EQ(folder.read("onlinedb.zip"), "<html>");
    // Only onlinedb.zip and onlinedb.dtb remain, so the refused repack left no file of its own.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2); // no temporary left
}
