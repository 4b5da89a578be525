#pragma once
// The graph window's print command (Imprimir): the table view through the
// table printing when the table is shown, else the graph page; with the
// statistics panel open the extra-information page follows. The parts that
// belong to other windows' pieces (the printer choice, the curves, the
// table's grid, the panel's texts, the cancel button) come as hooks.
#include "chart/extrainfo.h"
#include "chart/graphprint.h"
#include "platform/grid.h"
#include "viewer/graphstate.h"

#include <functional>
#include <optional>

namespace tarsel::tables {

// A print failure as its box shows it: text, myMsg style and title.
struct PrintFailure {
    QString text;
    int style = 16;
    QString title;
    bool operator==(const PrintFailure&) const = default;
};

// The graph page's failure box: the error's description (a failure without
// one says "Printing Error"), critical with OK only, titled "TS1000DM".
PrintFailure graphPrintFailure(const QString& description);
// The table's: "Printing Error" (and ": " and `reason` when given: why a
// PDF file may not be written), with the program's title.
PrintFailure tablePrintFailure(const QString& reason = {});

struct PrintHooks {
    // The printer choice window for a print of the window's plant (the PDF
    // file offered is named after it); true when the user chose to print.
    std::function<bool(bool hideOrientation, const QString& plantId)> choosePrinter;
    chart::Curves curves;
    // The table grid, built first when it is due; nullopt when the build
    // failed (the build told why).
    std::function<std::optional<Grid>()> tableGrid;
    // The statistics panel's texts.
    std::function<chart::ExtraInfo()> extraInfo;
    // True once the printing panel's cancel button was clicked.
    std::function<bool()> cancelled;
    // Shows a failure.
    std::function<void(const PrintFailure&)> tell;
    // Shows a notice (an empty table).
    std::function<void(const QString&)> inform;
    // Shows / hides the printing panel over the grid.
    std::function<void(bool)> printingPanel;
};

struct PrintView {
    bool tableShown = false;
    bool statsShown = false;
};

enum class PrintOutcome { Nothing, Printed, Cancelled, Failed };

// Imprimir. A cancelled printer choice prints nothing at all, the extra
// page included. The table is made ready before the printer is chosen: a
// failed build prints nothing, and an empty table says "No data in this
// period" (GRAPHIC/36) instead of asking for a printer or a file.
PrintOutcome Imprimir(const viewer::GraphState& st, const PrintView& view, const PrintHooks& hooks);

// The graph page (and the extra page when `withExtra`) as one landscape
// job on `page`; the job is aborted when the printer fails.
PrintOutcome printGraphJob(chart::PrinterSurface& page, const viewer::GraphState& st, bool withExtra,
                           const PrintHooks& hooks);
// The extra page of plant `plantId` alone as one landscape job on `page`.
PrintOutcome printExtraJob(chart::PrinterSurface& page, const QString& plantId, const PrintHooks& hooks);

// The notes of plant `plantId` for the extra page.
QList<chart::PlantNote> plantNotes(const QString& plantId);

}  // namespace tarsel::tables
