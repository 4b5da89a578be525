#pragma once
// Page titles of prints that belong to no graph window, taken from the
// program's settings: the record viewers' (their own plant under the
// program's data-source mode) and the sample grid of `tarselctl
// print-grid` (the program's current plant). A graph window's print
// builds its title from its own state instead.
#include "shell/print/printgrid.h"

namespace tarsel::print {

// The title of plant `plantId` under the program's data-source mode (the
// header picture in the recorder's own mode), for a window that holds its
// plant but no mode of its own (the record viewers).
PageTitle programPageTitle(const QString& plantId);
// The title of the application's plant, for a print that belongs to no
// window (the sample grid of `tarselctl print-grid`).
PageTitle contextPageTitle();

// printWholeGrid under the application's plant (contextPageTitle).
int printWholeGrid(PrintTarget& target, const Grid& grid);

}  // namespace tarsel::print
