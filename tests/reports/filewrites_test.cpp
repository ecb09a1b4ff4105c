// What every writer of the program's files does where the folder is not the
// user's alone: a link planted where a file goes, the leftovers of a killed
// write, a public folder (1777) and a group's vehicle folder; and the sets of
// two files a kill between their renames must not leave mixed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/fqexception.h"
#include "filewritechecks.h"
#include "indicatorfilelines.h"
#include "flexreport/flexpanel.h"
#include "flexreport/flexsettingsfile.h"
#include "grid/gridmodel.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "reports/comparison.h"
#include "reports/gridexport.h"
#include "reports/indicators.h"
#include "reports/logbook.h"
#include "modules/upkeep/documenttable.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/inactivevehicles.h"
#include "storage/vehiclefileset.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/workspace.h"
#include "zipreadback.h"

namespace {
// A writer of one of the program's files, given where it goes.
struct Writer {
    QString name; // the file's name in the program folder
    std::function<void(const QString &path)> write;
    bool vehicleFile; // one of a vehicle's own set, shared with the folder's group
};

void toggleFirstVehicle() {
    VehicleComparison c;
    c.reload();
    if (c.table.rows() == 0)
        c.table.setCell(c.table.addRow(), ComparisonCol::VehicleName, QStringLiteral("Golf"));
    Workspace ws;
    c.toggleActivity(0, ws);
}

std::vector<Writer> writers() {
    auto grid = [] {
        auto g = std::make_shared<GridModel>(QVector<GridColumn>{GridColumn{}});
        g->setCell(g->addRow(), 0, QStringLiteral("new"));
        return g;
    };
    return {
        {"documents.dat", [=](const QString &p) { SaveGridToTextFile(*grid(), p); }, false},
        {"log.dat", [](const QString &p) { writeLogbookFiles(p, "new", {}, {}); }, false},
        {"Golf_log.dat", [](const QString &p) { writeLogbookFiles({}, {}, p, "new"); }, true},
        {"Big.ind", [](const QString &p) { IndicatorFile::write(p, {"new"}); }, true},
        {"r.flx", [](const QString &p) { writeFlexReportFile(p, FlexPanelState{}); }, false},
        {"export.csv",
         [=](const QString &p) {
             const auto g = grid();
             GridExportSource src(*g, 10);
             exportToFile(src, ExportFormat::CSV, p);
         },
         false},
        {"export.xlsx",
         [=](const QString &p) {
             const auto g = grid();
             GridExportSource src(*g, 10);
             exportToFile(src, ExportFormat::Excel, p);
         },
         false},
        {"onlinedb.zip",
         [](const QString &p) {
             if (const QString reason = platform::replaceFile(p, "new"); !reason.isEmpty())
                 throw FqException(reason);
         },
         false},
        {"alldata.dat", [](const QString &) { toggleFirstVehicle(); }, false},
        {"dis_vehicle.dat", [](const QString &) { toggleFirstVehicle(); }, false},
    };
}

} // namespace

// A link planted where a file goes, to a file of the user's elsewhere or to
// nowhere: the link is replaced by the new file, its target never written
// nor created.
TEST(FileWrites, APlantedLinkIsReplacedAndItsTargetNeverWritten) {
    for (const Writer &w : writers()) {
        for (const bool dangling : {false, true}) {
            TempProgramFolder folder;
            const QString path = folder.file(w.name);
            const QString victim = folder.file("elsewhere/victim");
            QDir().mkpath(folder.file("elsewhere"));
            if (!dangling) // empty, so that a reader of the file reads it as no content
                folder.write("elsewhere/victim", "");
            ASSERT_TRUE(QFile::link(victim, path));
            w.write(path);
            const QFileInfo written(path);
            EXPECT_FALSE(written.isSymLink()) << qPrintable(w.name) << " dangling " << dangling;
            EXPECT_TRUE(written.isFile()) << qPrintable(w.name);
            if (dangling)
                EXPECT_FALSE(QFileInfo::exists(victim)) << qPrintable(w.name);
            else
                EXPECT_EQ(folder.read("elsewhere/victim"), "") << qPrintable(w.name);
        }
    }
    // An export to a path the user picked follows a link the user picked.
    TempProgramFolder folder;
    QDir().mkpath(folder.file("elsewhere"));
    ASSERT_TRUE(QFile::link(folder.file("elsewhere/picked.csv"), folder.file("link.csv")));
    GridModel g({GridColumn{}});
    GridExportSource src(g, 10);
    ExportOptions picked;
    picked.pickedPath = true;
    exportToFile(src, ExportFormat::CSV, folder.file("link.csv"), picked);
    EXPECT_TRUE(QFileInfo(folder.file("link.csv")).isSymLink());
    EXPECT_TRUE(QFileInfo(folder.file("elsewhere/picked.csv")).isFile());
}

// A write removes nothing but what a killed write of the same file left.
TEST(FileWrites, AWriteKeepsEveryFileItDidNotMake) {
    for (const Writer &w : writers()) {
        SCOPED_TRACE(qPrintable(w.name));
        expectWriteKeepsEveryFileItDidNotMake(w.name, w.write);
    }
}

TEST(FileWrites, ALinkSwappedInForAStagedFileDirectsNothingElsewhere) {
    for (const Writer &w : writers()) {
        SCOPED_TRACE(qPrintable(w.name));
        expectLinkSwappedInForAStagedFileDirectsNothingElsewhere(w.name, w.write);
    }
}

// The workbook library writes by name: another user's swap at its first
// write directs none of it elsewhere.
TEST(FileWrites, AWorkbookExportIsSteeredByNoOtherUser) {
    expectASwapAtTheLibrarysWriteDirectsNothingElsewhere(
        "export.xlsx",
        [](const QString &p) {
            GridModel g({GridColumn{}});
            for (int r = 0; r < 3000; ++r)
                g.setCell(g.addRow(), 0, QStringLiteral("row %1").arg(r));
            GridExportSource src(g, 10);
            exportToFile(src, ExportFormat::Excel, p);
        },
        [](const QString &p) {
            return zipreadback::readArchive(p).names().contains("xl/worksheets/sheet1.xml");
        });
}

TEST(FileWrites, NewFilesTakeTheUmaskUnlessTheyAreAVehiclesInAGroupFolder) {
    for (const Writer &w : writers()) {
        SCOPED_TRACE(qPrintable(w.name));
        expectNewFileTakesTheUmaskUnlessAVehiclesInAGroupFolder(w.name, w.write, w.vehicleFile);
    }
}

namespace {

// Saves a document table of one entry added at `added`.
void saveDocumentTable(const QString &added) {
    GridModel table(documentColumns());
    const int row = table.addRow();
    table.setCell(row, DocumentCol::DocumentType, QStringLiteral("Insurance"));
    table.setCell(row, DocumentCol::Attachment, QStringLiteral("policy.pdf"));
    table.setCell(row, DocumentCol::AddDateTime, added);
    DocumentTable::save(table);
}

} // namespace

// The program killed before, between and after the renames of a set of two
// files (by the set writer's hook, in a child process), then a fresh start
// (a second child, running what the main window's start runs): both files
// old, or both new, and nothing hidden left once the set is written again.
TEST(FileWrites, ASetOfTwoKilledBetweenItsRenamesIsWholeAtTheNextStart) {
    const struct {
        const char *name;
        std::function<void()> prepare, write, start;
        std::function<bool(const TempProgramFolder &, bool isNew)> holds;
    } sets[] = {
        {"comparison",
         [] {
             GridModel table(comparisonColumns());
             table.setCell(table.addRow(), ComparisonCol::VehicleName, QStringLiteral("Golf"));
             SaveGridToTextFile(table, ComparisonTable::path());
         },
         toggleFirstVehicle, ComparisonTable::finishInterruptedChange,
         [](const TempProgramFolder &, bool isNew) {
             VehicleComparison c;
             c.reload();
             const bool marked = c.table.checked(0, ComparisonCol::InactiveVehicle);
             const bool listed = InactiveVehicles::read().contains("Golf");
             return marked == isNew && listed == isNew;
         }},
        {"logbook",
         [] {
             writeLogbookFiles(platform::programFile("log.dat"), "old",
                               platform::programFile("cars/Golf_log.dat"), "old");
         },
         [] {
             writeLogbookFiles(platform::programFile("log.dat"), "new",
                               platform::programFile("cars/Golf_log.dat"), "new");
         },
         finishInterruptedLogbookWrite,
         [](const TempProgramFolder &f, bool isNew) {
             const QString want = isNew ? "new" : "old";
             return readLogbookFile(f.file("log.dat")) == want &&
                    readLogbookFile(f.file("cars/Golf_log.dat")) == want;
         }},
        // A table and the record of the formats it was written in, saved
        // first under "dd.mm.yyyy", then under "mm/dd/yyyy": a mix would read
        // the day under the wrong formats.
        {"document table",
         [] {
             formatSettings() = dottedFormats();
             saveDocumentTable("05.01.2026 08:30:00");
         },
         [] {
             formatSettings() = slashedFormats();
             saveDocumentTable("01/05/2026 08:30:00");
         },
         [] {
             formatSettings() = slashedFormats();
             GridModel table(documentColumns());
             DocumentTable::load(table);
         },
         [](const TempProgramFolder &, bool) {
             GridModel table(documentColumns());
             DocumentTable::load(table);
             return table.cell(0, DocumentCol::AddDateTime) == "01/05/2026 08:30:00";
         }},
        // The indicator file and its record in the vehicle's settings file,
        // finished by the vehicle's open (its save journal).
        {"indicator file",
         [] {
             formatSettings() = dottedFormats();
             IndicatorFile::write(platform::programFile("cars/Golf.ind"),
                                  indicatorLinesDated("05.01.2026"));
         },
         [] {
             formatSettings() = slashedFormats();
             IndicatorFile::write(platform::programFile("cars/Golf.ind"),
                                  indicatorLinesDated("01/05/2026"));
         },
         [] {
             formatSettings() = slashedFormats();
             const VehicleFileSet set =
                 VehicleFileSet::fromFuelFile(platform::programFile("cars/Golf.fqf"));
             FileSetWriter::finishInterrupted(set.journalFile(),
                                              {set.indicatorFile(), set.iniFile()});
         },
         [](const TempProgramFolder &, bool) {
             const auto lines = IndicatorFile::read(platform::programFile("cars/Golf.ind"));
             return lines && lines->value(firstIndicatorDateLine()) == "01/05/2026";
         }},
    };
    const FormatSettings formatsBefore = formatSettings();
    for (const auto &set : sets) {
        // -1 cuts before the journal is in place, 0 and 1 before each rename,
        // 2 after both, before the journal goes.
        for (int cut = -1; cut <= 2; ++cut) {
            TempProgramFolder folder;
            QDir().mkpath(folder.file("cars"));
            set.prepare();
            const int killed = runInChild([&] {
                FileSetWriter::setCommitHookForTest([cut](int at) {
                    if (at == cut)
                        ::raise(SIGKILL);
                });
                set.write();
                return true;
            });
            ASSERT_EQ(killed, -SIGKILL) << set.name << " cut " << cut;
            const int started = runInChild([&] {
                set.start();
                if (!set.holds(folder, cut >= 0)) {
                    fprintf(stderr, "%s cut %d: a mix\n", set.name, cut);
                    return false;
                }
                set.write(); // the next write of the set leaves nothing behind
                return hiddenFiles(folder.path()).isEmpty() &&
                       hiddenFiles(folder.file("cars")).isEmpty();
            });
            EXPECT_EQ(started, 0) << set.name << " cut " << cut;
            formatSettings() = formatsBefore;
        }
    }
}

// A file the account may not write is not replaced by a rename (which the
// folder would allow): the write is refused and the file stays.
TEST(FileWrites, AFileTheUserMayNotWriteIsNotReplaced) {
    TempProgramFolder folder;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QStringList names = {"documents.dat", "r.flx", "export.csv", "onlinedb.zip"};
    for (const QString &name : names) {
        folder.write(name, "someone else's");
        ::chmod(QFile::encodeName(folder.file(name)).constData(), 0644);
    }
    const std::optional<bool> refused = runAsOtherUser(65534, 65534, 022, [&] {
        const std::function<void(const QString &)> writes[] = {
            [](const QString &p) { SaveGridToTextFile(GridModel({GridColumn{}}), p); },
            [](const QString &p) { writeFlexReportFile(p, FlexPanelState{}); },
            [](const QString &p) {
                GridModel g({GridColumn{}});
                GridExportSource src(g, 10);
                exportToFile(src, ExportFormat::CSV, p);
            },
            [](const QString &p) {
                if (!platform::replaceFile(p, "new").isEmpty())
                    throw FqException("refused");
            },
        };
        bool ok = true;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString error = thrown([&] { writes[i](folder.file(names[i])); });
            if (!error.contains("Permission denied") && !error.endsWith("refused")) {
                fprintf(stderr, "%s: %s\n", qPrintable(names[i]), qPrintable(error));
                ok = false;
            }
        }
        return ok;
    });
    if (!refused)
        GTEST_SKIP() << "needs to run as root to act as another user";
    EXPECT_TRUE(*refused);
    for (const QString &name : names)
        EXPECT_EQ(folder.read(name), "someone else's") << qPrintable(name);
}
