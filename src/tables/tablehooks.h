#pragma once
// The table view of the program's one graph window: one TableView on the
// process's graph state, and the viewer hooks it carries out (the rebuild
// when the table is shown after a reload, the CSV export of the export
// button in table view, the export button's picture branch).
#include "tables/tableview.h"

namespace tarsel::tables {

// The process's table view, on graphViewer().state.
TableView& processTableView();

// Sets graphViewer().hooks.PintaTabla, commands.ExportTable and, when no
// other part set it, commands.ExportGraphic (the forwarder to the bitmap
// export). Called once when the graph window is registered.
void installTableView();

}  // namespace tarsel::tables
