#pragma once
// A workspace over a temporary program folder, dates read as "dd.mm.yyyy",
// for the report tests that fill a few rows and read what comes back.
#include <gtest/gtest.h>

#include "reports/reminders.h"
#include "testsupport.h"
#include "vehicle/workspace.h"

struct ReportsFixture : ::testing::Test {
    TempProgramFolder folder;
    DottedDateFormats dates;
    Workspace ws;
    Unreadable u;

    // Cells of one new row, by column.
    void add(Module m, std::initializer_list<std::pair<int, const char *>> cells) {
        addCells(ws.grid(m), cells);
    }
};
