#include "graphwindow/graphcontroller.h"

#include "chart/charthooks.h"
#include "chart/selection.h"
#include "tables/statsource.h"
#include "viewer/defaultperiod.h"
#include "viewer/period.h"
#include "viewer/probehooks.h"

namespace tarsel::viewer {

GraphController::GraphController() : table_(viewer_.state) {
    LoadHooks& h = viewer_.hooks;
    CommandHooks& c = viewer_.commands;
    // Each hook below captures this controller, which neither moves nor
    // copies; a step of the window runs only while one is attached.
    const auto withView = [this](void (GraphView::*step)()) {
        return [this, step](GraphState&) {
            if (view_) (view_->*step)();
        };
    };

    installProbeModel(viewer_, ListRebuildSteps{[this] { if (view_) view_->listRebuilding(); },
                                                [this] { if (view_) view_->listRebuilt(); }});
    chart::installSelectionHooks(h, [this](GraphState& s, int row) {
        if (view_) view_->swatchClicked(row);
        else chart::lblColor_Click(s, row, chart::SelectionEnv::fromState(s), false);
    });

    // The period tells this controller of each change, and the view shows
    // it: no step has to remember to show the period after it ran.
    viewer_.state.period.setListener([this] {
        if (view_) view_->showPeriod();
    });
    h.GetDefault = [this](GraphState&) { viewer::GetDefault(viewer_); };
    h.applyQuickSelection = [this](GraphState&, const QString& text) { cmbQuickSel_Click(viewer_, text); };
    h.btnRefreshAll_Click = [this](GraphState&) { viewer::btnRefreshAll_Click(viewer_); };
    h.rangesFound = withView(&GraphView::showRangesFound);

    h.PintaGrafico = withView(&GraphView::repaintGraph);
    h.PintaTabla = [this](GraphState&) {
        // A build that failed or found no Minaro database empties the
        // table and leaves it due, so the next showing, click, print or
        // export tries again.
        table_.PintaTabla();
    };
    h.LoadProfiles = withView(&GraphView::LoadProfiles);
    h.btnLeyenda_Click = withView(&GraphView::btnLeyenda_Click);

    c.GetSelectionFromMemory = [this](GraphState& st) {
        chart::GetSelectionFromMemory(st);
        if (view_) view_->showSelection();
    };
    c.pintaLeyendaCOOR = withView(&GraphView::pintaLeyendaCOOR);
    c.clearReadouts = withView(&GraphView::clearReadouts);
    c.PintaComponentes = withView(&GraphView::PintaComponentes);
    c.Statistics = [this](GraphState& st) {
        // Without a window only the state's panel is toggled and computed.
        if (view_) view_->Statistics();
        else tables::Statistics(st, tables::StatsOptions::fromState(st));
    };
    c.ExportTable = withView(&GraphView::ExportTable);
    c.ExportGraphic = withView(&GraphView::ExportGraphic);
    c.Imprimir = withView(&GraphView::Imprimir);
}

LoadReport GraphController::load(const LoadPlant& plant, LoadUi& ui) { return FormLoad(viewer_, plant, ui); }

LoadReport GraphController::load(const LoadPlant& plant) { return FormLoad(viewer_, plant); }

}  // namespace tarsel::viewer
