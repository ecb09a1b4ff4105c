/*
 * Checks HandlerTrace, which runs a handler body and, when it throws, decides by its TraceForm
 * whether to add a trace line to the application log, append an entry to the persistent error log,
 * show a box through the prompter, or rethrow to the caller. The fixture fixes the clock and
 * date/time formats so that every stamp equals kStamp. Each test starts a fresh run. Expected log
 * lines are built from kStamp and kEntry, and files are read back through the test support
 * helpers.
 */
#include "base/applogs.h"
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Must match what the fixed clock in the fixture renders through the short date format and long
// time format set there; if either side changes, every expected log line stops matching.
const QString kStamp = "04/03/2026 10:20:30";

// Member initialisers run before the constructor body, so savedFormats captures the global
// settings before the body overwrites them, and the destructor can put them back.
struct HandlerTraceTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    FormatSettings savedFormats = formatSettings();

    HandlerTraceTest() {
        formatSettings() = FormatSettings::fromLocale(QLocale::c());
        formatSettings().setShortDateFormat("dd/mm/yyyy");
        formatSettings().setLongTimeFormat("hh:nn:ss");
        // A fixed clock makes every log stamp in the test identical, so expected lines can be
        // written out in full.
        appLogs().setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)); });
        appLogs().startRun();
        // Clears the record kept for the PaintTime form, so an error that one test has already
        // logged is not held back in the next test.
        resetPaintTimeErrors();
    }
    ~HandlerTraceTest() override {
        appLogs().setClock({});
        formatSettings() = savedFormats;
    }

    static void failing() { throw EConvertError("'abc' is not a valid floating point value"); }
    QStringList logFile(const char *name) const { return readLogLines(folder.file(name)); }
};

// The error-log line that failing() produces: stamp, a space, the exception class, a colon, then
// the message. The application log holds the same text behind "ERROR - ".
const QString kEntry = kStamp + " EConvertError: 'abc' is not a valid floating point value";

} // namespace

TEST_F(HandlerTraceTest, AnExceptionIsLoggedSavedAndShownAndTheCallerGoesOn) {
    bool after = false;
    // A false result means the body threw. The unset flag below shows that the body stopped at the
    // throw and that HandlerTrace caught it instead of letting it reach the test.
    EXPECT_FALSE(HandlerTrace("mainfrm.openfilebtnClick", [&] {
        failing();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(appLogs().applog(),
              QStringList({kStamp + " > mainfrm.openfilebtnClick", "ERROR - " + kEntry}));
    EXPECT_EQ(logFile("error.log"), QStringList{kEntry});
    EXPECT_EQ(logFile("app_error.log"), appLogs().applog());
    EXPECT_EQ(prompts.texts(),
              QStringList{"EConvertError: 'abc' is not a valid floating point value"});
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].icon, Prompter::Icon::Error);

    // The file format: UTF-16LE with its mark, each line ended by CR LF.
    const QByteArray bytes = folder.read("error.log");
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
    // One two-byte mark, then two bytes for each character of the entry plus its CR LF; for
    // example, a 10-character entry would take 2 + 12 * 2 = 26 bytes.
    EXPECT_EQ(bytes.size(), 2 + (kEntry.size() + 2) * 2);
}

TEST_F(HandlerTraceTest, TwoExceptionsInTwoRuns) {
    writeLogLines(folder.file("error.log"), {"earlier run"});
    writeLogLines(folder.file("app_error.log"), {"earlier applog"});
    // The run starts empty even though app_error.log held an earlier line, whereas error.log keeps
    // its earlier entry and new entries are added after it.
    EXPECT_TRUE(appLogs().startRun());
    EXPECT_TRUE(appLogs().applog().isEmpty());

    HandlerTrace("mainfrm.a", failing);
    HandlerTrace("mainfrm.ok", [] {});
    HandlerTrace("fuelfrm.okbtnClick", [] { throw EInOutError("disk full"); });
    const QString second = kStamp + " EInOutError: disk full";
    EXPECT_EQ(logFile("error.log"), QStringList({"earlier run", kEntry, second}));
    EXPECT_EQ(logFile("app_error.log"),
              QStringList({kStamp + " > mainfrm.a", "ERROR - " + kEntry, kStamp + " > mainfrm.ok",
                           kStamp + " > fuelfrm.okbtnClick", "ERROR - " + second}));

    // Next run: the error log carries on, the application log starts afresh.
    EXPECT_TRUE(appLogs().startRun());
    EXPECT_EQ(appLogs().errorlog(), QStringList({"earlier run", kEntry, second}));
    HandlerTrace("mainfrm.b", failing);
    EXPECT_EQ(logFile("app_error.log"),
              QStringList({kStamp + " > mainfrm.b", "ERROR - " + kEntry}));
    // The earlier line, the two entries from the first run, and the one from mainfrm.b.
    EXPECT_EQ(logFile("error.log").size(), 4);
}

TEST_F(HandlerTraceTest, CollectLogSwitchesTheTraceLinesOnly) {
    settingsIni().writeBool(Key::CollectLog, false);
    HandlerTrace("mainfrm.quiet", [] {});
    HandlerTrace("mainfrm.fails", failing);
    // With CollectLog off, only the "> name" trace line is dropped; the ERROR line still reaches
    // the application log.
    EXPECT_EQ(appLogs().applog(), QStringList{"ERROR - " + kEntry});
    settingsIni().writeBool(Key::CollectLog, true);
    HandlerTrace("mainfrm.loud", [] {});
    EXPECT_EQ(appLogs().applog().last(), kStamp + " > mainfrm.loud");
}

TEST_F(HandlerTraceTest, TheFiveForms) {
    struct Case {
        TraceForm form;
        bool traced, logged, boxed, passesOn;
    };
    const Case cases[] = {
        {TraceForm::Full, true, true, true, false},
        {TraceForm::ExceptionOnly, false, true, true, false},
        {TraceForm::TraceOnly, true, false, false, true},
        {TraceForm::BoxOnly, false, false, true, false},
        {TraceForm::None, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.form));
        // Each form starts with no error log and an empty run, so the contains() checks see only
        // this case's output; the box count is measured as a difference from the count before the
        // call.
        QFile::remove(folder.file("error.log"));
        appLogs().startRun();
        const size_t boxes = prompts.shown().size();
        bool passed = false;
        try {
            // When a form passes the exception on, the throw skips this expectation and the catch
            // records it instead.
            EXPECT_FALSE(HandlerTrace("mainfrm.x", failing, c.form));
        } catch (const EConvertError &) {
            passed = true;
        }
        EXPECT_EQ(passed, c.passesOn);
        EXPECT_EQ(appLogs().applog().contains(kStamp + " > mainfrm.x"), c.traced);
        EXPECT_EQ(appLogs().errorlog().contains(kEntry), c.logged);
        EXPECT_EQ(prompts.shown().size() - boxes, c.boxed ? 1u : 0u);
        // A body that returns normally makes HandlerTrace return true under every form.
        EXPECT_TRUE(HandlerTrace(
            "mainfrm.y", [] {}, c.form));
    }
}

// A std::bad_alloc (a file that would not fit in memory) or any other
// standard exception is shown and logged instead of ending the program.
TEST_F(HandlerTraceTest, OtherExceptionsAreReportedAsOursAre) {
    const struct {
        std::function<void()> body;
        const char *shown;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "EOutOfMemory: Out of memory"},
        {[] { throw std::runtime_error("other"); }, "Exception: other"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(HandlerTrace("mainfrm.x", c.body));
        EXPECT_EQ(prompts.texts().last(), c.shown);
        EXPECT_EQ(logFile("error.log").last(), kStamp + " " + c.shown);
    }
    // BoxOnly still shows a box for a standard exception, which makes three texts: one per case
    // above, plus this one.
    EXPECT_FALSE(HandlerTrace("mainfrm.x", cases[0].body, TraceForm::BoxOnly));
    EXPECT_EQ(prompts.texts().size(), 3);
    // The forms that hand every exception to their caller still do.
    EXPECT_THROW(HandlerTrace("mainfrm.x", cases[0].body, TraceForm::TraceOnly), std::bad_alloc);
}

TEST_F(HandlerTraceTest, PaintTimeErrorsAreLoggedOnceAndShowNoBox) {
    QSignalSpy added(&appLogs(), &AppLogs::errorlogAppended);
    // Fifty repaints that raise the same error append only one entry. An error with a different
    // message is appended again, so the signal fires twice, and no box is shown.
    for (int repaint = 0; repaint < 50; ++repaint)
        HandlerTrace("mainfrm.NextGrid1CellFormating", failing, TraceForm::PaintTime);
    HandlerTrace(
        "mainfrm.NextGrid1CellFormating", [] { throw EConvertError("other cell"); },
        TraceForm::PaintTime);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(logFile("error.log"), QStringList({kEntry, kStamp + " EConvertError: other cell"}));
}

TEST_F(HandlerTraceTest, ALogThatCannotBeWrittenIsReportedAfterTheError) {
    // A directory in place of the file makes the append fail. The failure is shown as a second box
    // after the error's own box.
    QDir(folder.path()).mkdir("error.log"); // a folder where the file should be
    HandlerTrace("mainfrm.x", failing);
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[1].startsWith("Unable to write to "));
    EXPECT_EQ(logFile("app_error.log").size(), 2); // the other log was still written
}

// The rule First shows one box however many failures follow, within the
// rule SameText of a scope around it (a failure that scope keeps back does
// not count as the run's box); a log that cannot be written is still shown.
TEST_F(HandlerTraceTest, AFirstOnlyScopeShowsOneBox) {
    {
        // Trace of the four boxes: mainfrm.a shows the first. In the first First scope, mainfrm.b
        // repeats that text, so the outer scope keeps it back, and "other" then becomes that
        // scope's one box while "more" is only logged. The second scope shows "third" and keeps
        // back "fourth". In that scope, mainfrm.f repeats the first text, but its unwritable log
        // is still shown.
        const FailureBoxesOnce startUp;
        HandlerTrace("mainfrm.a", failing);
        {
            const FailureBoxesOnce run(FailureBoxesOnce::Rule::First);
            HandlerTrace("mainfrm.b", failing); // shown already around it
            HandlerTrace("mainfrm.c", [] { throw EConvertError("other"); });
            HandlerTrace("mainfrm.c", [] { throw EConvertError("more"); });
        }
        {
            const FailureBoxesOnce run(FailureBoxesOnce::Rule::First);
            HandlerTrace("mainfrm.d", [] { throw EConvertError("third"); });
            HandlerTrace("mainfrm.e", [] { throw EConvertError("fourth"); });
            QFile::remove(folder.file("error.log"));
            QDir(folder.path()).mkdir("error.log"); // a folder where the file should be
            HandlerTrace("mainfrm.f", failing);
        }
    }
    ASSERT_EQ(prompts.texts().size(), 4) << prompts.texts().join(" / ");
    EXPECT_EQ(prompts.texts()[0], "EConvertError: 'abc' is not a valid floating point value");
    EXPECT_EQ(prompts.texts()[1], "EConvertError: other");
    EXPECT_EQ(prompts.texts()[2], "EConvertError: third");
    EXPECT_TRUE(prompts.texts()[3].startsWith("Unable to write to ")) << prompts.texts()[3];
    const QString log = appLogs().applog().join('\n');
    for (const char *logged : {"EConvertError: more", "EConvertError: fourth"})
        EXPECT_TRUE(log.contains(QLatin1String(logged))) << logged;
}

TEST_F(HandlerTraceTest, AFullDiskNeverLeavesACutErrorLog) {
    QStringList earlier;
    for (int i = 0; i < 20; ++i)
        earlier << QStringLiteral("earlier entry %1").arg(i);
    QString text;
    for (const QString &line : earlier)
        text += line + QStringLiteral("\r\n");
    const QByteArray old = textcodec::utf16LeWithBom(text);
    folder.write("error.log", old);
    appLogs().startRun();
    {
        // The limit leaves only 10 bytes beyond the old file, and the new entry needs at least
        // twice the stamp's length in bytes. The append must fail rather than leave part of an
        // entry behind.
        FileSizeLimit limit(old.size() + 10); // the new entry does not fit
        HandlerTrace("mainfrm.x", failing);
    }
    EXPECT_TRUE(prompts.texts().join('\n').contains("Unable to write to "));
    EXPECT_EQ(folder.read("error.log"), old);
}

TEST_F(HandlerTraceTest, TheErrorLogIsReadBackInAnyEncoding) {
    const QString text = QString::fromUtf8("Müller € line\r\nsecond\r\n");
    QByteArray be("\xFE\xFF");
    // Builds UTF-16BE by hand after its mark, writing the high byte of each code unit before the
    // low byte.
    for (const QChar c : text)
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xFF);
    const std::pair<const char *, QByteArray> files[] = {
        {"utf-16le", textcodec::utf16LeWithBom(text)},
        {"utf-16be", be},
        {"utf-8 mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf-8", text.toUtf8()},
        {"8-bit", QByteArray("M\xfcller \x80 line\r\nsecond\r\n")},
    };
    for (const auto &[name, bytes] : files) {
        folder.write("error.log", bytes);
        // startRun reloads error.log, so each encoding is decoded on its own run.
        appLogs().startRun();
        EXPECT_EQ(appLogs().errorlog(), QStringList({QString::fromUtf8("Müller € line"), "second"}))
            << name;
    }
}
