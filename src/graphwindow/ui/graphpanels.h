#pragma once
// The graph window's legend, palette, components panel and note tags, and
// the selection clicks that reach them: a click on a probe row (swatch,
// name or type) or on a legend swatch selects or deselects the probe; a
// right press on a swatch opens the palette, Ctrl recolours every probe; a
// right press on a name toggles the probe's visibility flag while
// resources control is on. After each repaint the window hands the paint
// result here: the legend rows, the note tags and the coordinate legend.
// The rules are the chart's (selection.h, legend.h, notes.h,
// components.h); this only applies them to the widgets.
#include "chart/graphpaint.h"
#include "chart/selection.h"
#include "graphwindow/graphcontroller.h"
#include "viewer/graphstate.h"
#include "graphwindow/ui/componentsview.h"
#include "graphwindow/ui/coordlegend.h"
#include "graphwindow/ui/graphcontrols.h"
#include "graphwindow/ui/legendlist.h"
#include "graphwindow/ui/notelabels.h"
#include "graphwindow/ui/palettewindow.h"
#include "graphwindow/ui/probeselectorview.h"

#include <QObject>

namespace tarsel::viewer::ui {

class GraphPanels : public QObject {
    Q_OBJECT
public:
    // Reads the controller's state, read-only; the panels' drags are the
    // controller's, the clicks go out as signals to its commands.
    GraphPanels(QWidget* window, GraphControls& c, ProbeSelectorView& selector, GraphController& controller);

    // What one repaint of the graph leaves for the widgets: the legend rows
    // and the value panel's layout, the note tags, the coordinate legend
    // placed (or hidden while it is off).
    void showPaintResult(const chart::GraphPaintResult& r);

    // A swatch clicked (in the selector or the legend): asks the
    // controller's swatch click (swatchClicked); its outcome comes back to
    // showSelectionChange (the legend and the energy buttons; the selector
    // showed its rows already).
    void lblColor_Click(int row);
    void showSelectionChange(bool energy);
    // The colour palette is open: a swatch click only closes it.
    bool paletteOpen() const;
    void lblColorLeyenda_Click(const QString& tag);
    void lblColor_MouseDown(int row, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    void lblSonda_MouseDown(int row, Qt::MouseButton button);
    void paleta_Click(int row, int swatch);
    // The legend rows from the current selection.
    void PintaLeyenda();
    void PintaComponentes();
    void btnSalvaComp_Click();

    LegendList& legendList() { return *legend_; }
    CoordLegend& coordLegend() { return *coord_; }
    NoteLabels& notes() { return *notes_; }
    PaletteWindow& palette() { return *palette_; }
    ComponentsView& components() { return *components_; }

signals:
    // What the clicks ask of the controller (the window connects them to
    // its commands); the selector shows their outcome through the probe
    // list's listener.
    void swatchClicked(int row);
    void colourPicked(int row, int swatch);
    void recolourAsked();
    void visibilityFlagAsked(int row);
    // A click changed the selection or marked the view stale; `energy`:
    // the energy buttons show.
    void selectionChanged(bool energy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    GraphControls& c_;
    ProbeSelectorView& selector_;
    const GraphState& state_;
    LegendList* legend_;
    CoordLegend* coord_;
    NoteLabels* notes_;
    PaletteWindow* palette_;
    ComponentsView* components_;
};

}  // namespace tarsel::viewer::ui
