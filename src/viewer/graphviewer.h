#pragma once
// The graph window's state with the steps its load, its period and its
// profiles ask of the parts above the viewer (the probe model, painting,
// the table, the selection, the window's panels). Its owner, the window's
// controller (graphwindow/graphcontroller.h), sets every hook once; a test
// builds one of its own and sets what it watches. A hook not set is
// skipped.
#include "viewer/commandhooks.h"
#include "viewer/graphstate.h"

#include <functional>

namespace tarsel::viewer {

struct LoadHooks {
    // The plant's refrigerant table, by its [INFO] gas name.
    std::function<void(GraphState&, const QString& gas)> CargaGas;
    // Fills the list of view profiles.
    std::function<void(GraphState&)> LoadProfiles;
    // Probe lists: the ZHQ and WNC supervisor's rows; the recorder's
    // configuration periods and rows (with config.mdb).
    std::function<void(GraphState&)> CalcularSondasInteractive;
    std::function<void(GraphState&)> CalcNetworks;
    std::function<void(GraphState&)> CalcularSondas;
    // The default period and quick selection.
    std::function<void(GraphState&)> GetDefault;
    // Paints the graph once.
    std::function<void(GraphState&)> PintaGrafico;
    // Sets the quick selection to `text` and applies it.
    std::function<void(GraphState&, const QString& text)> applyQuickSelection;
    // A click on the colour swatch of selector row `row`.
    std::function<void(GraphState&, int row)> lblColor_Click;
    // The full reload of the period; shows the probe legend list.
    std::function<void(GraphState&)> btnRefreshAll_Click;
    std::function<void(GraphState&)> btnLeyenda_Click;

    // Used by the period selection and the reload.
    // Configuration periods of a Minaro plant; the probe selector rebuilt
    // for them; the digital lanes placed again.
    std::function<void(GraphState&)> CalcNetworksMinaro;
    std::function<void(GraphState&)> GUIProbes;
    std::function<void(GraphState&)> CalculaPosicionesDigitales;
    // Selected energy probes (0 when unset).
    std::function<int(const GraphState&)> countEnergy;
    // Builds the table view now (the reload only marks it stale).
    std::function<void(GraphState&)> PintaTabla;
    // The continuity check found breaks: the window tells the user and
    // blinks its marker.
    std::function<void(GraphState&)> rangesFound;
};

struct GraphViewer {
    GraphState state;
    LoadHooks hooks;
    CommandHooks commands;
};

}  // namespace tarsel::viewer
