/*
 * Checks the language files and grid alignment. LngFile loads one section per form and keeps only
 * entries that set a text: the dotted path to a control, the property, an optional item index and
 * the value. chooseLanguage and chooseMessageFile choose a file in the language folder and fall
 * back to English when the requested one is missing or lies outside the folder.
 * alignmentFromSetting turns a setting's text into an alignment, and applyGridAlignment applies it
 * to a Workspace's grids, leaving some columns and grids centred.
 */
#include <gtest/gtest.h>

#include "base/language.h"
#include "testsupport.h"
#include "vehicle/alignment.h"

TEST(LanguageFile, ReadsTextEntriesOfOneFormAndIgnoresOtherProperties) {
    TempProgramFolder folder;
    folder.write(QStringLiteral("Magyar.lng"),
                 QByteArray("\xEF\xBB\xBF"
                            "[Tmainfrm]\r\n"
                            "Caption=Fendelquist HU\r\n"
                            "File1.Caption=F\xC3\xA1jl\r\n"
                            "toppanel.savebtn.Hint=Ment\xC3\xA9s\r\n"
                            "listcombo.Items[1]=V\xC3\xA1ros\r\n"
                            "NxTextColumn3.Header.Caption=Km-\xC3\xB3ra\r\n"
                            "savebtn.Enabled=False\r\n"
                            "savebtn.Width=5\r\n"
                            "broken\r\n"
                            "[tfuelfrm]\r\n"
                            "okbtn.Caption=Rendben\r\n"));
    LngFile lng;
    ASSERT_TRUE(lng.load(folder.file(QStringLiteral("Magyar.lng"))));
    const QList<LngEntry> main = lng.entries(QStringLiteral("Tmainfrm"));
    // The five are the form caption, File1's caption, the hint, item 1 and the column header
    // caption. Enabled, Width and the line without '=' are dropped.
    ASSERT_EQ(main.size(), 5); // Enabled and Width are no texts
    // An empty path means the property belongs to the form itself.
    EXPECT_TRUE(main[0].path.isEmpty());
    EXPECT_EQ(main[0].property, "Caption");
    EXPECT_EQ(main[1].path, QStringList{"File1"});
    EXPECT_EQ(main[1].value, QString::fromUtf8("Fájl"));
    EXPECT_EQ(main[2].path, (QStringList{"toppanel", "savebtn"}));
    EXPECT_EQ(main[2].property, "Hint");
    EXPECT_EQ(main[3].property, "Items");
    EXPECT_EQ(main[3].index, 1);
    EXPECT_EQ(main[4].path, QStringList{"NxTextColumn3"});
    // The property can keep two dotted parts, so the path ends before "Header".
    EXPECT_EQ(main[4].property, "Header.Caption");
    // Sections are matched without regard to case.
    ASSERT_EQ(lng.entries(QStringLiteral("Tfuelfrm")).size(), 1);
    EXPECT_FALSE(lng.load(folder.file(QStringLiteral("missing.lng"))));
}

TEST(LanguageFile, ChoosesTheLanguageAndMessageFiles) {
    TempProgramFolder folder;
    const QString lang = folder.file(QStringLiteral("language"));
    ASSERT_TRUE(QDir().mkpath(lang));
    // No language folder content: nothing is applied.
    EXPECT_EQ(chooseLanguage(QString(), lang), QString());
    EXPECT_EQ(chooseMessageFile(QString(), lang, true), QString());

    folder.write(QStringLiteral("language/English.lng"), "[Tmainfrm]\r\n");
    folder.write(QStringLiteral("language/English.mes"), "Save changes?\r\n");
    folder.write(QStringLiteral("language/Deutsch.lng"), "[Tmainfrm]\r\n");
    folder.write(QStringLiteral("language/Deutsch.mes"), "\r\n");
    EXPECT_EQ(chooseLanguage(QString(), lang), "English");
    EXPECT_EQ(chooseLanguage(QStringLiteral("Deutsch.lng"), lang), "Deutsch");
    // A language with no file falls back to English, and the ".lng" suffix is dropped from the
    // name returned.
    EXPECT_EQ(chooseLanguage(QStringLiteral("Klingon.lng"), lang), "English");
    // A name that leaves the language folder counts as missing.
    EXPECT_EQ(chooseLanguage(QStringLiteral("../Deutsch.lng"), lang), "English");
    EXPECT_EQ(chooseMessageFile(QStringLiteral("Deutsch.mes"), lang, false),
              lang + QStringLiteral("/Deutsch.mes"));
    // When the last argument is true, a missing message file falls back to English.mes; when it is
    // false, the result is empty.
    EXPECT_EQ(chooseMessageFile(QStringLiteral("Klingon.mes"), lang, true),
              lang + QStringLiteral("/English.mes"));
    EXPECT_EQ(chooseMessageFile(QStringLiteral("Klingon.mes"), lang, false), QString());
}

TEST(GridAlignment, SettingTextsAndTheColumnsKeptCentred) {
    EXPECT_EQ(alignmentFromSetting(QStringLiteral("1")), Qt::AlignCenter);
    EXPECT_EQ(alignmentFromSetting(QStringLiteral("0")), Qt::AlignLeft | Qt::AlignVCenter);
    // Any text other than exactly "1" or "0" means right-aligned, including " 1" with a leading
    // space.
    for (const char *right : {"2", "x", "", " 1"})
        EXPECT_EQ(alignmentFromSetting(QLatin1String(right)), Qt::AlignRight | Qt::AlignVCenter)
            << right;

    Workspace ws;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    applyGridAlignment(ws, left);
    const GridModel &fuel = ws.grid(Module::Fuel);
    EXPECT_EQ(fuel.column(0).alignment, left);
    // Column 15 of the fuel grid stays centred whatever alignment is applied.
    EXPECT_EQ(fuel.column(15).alignment, Qt::AlignCenter);       // driving condition
    EXPECT_EQ(fuel.column(13).alignment, left);                  // tax cells ...
    // Column 13 of the fuel grid takes the alignment for its cells, while its header stays
    // centred.
    EXPECT_EQ(fuel.column(13).headerAlignment, Qt::AlignCenter); // ... but not its header
    const GridModel &task = ws.grid(Module::Maintenance);
    EXPECT_EQ(task.column(13).alignment, Qt::AlignCenter);
    EXPECT_EQ(task.column(12).alignment, left);
    EXPECT_EQ(ws.grid(Module::Payments).column(6).headerAlignment, left);
    EXPECT_EQ(ws.calendarGrid().column(2).alignment, left);
    // The vehicle data and message grids are never aligned.
    EXPECT_EQ(ws.grid(Module::VehicleData).column(0).alignment, Qt::AlignCenter);
    EXPECT_EQ(ws.messageGrid().column(1).alignment, Qt::AlignCenter);
}
