#include "graphwindow/ui/graphprinting.h"

#include "chart/bitmapexport.h"
#include "chart/graphpaint.h"
#include "platform/messages.h"
#include "chart/seriessource.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/windowmodel.h"
#include "shell/ui/tarselwindow.h"
#include "tables/printcommand.h"
#include "tables/printingpanel.h"
#include "tables/statsexport.h"
#include "tables/tableexport.h"
#include "tables/tableprint.h"
#include "viewer/graphviewer.h"
#include "viewer/period.h"
#include "viewer/viewmodes.h"

#include <QPointer>
#include <QTableView>
#include <memory>

namespace tarsel::viewer::ui {
namespace {

// The graph window while it is loaded; nullptr otherwise.
QWidget* graphWindow() { return WindowModel::instance().loaded(window::kGraph); }

// The curves of a print or picture; the probes they leave out are told once
// when the job is done (tellLeftOut).
chart::Curves stateCurves(const GraphState& st, const std::shared_ptr<QStringList>& leftOut) {
    return chart::seriesCurves(chart::sampleSeriesInput(st, SampleSettings::fromContext()),
                               [leftOut](const chart::SeriesReport& r) {
                                   for (const QString& m : chart::seriesMessages(r))
                                       if (!leftOut->contains(m)) *leftOut << m;
                               });
}

void tellLeftOut(const QStringList& leftOut) {
    if (!leftOut.isEmpty()) myMsg(leftOut.join(QLatin1Char('\n')), 48, QStringLiteral("Tarsel 1000"));
}

// picPrinting, made on the window the first time a table prints.
tables::PrintingPanel* printingPanel(QWidget* window) {
    auto* panel = window->findChild<tables::PrintingPanel*>(QStringLiteral("picPrinting"));
    return panel ? panel : new tables::PrintingPanel(window);
}

void printView(GraphState& st) {
    QWidget* window = graphWindow();
    tables::PrintHooks hooks = tables::windowPrintHooks(window);
    auto leftOut = std::make_shared<QStringList>();
    hooks.curves = stateCurves(st, leftOut);
    hooks.extraInfo = [&st] {
        return tables::statsExtraInfo(st.statsPanel, ctx().gPlantId, GetPlantName(ctx().gPlantId));
    };
    QPointer<QTableView> grid = window ? window->findChild<QTableView*>(QStringLiteral("flxData")) : nullptr;
    hooks.tableGrid = [grid] {
        // A reload with the graph shown left the table for now.
        ensureTable(graphViewer());
        return grid ? shownGrid(*grid) : Grid{};
    };
    if (window) printingPanel(window)->attach(hooks, grid);
    tables::Imprimir(st, tables::PrintView{st.viewMode == viewer::ViewMode::Table, st.statsShown}, hooks);
    tellLeftOut(*leftOut);
}

void exportPicture(GraphState& st) {
    chart::ExportHooks hooks = chart::windowExportHooks(graphWindow());
    auto leftOut = std::make_shared<QStringList>();
    hooks.curves = stateCurves(st, leftOut);
    chart::ExportGraphic2(st, hooks);
    tellLeftOut(*leftOut);
}

}  // namespace

Grid shownGrid(const QTableView& grid) {
    if (!grid.model()) return {};
    return tables::gridOfModel(*grid.model(),
                               [&grid](int column) { return grid.columnWidth(column) * tarsel::ui::kTwipsPerPixel; });
}

void installGraphPrinting() {
    CommandHooks& c = graphViewer().commands;
    c.Imprimir = printView;
    c.ExportGraphic = exportPicture;
    tables::setGraphicExport([] { exportPicture(graphViewer().state); });
}

}  // namespace tarsel::viewer::ui
