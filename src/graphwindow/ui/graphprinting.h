#pragma once
// The graph window's print command and its picture export, set once as the
// viewer's command hooks: Imprimir prints the graph page (with the
// extra-information page when the statistics panel is open) or, with the
// table shown, the table grid in column bands under the printing panel;
// ExportGraphic saves the picture of the work area (ExportGraphic2). Both
// draw the curves through the shared sample reader and ask through the
// window's printer choice, save dialog and message boxes.
#include "platform/grid.h"

class QTableView;

namespace tarsel::viewer::ui {

// Sets graphViewer().commands.Imprimir and .ExportGraphic, and the table
// export's forwarder to the picture export.
void installGraphPrinting();

// The grid flxData as shown: its header row, its texts and its column
// widths (pixels as twips).
Grid shownGrid(const QTableView& grid);

}  // namespace tarsel::viewer::ui
