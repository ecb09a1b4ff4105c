// Files without a record of their formats read in those the settings file
// records for them, recorded once: a later change of the formats in force
// does not change what such a file says.
#include <gtest/gtest.h>

#include "base/formatconversion.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "storage/recordedformats.h"
#include "testsupport.h"
#include "valuerows.h"

TEST(UnrecordedFormats, AFileWithoutARecordReadsInTheFormatsRecordedOnceForSuch) {
    TempProgramFolder folder;
    const FormatSettings before = formatSettings();
    const FormatSettings dotted = dottedFormats(), slashed = slashedFormats();
    formatSettings() = slashed;
    const QString none = folder.file("none.ini"), own = folder.file("own.ini");
    // Nothing recorded for such files: they read in the formats in force.
    EXPECT_FALSE(RecordedFormats::differing(none));

    UnrecordedFormats::recordOnce(settingsIni(), dotted);
    UnrecordedFormats::recordOnce(settingsIni(), slashed); // the first record stands
    const auto from = RecordedFormats::differing(none);
    EXPECT_TRUE(from && sameValueFormats(*from, dotted));
    // A file's own record goes first; a damaged one reads in the formats in
    // force, as it always did.
    RecordedFormats::recordWhereMissing(own, slashed);
    EXPECT_FALSE(RecordedFormats::differing(own));
    IniFile(own).writeString("Formats", "DateSeparator", "//");
    QString damage;
    EXPECT_FALSE(RecordedFormats::differing(own, &damage));
    EXPECT_FALSE(damage.isEmpty());

    // A damaged record in the settings file is reported, never replaced.
    settingsIni().writeString(UnrecordedFormats::Section, "DecimalSeparator", "");
    const QByteArray settings = folder.read(SettingsIni::FileName);
    UnrecordedFormats::recordOnce(settingsIni(), slashed);
    EXPECT_EQ(folder.read(SettingsIni::FileName), settings);
    EXPECT_FALSE(UnrecordedFormats::read(settingsIni(), slashed, &damage));
    EXPECT_TRUE(damage.contains("DecimalSeparator")) << damage.toStdString();
    formatSettings() = before;
}
