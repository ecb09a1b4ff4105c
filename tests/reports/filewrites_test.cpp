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

unsigned modeOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// What is hidden in the folder: staged files and their private folders.
QStringList hiddenFiles(const QString &folder) {
    return QDir(folder).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot);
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

// A write removes nothing but what a killed write of the same file left:
// its staging folder, the user's own, private and unlocked. Every file a
// user keeps beside it stays: visible, hidden, another user's, one held
// locked, and anything named like a staging folder that is not one.
TEST(FileWrites, AWriteKeepsEveryFileItDidNotMake) {
    for (const Writer &w : writers()) {
        SCOPED_TRACE(qPrintable(w.name));
        TempProgramFolder folder;
        const QString n = w.name, staging = "." + n + ".fendelquist-save-";
        const QStringList kept = {
            n + ".2024v1", n + ".copy01", n + ".Draft2", n + ".bak001", n + ".a1b2c3",
            n + ".final1", "." + n + ".backup", "." + n + ".AbC123", "." + n + ".AbC123.old",
            ".export-Qw3rTy.tmp", staging + "Fi1e00", "." + n + ".c1d2e3",
            staging + "Other1/" + n, staging + "Open01/" + n, staging + "Held01/" + n};
        for (const QString &f : kept)
            folder.write(f, "the user's");
        const auto chmodOf = [&](const QString &f, unsigned mode) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder.file(f)).constData(), mode), 0);
        };
        chmodOf(staging + "Open01", 0775); // others may write to it: not a private folder
        chmodOf(staging + "Held01", 0700);
        chmodOf(staging + "Other1", 0700);
        if (::geteuid() == 0) { // another user's, where this process may give them files
            for (const QString &theirs : {"." + n + ".c1d2e3", staging + "Other1"})
                ASSERT_EQ(
                    ::chown(QFile::encodeName(folder.file(theirs)).constData(), 65534, 65534), 0);
        }
        // A live writer's.
        const int heldFd = ::open(QFile::encodeName(folder.file(staging + "Held01")).constData(),
                                  O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
        folder.write(staging + "Left01/" + n, "cut off");
        chmodOf(staging + "Left01", 0700);

        w.write(folder.file(w.name));
        ::close(heldFd);
        for (const QString &f : kept)
            EXPECT_EQ(folder.read(f), "the user's") << qPrintable(f);
        EXPECT_FALSE(folder.exists(staging + "Left01")); // a killed write's
    }
}

// A link swapped in at the name of a staged file between its creation and
// its first byte (what a member of a shared folder's group could do where
// the program staged in the folder itself) directs nothing elsewhere: the
// file it points to keeps its bytes and its rights, and no link takes the
// written file's place.
TEST(FileWrites, ALinkSwappedInForAStagedFileDirectsNothingElsewhere) {
    for (const Writer &w : writers()) {
        SCOPED_TRACE(qPrintable(w.name));
        TempProgramFolder folder;
        folder.write("elsewhere/victim", "keep");
        const QByteArray victim = QFile::encodeName(folder.file("elsewhere/victim"));
        ASSERT_EQ(::chmod(victim.constData(), 0600), 0);
        platform::StagedFileSet::setStagedHookForTest([&](const QString &staged) {
            QFile::remove(staged);
            QFile::link(QFile::decodeName(victim), staged);
        });
        thrown([&] { w.write(folder.file(w.name)); });
        platform::StagedFileSet::setStagedHookForTest({});
        EXPECT_EQ(folder.read("elsewhere/victim"), "keep");
        EXPECT_EQ(modeOf(QFile::decodeName(victim)), 0600u);
        EXPECT_FALSE(QFileInfo(folder.file(w.name)).isSymLink());
        EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
            << qPrintable(hiddenFiles(folder.path()).join(' '));
    }
}

// A public folder (1777) under umask 077: every new file is the user's
// alone. A group's vehicle folder (2770): the vehicle's own files stay
// writable by the group, every other file is the user's alone. A folder
// writable by a group but without set-group-id (0770): the new file would
// have the user's own group, not the folder's, and gets nothing for it.
TEST(FileWrites, NewFilesTakeTheUmaskUnlessTheyAreAVehiclesInAGroupFolder) {
    const mode_t oldMask = ::umask(077);
    for (const unsigned folderMode : {01777u, 02770u, 0770u})
        for (const Writer &w : writers()) {
            if (folderMode == 0770u && ::geteuid() != 0)
                continue; // needs a folder of a group the user is not in
            TempProgramFolder folder;
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), 0, 65534), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), folderMode), 0);
            w.write(folder.file(w.name));
            const unsigned expected = folderMode == 02770u && w.vehicleFile ? 0660u : 0600u;
            EXPECT_EQ(modeOf(folder.file(w.name)), expected)
                << qPrintable(w.name) << " in " << std::oct << folderMode;
            ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
        }
    ::umask(oldMask);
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

int firstDateLine() {
    int line = 0;
    while (IndicatorFile::lineKind(line) != ValueKind::Date)
        ++line;
    return line;
}

// Indicator lines with `date` on the first date line.
QStringList indicatorFileLines(const QString &date) {
    QStringList lines;
    for (int i = 0; i < IndicatorFile::Lines; ++i)
        lines << IndicatorFile::NotAvailable;
    lines[firstDateLine()] = date;
    return lines;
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
                                  indicatorFileLines("05.01.2026"));
         },
         [] {
             formatSettings() = slashedFormats();
             IndicatorFile::write(platform::programFile("cars/Golf.ind"),
                                  indicatorFileLines("01/05/2026"));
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
             return lines && lines->value(firstDateLine()) == "01/05/2026";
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
