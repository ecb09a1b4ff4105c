// The logbook's note files: their bytes, their reading and the set written.
#include "base/textcodec.h"
#include "reports/logbook.h"
#include "storage/filesetwriter.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Logbook, BytesAreUtf16WithCrLfBetweenLines) {
    // Empty text gives the byte order mark alone.
    EXPECT_EQ(logbookBytes({}), QByteArray("\xFF\xFE"));
    EXPECT_EQ(logbookBytes("a\nb"), textcodec::utf16LeWithBom("a\r\nb"));
    EXPECT_EQ(logbookBytes("a\nb\n"), textcodec::utf16LeWithBom("a\r\nb\r\n"));
    // A CR LF pair stays as one line end, and a lone CR becomes CR LF.
    EXPECT_EQ(logbookBytes("a\r\nb\rc"), textcodec::utf16LeWithBom("a\r\nb\r\nc"));
}

TEST(Logbook, ReadsEveryFormAndRefusesHugeFiles) {
    TempProgramFolder folder;
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"le.dat", textcodec::utf16LeWithBom("Öl\r\nwechsel\r\n")},
        {"be.dat", QByteArray("\xFE\xFF\x00\xD6\x00l\x00\r\x00\n\x00w\x00"
                              "e\x00"
                              "c\x00h\x00s\x00"
                              "e\x00l\x00\r\x00\n",
                              26)},
        {"utf8.dat", QByteArray("\xEF\xBB\xBF") + QString("Öl\r\nwechsel\r\n").toUtf8()},
        {"cp1252.dat", QByteArray("\xD6l\nwechsel\n")},
    };
    for (const auto &f : files) {
        folder.write(f.name, f.bytes);
        // Each encoding comes back as the same text, with LF line ends.
        EXPECT_EQ(readLogbookFile(folder.file(f.name)), "Öl\nwechsel\n") << f.name;
    }
    // A missing file reads as empty text.
    EXPECT_EQ(readLogbookFile(folder.file("none.dat")), "");
    folder.write("huge.dat", "x");
    QFile huge(folder.file("huge.dat"));
    // The file is grown one byte past kLogbookMaxBytes, so reading it fails with "too large".
    ASSERT_TRUE(huge.resize(kLogbookMaxBytes + 1));
    EXPECT_TRUE(thrown([&] { readLogbookFile(folder.file("huge.dat")); }).contains("too large"));
}

TEST(Logbook, BothFilesAreWrittenOrNeither) {
    TempProgramFolder folder;
    const QString general = folder.file("log.dat"), vehicle = folder.file("Golf_log.dat");
    writeLogbookFiles(general, "old", vehicle, "old car");
    // The hook throws on the vehicle file, failing the write partway through the set.
    FileSetWriter::setFailureHookForTest([&](const QString &target) {
        if (target == vehicle)
            throw FqException("disk full");
    });
    EXPECT_FALSE(thrown([&] { writeLogbookFiles(general, "new", vehicle, "new car"); }).isEmpty());
    // The hook is cleared so that later writes go through.
    FileSetWriter::setFailureHookForTest({});
    // Neither file changed, though the general file came first.
    EXPECT_EQ(readLogbookFile(general), "old");
    EXPECT_EQ(readLogbookFile(vehicle), "old car");
    {
        FileSizeLimit limit(8);
        // Under FileSizeLimit(8) the longer text cannot be written, and the old file stays.
        EXPECT_FALSE(thrown([&] { writeLogbookFiles(general, "a longer text", {}, {}); })
                         .isEmpty());
    }
    EXPECT_EQ(readLogbookFile(general), "old");
    // With no vehicle path, the vehicle text is ignored. Empty general text is written as the byte
    // order mark alone.
    writeLogbookFiles(general, "", {}, "ignored");
    EXPECT_EQ(fileBytes(general), QByteArray("\xFF\xFE"));
    EXPECT_EQ(readLogbookFile(vehicle), "old car");
}

} // namespace
