// The start of the program finishes the writes of two files that a kill cut
// off between their renames, before either file is read.
#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "grid/gridmodel.h"
#include "platform/platform.h"
#include "reports/comparison.h"
#include "reports/logbook.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "filewritechecks.h"
#include "testsupport.h"
#include "vehicle/workspace.h"

// Builds a comparison table with one row for Golf and two logbook files holding "old", then runs
// two multi-file writes, each in a child process that the commit hook kills after the first
// rename. Only then is a main window created, and its start must finish both writes before reading
// them. Afterwards Golf is in the disabled list, its comparison row is marked inactive, both
// logbooks read "new", and no hidden files are left in the folder.
TEST(MainWindowStart, FinishesTheWritesOfTwoFilesAKillCutOff) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    GridModel table(comparisonColumns());
    table.setCell(table.addRow(), ComparisonCol::VehicleName, QStringLiteral("Golf"));
    SaveGridToTextFile(table, ComparisonTable::path());
    const QString general = platform::programFile("log.dat");
    const QString notes = folder.file("Golf_log.dat");
    writeLogbookFiles(general, "old", notes, "old");

    // Each write killed after its first rename: one file new, one old.
    const std::function<void()> writes[] = {
        [] {
            VehicleComparison c;
            c.reload();
            Workspace ws;
            c.toggleActivity(0, ws);
        },
        [&] { writeLogbookFiles(general, "new", notes, "new"); },
    };
    for (const auto &write : writes)
        ASSERT_EQ(runInChild([&] {
                      // The hook receives the number of renames done so far; the child dies on the
                      // first, before the second can run.
                      FileSetWriter::setCommitHookForTest([](int renamed) {
                          if (renamed == 1)
                              ::raise(SIGKILL);
                      });
                      write();
                      // The expected result is -SIGKILL, which proves the hook fired; a write that
                      // never reached its first rename would return something else.
                      return true;
                  }),
                  -SIGKILL);

    // The window is created only after both children have died, so its start sees both file sets
    // half committed.
    auto w = std::make_unique<Tmainfrm>();
    EXPECT_EQ(w->workspace().disabledList, QStringList{"Golf"});
    VehicleComparison c;
    c.reload();
    EXPECT_TRUE(c.table.checked(0, ComparisonCol::InactiveVehicle));
    EXPECT_EQ(readLogbookFile(general), "new");
    EXPECT_EQ(readLogbookFile(notes), "new");
    // Hidden files left by the cut-off writes must be gone once the start has finished them.
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << hiddenFiles(folder.path()).join(' ').toStdString();
    w->exitbtnClick();
}
