#pragma once
// The graph window's controller: the one owner of the window's state and of
// the objects that act on it (the load's steps, the table view). It holds
// no widget. The window shows it and attaches itself as the controller's
// view for as long as it lives; tarselctl builds the same controller with
// no view at all.
//
// Every step of the viewer's hook tables is set here, once, in the
// constructor: the probe model, the period defaults, the selection, the
// table view, and the steps only a window can carry out (repaint, panels,
// statistics, printing, export), which reach the attached view or, with
// none, do what a headless run can.
#include "tables/tableview.h"
#include "viewer/graphviewer.h"
#include "viewer/viewerload.h"

namespace tarsel::viewer {

// What the controller asks of the window that shows its state.
class GraphView {
public:
    virtual ~GraphView() = default;
    // PintaGrafico: paints the graph again from the state.
    virtual void repaintGraph() = 0;
    // Around each rebuild of the probe list for a period: a notice before,
    // the selector's rows after.
    virtual void listRebuilding() = 0;
    virtual void listRebuilt() = 0;
    // The selector shows the state's selection again.
    virtual void showSelection() = 0;
    // The period changed (the period model tells the controller, which
    // tells the view): the period boxes show the state again.
    virtual void showPeriod() = 0;
    // The continuity check found breaks: tell the user, blink the marker.
    virtual void showRangesFound() = 0;
    // A click on the colour swatch of selector row `row`.
    virtual void swatchClicked(int row) = 0;
    virtual void LoadProfiles() = 0;
    virtual void btnLeyenda_Click() = 0;
    virtual void pintaLeyendaCOOR() = 0;
    virtual void clearReadouts() = 0;
    virtual void PintaComponentes() = 0;
    // The button bar's commands.
    virtual void Statistics() = 0;
    virtual void ExportTable() = 0;
    virtual void ExportGraphic() = 0;
    virtual void Imprimir() = 0;
};

class GraphController {
public:
    GraphController();
    GraphController(const GraphController&) = delete;
    GraphController& operator=(const GraphController&) = delete;

    GraphViewer& viewer() { return viewer_; }
    GraphState& state() { return viewer_.state; }
    const GraphState& state() const { return viewer_.state; }
    tables::TableView& table() { return table_; }

    // The window showing the state; detach() with the same view forgets it.
    void attach(GraphView* view) { view_ = view; }
    void detach(const GraphView* view) {
        if (view_ == view) view_ = nullptr;
    }

    // The load (Form_Load) of `plant`, with the window's part of it.
    LoadReport load(const LoadPlant& plant, LoadUi& ui);
    LoadReport load(const LoadPlant& plant);

private:
    GraphViewer viewer_;
    tables::TableView table_;
    GraphView* view_ = nullptr;
};

}  // namespace tarsel::viewer
