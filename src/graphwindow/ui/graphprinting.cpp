#include "graphwindow/ui/graphprinting.h"

#include <utility>

#include "chart/bitmapexport.h"
#include "chart/graphpaint.h"
#include "platform/messages.h"
#include "chart/seriessource.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/ui/tarselwindow.h"
#include "tables/printcommand.h"
#include "tables/ui/printhooks.h"
#include "tables/ui/printingpanel.h"
#include "tables/statsexport.h"
#include "tables/tableprint.h"
#include "viewer/period.h"
#include "viewer/viewmodes.h"

#include <QPointer>
#include <QTableView>
#include <memory>

namespace tarsel::viewer::ui {
namespace {

// The curves of a print or picture; the probes they leave out are told once
// when the page or the picture was written (tellLeftOut): a refused, failed
// or cancelled job leaves nothing to tell about.
chart::Curves stateCurves(const GraphState& st, const std::shared_ptr<QStringList>& leftOut) {
    return chart::seriesCurves(chart::sampleSeriesInput(st, SampleSettings::fromState(st)),
                               [leftOut](const chart::SeriesReport& r) {
                                   for (const QString& m : chart::seriesMessages(r))
                                       if (!leftOut->contains(m)) *leftOut << m;
                               });
}

void tellLeftOut(const QStringList& leftOut) {
    if (!leftOut.isEmpty()) myMsg(leftOut.join(QLatin1Char('\n')), 48, QStringLiteral("Tarsel 1000"));
}

// picPrinting, made on the window the first time a table prints.
tables::ui::PrintingPanel* printingPanel(QWidget* window) {
    auto* panel = window->findChild<tables::ui::PrintingPanel*>(QStringLiteral("picPrinting"));
    return panel ? panel : new tables::ui::PrintingPanel(window);
}

}  // namespace

void printView(QWidget* window, GraphController& controller) {
    const GraphState& st = std::as_const(controller).state();
    tables::PrintHooks hooks = tables::ui::windowPrintHooks(window);
    auto leftOut = std::make_shared<QStringList>();
    hooks.curves = stateCurves(st, leftOut);
    hooks.extraInfo = [&st] {
        return tables::statsExtraInfo(st.statsPanel, st.plantData.plantId, GetPlantName(st.plantData.plantId));
    };
    QPointer<QTableView> grid = window ? window->findChild<QTableView*>(QStringLiteral("flxData")) : nullptr;
    hooks.tableGrid = [grid, &controller]() -> std::optional<Grid> {
        // A reload with the graph shown left the table for now; a build
        // that fails leaves it due (and told why): nothing is printed.
        controller.ensureTable();
        if (std::as_const(controller).state().probes.tableStale()) return std::nullopt;
        return grid ? shownGrid(*grid) : Grid{};
    };
    if (window) printingPanel(window)->attach(hooks, grid);
    const tables::PrintOutcome printed =
        tables::Imprimir(st, tables::PrintView{st.viewMode == viewer::ViewMode::Table, st.view.statsShown}, hooks);
    if (printed == tables::PrintOutcome::Printed) tellLeftOut(*leftOut);
}

void exportPicture(QWidget* window, const GraphState& st) {
    chart::ExportHooks hooks = chart::windowExportHooks(window);
    auto leftOut = std::make_shared<QStringList>();
    hooks.curves = stateCurves(st, leftOut);
    if (chart::ExportGraphic2(st, hooks) == chart::ExportOutcome::Saved) tellLeftOut(*leftOut);
}

Grid shownGrid(const QTableView& grid) {
    if (!grid.model()) return {};
    return tables::gridOfModel(*grid.model(),
                               [&grid](int column) { return grid.columnWidth(column) * tarsel::ui::kTwipsPerPixel; });
}

}  // namespace tarsel::viewer::ui
