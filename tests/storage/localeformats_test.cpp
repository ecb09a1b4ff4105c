// Every locale Qt knows starts with its own formats, and what is written in
// them reads back as the same days and values: with a record of the
// formats, and as a file without one. Separators that coincide across kinds
// (Swiss dates with "." beside decimals with ".", Finnish times with "."
// beside dates with ".") are the locale's and stand: every cell is read as
// its column's kind.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "base/applogs.h"
#include "base/formatconversion.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "storage/gridtextfile.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "valuerows.h"

namespace {

// The locales whose own formats the record files cannot read back as they
// are, as the README lists them: the nearest that can is taken.
const QStringList kNearestOnly = {
    "C",      // the month spelled
    "bg_BG",  // a year sign after the date and the time
    "kkj_CM", // a blank between month and year
    "dz_BT", "eo_001", "fr_BE", "fr_CA", "ja_JP", "ko_KR",
    "ko_KP",  "lo_LA", "th_TH", // words between the fields of a time
};

// Days and values where day and month can change places, and ones where
// they cannot, with a time of day in the morning and the afternoon.
const QDate kDays[] = {QDate(2026, 2, 10), QDate(1999, 12, 5), QDate(2031, 1, 24)};
const QTime kTimes[] = {QTime(9, 5, 7), QTime(13, 45, 0)};
const double kNumbers[] = {1.5, -1234.25, 0.125, 750};

struct Scope {
    FormatSettings before = formatSettings();
    ~Scope() { formatSettings() = before; }
};

// A grid of a date column and a number column written under `f`, as the
// grid text file holds it.
QByteArray writtenGrid(const FormatSettings &f) {
    GridModel g({GridColumn{}, GridColumn{}});
    for (const QDate &d : kDays) {
        g.appendRows({{f.formatDate(d), f.formatNumber(kNumbers[g.rows() % 4])}});
        for (const QTime &t : kTimes)
            g.appendRows(
                {{f.formatDate(d) + u' ' + f.formatTime(t), f.formatNumber(kNumbers[g.rows() % 4])}});
    }
    return GridToTextBytes(g);
}

// Every cell of `g` reads under the formats in force as what writtenGrid put there.
void expectWrittenValues(const GridModel &g, const QString &locale, const char *how) {
    const FormatSettings &f = formatSettings();
    int row = 0;
    for (const QDate &d : kDays) {
        for (int k = -1; k < 2; ++k, ++row) {
            const std::string where = locale.toStdString() + " " + how + " row " +
                                      std::to_string(row) + ": " + g.cell(row, 0).toStdString() +
                                      " | " + g.cell(row, 1).toStdString();
            const auto dt = f.parseDateAndTime(g.cell(row, 0));
            ASSERT_TRUE(dt) << where;
            EXPECT_EQ(dt->first, d) << where;
            EXPECT_EQ(dt->second, k < 0 ? QTime(0, 0) : kTimes[k]) << where;
            EXPECT_EQ(f.parseNumber(g.cell(row, 1)), kNumbers[row % 4]) << where;
        }
    }
}

const ValueColumn kColumns[] = {{0, ValueKind::Date}, {1, ValueKind::Number}};

} // namespace

TEST(LocaleFormats, EveryLocaleStartsWithItsOwnFormatsAndItsFilesReadBack) {
    TempProgramFolder folder;
    Scope scope;
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    IniFile recordFile(folder.file("grid.ini"));
    int nearest = 0;
    for (const QLocale &locale : locales) {
        QStringList mended;
        const FormatSettings own = FormatSettings::fromLocale(locale, &mended);
        const QString name = locale.name();
        if (kNearestOnly.contains(name))
            ++nearest;
        else
            EXPECT_EQ(mended, QStringList()) << name.toStdString();
        ASSERT_FALSE(checkValueFormats(own)) << name.toStdString();

        // Written in the locale's formats, read by a user of the other date
        // order and decimal separator: with the file's record, and without
        // one in the formats recorded for such files at the first start
        // under the locale.
        const QByteArray written = writtenGrid(own);
        IniFile::Batch record(recordFile);
        FormatRecord::write(record, own);
        IniFile::Batch unrecorded(settingsIni());
        FormatRecord::write(unrecorded, own, UnrecordedFormats::Section);
        folder.write(SettingsIni::FileName, unrecorded.bytes());
        formatSettings() = own.formatDate(QDate(2026, 2, 10)).startsWith(u"10") ? slashedFormats()
                                                                               : dottedFormats();
        for (const auto &[lines, how] :
             {std::pair{record.linesAlone(), "with a record"}, std::pair{QStringList(), "without"}}) {
            GridModel g({GridColumn{}, GridColumn{}});
            LoadGridFromTextBytes(g, written);
            const auto from =
                RecordedFormats::differing(IniFile::Snapshot(lines, recordFile.fileName()));
            ASSERT_TRUE(from) << name.toStdString() << " " << how;
            convertGridValues(g, kColumns, *from, formatSettings());
            expectWrittenValues(g, name, how);
        }
        // And under the locale itself, as written.
        formatSettings() = own;
        GridModel g({GridColumn{}, GridColumn{}});
        LoadGridFromTextBytes(g, written);
        expectWrittenValues(g, name, "as written");
    }
    EXPECT_EQ(nearest, kNearestOnly.size()); // every exception is a locale Qt knows
}

// A vehicle whose day can read as another (10 February), written under each
// locale whose separators coincide across kinds, opens with every value the
// same: by a program started under the same locale, with the record and
// without it, and by one of the other date order.
TEST(LocaleFormats, AVehicleWrittenUnderALocaleOfCoincidingSeparatorsOpensTheSame) {
    Scope scope;
    for (const char *name : {"de_CH", "it_CH", "de_LI", "gsw_CH", "he_IL", "ko_KR", "mn_MN",
                             "fi_FI", "da_DK", "nn_NO", "fr_CH", "ar_EG"}) {
        SCOPED_TRACE(name);
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        const QLocale locale{QLatin1String(name)};
        // The start under the locale.
        auto start = [&] {
            formatSettings() = FormatSettings::fromLocale(locale);
            UnrecordedFormats::recordOnce(settingsIni(), formatSettings());
        };
        start();
        saveValueRows(prompts, folder.file("Golf"));
        const auto open = [&](bool convert) {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("bob"));
            prompts.answerFile(folder.file("Golf.fqf"));
            ASSERT_TRUE(files.openFile());
            expectSameValues(ws);
            EXPECT_EQ(ws.changed(), convert);
            files.releaseLock();
        };
        start();
        open(false);
        IniFile(folder.file("Golf.ini")).eraseSection(FormatRecord::Section);
        start();
        open(false);
        formatSettings() = slashedFormats();
        open(true);
        EXPECT_TRUE(prompts.scriptDone());
    }
}

// A settings file whose record for files without one holds what an earlier
// start made of the locale's formats (its coinciding separators replaced)
// reads as the locale's own: the files were written in those.
TEST(LocaleFormats, UnrecordedFormatsTheEarlierStartReplacedAreTheLocalesOwn) {
    TempProgramFolder folder;
    struct Case {
        const char *locale;
        QChar date, time; // what the earlier start put in place of the locale's
    };
    for (const Case &c : {Case{"de_CH", u'/', u':'}, Case{"he_IL", u'/', u':'},
                          Case{"fi_FI", u'.', u':'}, Case{"fr_CH", u'.', u':'}}) {
        SCOPED_TRACE(c.locale);
        const QLocale locale{QLatin1String(c.locale)};
        const FormatSettings own = FormatSettings::fromLocale(locale);
        FormatSettings replaced = own;
        ASSERT_EQ(replaced.setDateSeparator(c.date), "");
        ASSERT_EQ(replaced.setTimeSeparator(c.time), "");
        ASSERT_FALSE(sameValueFormats(replaced, own));
        {
            IniFile::Batch batch(settingsIni());
            FormatRecord::write(batch, replaced, UnrecordedFormats::Section);
            batch.commit();
        }
        const auto read =
            UnrecordedFormats::read(settingsIni(), slashedFormats(), nullptr, locale);
        ASSERT_TRUE(read);
        EXPECT_TRUE(sameValueFormats(*read, own));
        // Formats the user chose stand, and so does the record under another locale.
        FormatSettings chosen = own;
        chosen.setDateSeparator(u'-');
        EXPECT_FALSE(UnrecordedFormats::replacedAtAnEarlierStart(chosen, locale));
        EXPECT_FALSE(UnrecordedFormats::replacedAtAnEarlierStart(
            replaced, QLocale(QLocale::English, QLocale::UnitedStates)));
    }
}
