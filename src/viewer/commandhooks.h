#pragma once
// What the window commands, the view profiles and the mouse handlers call
// of the viewer's other parts (painting, table, statistics, export,
// printing, panels). Those parts set their hook once; a hook not set is
// skipped, so every command works as far as the parts present allow.
#include <functional>

namespace tarsel::viewer {

struct GraphState;

struct CommandHooks {
    using Step = std::function<void(GraphState&)>;
    // Selection and lanes: the swatches from the selection string (Minaro,
    // ZHQ, WNC); the numbers of the digital lanes.
    Step GetSelectionFromMemory;
    Step CalculaPosicionesDigitales;
    // The table view, the coordinate legend's place, the continuity check,
    // the components panel.
    Step PintaTabla;
    Step pintaLeyendaCOOR;
    Step CheckDataContinuity;
    Step PintaComponentes;
    // The refresh of the period (btnRefresh_Click) and the repaint that
    // fits the axes (AutoAjuste).
    Step btnRefresh_Click;
    Step AutoAjuste;
    // Button bar: statistics, export of the table / of the picture, print,
    // filling the view settings frame.
    Step Statistics;
    Step ExportTable;
    Step ExportGraphic;
    Step Imprimir;
    Step CargaFrameConfig;
    // The default period stored when the window goes back to the menu.
    Step SaveDefault;
};

// Runs a hook when it is set.
inline void runHook(const CommandHooks::Step& h, GraphState& st) {
    if (h) h(st);
}

}  // namespace tarsel::viewer
