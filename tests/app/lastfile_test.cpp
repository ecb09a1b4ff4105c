/*
 * Checks relocateLastUsedFile, which picks the path to reopen from a stored last-used path, the
 * program folder stored with it, the current program folder and an existence test. A stored path
 * that still exists is kept. Otherwise only the part after the stored folder is placed under the
 * current folder. The result is empty when nothing found exists or the path does not lie under the
 * stored folder.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "app/lastfile.h"

namespace {
struct Case {
    const char *what;
    const char *stored;
    const char *storedFolder;
    const char *expected;
};
} // namespace

TEST(LastUsedFile, RelocatesOnlyByThePlaceUnderTheOldProgramFolder) {
    const QString folder = QStringLiteral("/opt/fendelquist/");
    const QSet<QString> files = {QStringLiteral("/home/ann/cars/golf.fqf"),
                                 QStringLiteral("/opt/fendelquist/cars/golf.fqf"),
                                 QStringLiteral("/opt/fendelquist/golf.fqf")};
    // The lambda only consults the set, so no disk is touched and a path counts as present only
    // when spelled exactly as one of its entries.
    auto exists = [&](const QString &p) { return files.contains(p); };
    const Case cases[] = {
        {"found where stored", "/home/ann/cars/golf.fqf", "/media/usb/fq/",
         "/home/ann/cars/golf.fqf"},
        {"followed the folder", "/media/usb/fq/cars/golf.fqf", "/media/usb/fq/",
         "/opt/fendelquist/cars/golf.fqf"},
        {"old folder unknown", "/media/usb/fq/cars/golf.fqf", "", ""},
        {"not under the old folder", "/elsewhere/golf.fqf", "/media/usb/fq/", ""},
        // The old rule (cut by the new folder's length) would find
        // "/opt/fendelquist/golf.fqf" here, an unrelated file.
        {"same length, other folder", "/srv/x/abcdefghij/golf.fqf", "/srv/y/", ""},
        {"gone in the new folder too", "/media/usb/fq/trucks/man.fqf", "/media/usb/fq/", ""},
        {"escapes the folder", "/media/usb/fq/../fendelquist/golf.fqf", "/media/usb/fq/", ""},
        {"nothing stored", "", "/media/usb/fq/", ""},
    };
    for (const Case &c : cases) {
        // Any failure is labelled with the case's name; an empty expected text means there is
        // nothing to open.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(relocateLastUsedFile(QString::fromUtf8(c.stored),
                                       QString::fromUtf8(c.storedFolder), folder, exists),
                  QString::fromUtf8(c.expected));
    }
}
