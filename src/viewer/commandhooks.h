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
    // The swatches from the selection string: after each rebuild of the
    // probe list, and at a profile choice in the Minaro, ZHQ and WNC modes.
    Step GetSelectionFromMemory;
    // The coordinate legend's place, the components panel.
    Step pintaLeyendaCOOR;
    Step PintaComponentes;
    // The coordinate readouts emptied: the values under the mouse belong to
    // the graph drawn before a full reload or a plant's load.
    Step clearReadouts;
    // Button bar: statistics, export of the table / of the picture, print.
    Step Statistics;
    Step ExportTable;
    Step ExportGraphic;
    Step Imprimir;
};

// Runs a hook when it is set.
inline void runHook(const CommandHooks::Step& h, GraphState& st) {
    if (h) h(st);
}

}  // namespace tarsel::viewer
