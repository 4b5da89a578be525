#pragma once
// Plugs the probe model into a graph viewer's load: the refrigerant
// table, the configuration periods and the probe lists of every data
// source, read from the application context's folders.
#include "viewer/graphviewer.h"

#include <functional>

namespace tarsel::viewer {

// What runs around each rebuild of the probe list for a period (GUIProbes,
// CalcNetworks, CalcNetworksMinaro): the window's notice before, its rows
// after. Either may be empty.
struct ListRebuildSteps {
    std::function<void()> before, after;
};

// Sets the probe model's steps of `v.hooks`. Each list build ends with the
// selection taken back (v.commands.GetSelectionFromMemory) and the digital
// lanes placed (v.hooks.CalculaPosicionesDigitales), as they are when the
// build runs.
void installProbeModel(GraphViewer& v, ListRebuildSteps around = {});

}  // namespace tarsel::viewer
