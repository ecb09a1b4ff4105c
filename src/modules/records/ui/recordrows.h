#pragma once
// What every record page does with its rows and buttons: the record buttons
// follow the selection, and a delete asks first.
#include <initializer_list>

class GridModel;
class ModulePage;

// Enables or disables the page's buttons of these names (a missing page or
// button is skipped).
void enableButtons(const ModulePage *page, std::initializer_list<const char *> names, bool on);

// Asks the delete question (line 1) about `row` and deletes it on Yes; false
// when nothing was deleted (no row, or the answer was No).
bool deleteAfterAsking(GridModel &grid, int row);
