#pragma once
// The graph window's print command and its picture export: Imprimir prints the graph page (with the
// extra-information page when the statistics panel is open) or, with the
// table shown, the table grid in column bands under the printing panel;
// ExportGraphic saves the picture of the work area (ExportGraphic2). Both
// draw the curves through the shared sample reader and ask through the
// window's printer choice, save dialog and message boxes.
#include "platform/grid.h"
#include "graphwindow/graphcontroller.h"

class QTableView;
class QWidget;

namespace tarsel::viewer::ui {

// Imprimir of the graph window `window` on its controller's state.
void printView(QWidget* window, GraphController& controller);
// ExportGraphic: the picture of the window's work area (ExportGraphic2).
void exportPicture(QWidget* window, const GraphState& st);

// The grid flxData as shown: its header row, its texts and its column
// widths (pixels as twips).
Grid shownGrid(const QTableView& grid);

}  // namespace tarsel::viewer::ui
