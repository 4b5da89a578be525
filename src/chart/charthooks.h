#pragma once
// The selection side of the chart plugged into a graph viewer's hooks:
// the swatch click, the lane numbering and the energy count, so the load,
// the list builds and the window reach them without knowing the chart.
#include "viewer/graphviewer.h"

namespace tarsel::chart {

// Sets lblColor_Click, CalculaPosicionesDigitales and countEnergy of
// `hooks` (the context's mode, paths and energy switch read at each call).
// `click`, when given, is the swatch click (a window's, which shows what
// it changed); otherwise the chart's own click with the palette closed.
void installSelectionHooks(viewer::LoadHooks& hooks,
                           std::function<void(viewer::GraphState&, int row)> click = {});

}  // namespace tarsel::chart
