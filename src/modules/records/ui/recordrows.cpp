/*
 * Helpers shared by the record pages: one turns named toolbar buttons of a page on or off, and the
 * other deletes a grid row only after the user answers Yes.
 */
#include "modules/records/ui/recordrows.h"

#include <QToolButton>

#include "base/messagetable.h"
#include "base/prompter.h"
#include "grid/gridmodel.h"
#include "grid/ui/modulepage.h"

void enableButtons(const ModulePage *page, std::initializer_list<const char *> names, bool on) {
    if (!page)
        return;
    for (const char *name : names)
        if (QToolButton *b = page->button(QLatin1String(name)))
            b->setEnabled(on);
}

bool deleteAfterAsking(GridModel &grid, int row) {
    // With no row selected (-1), the question is never shown.
    if (row < 0 || prompter().question(mes(1)) != Prompter::Yes)
        return false;
    grid.deleteRow(row);
    return true;
}
