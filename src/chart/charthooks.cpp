/*
 * Plugs the chart's swatch click, its digital-lane positions (computed from the state's plant data
 * source) and its energy count into a viewer's LoadHooks.
 */
#include "chart/charthooks.h"

#include "chart/selection.h"
#include "chart/units.h"

namespace tarsel::chart {

void installSelectionHooks(viewer::LoadHooks& hooks, std::function<void(viewer::GraphState&, int row)> click) {
    // With no click given, the chart's own click is used, with the palette flag false.
    if (!click)
        click = [](viewer::GraphState& s, int row) { lblColor_Click(s, row, SelectionEnv::fromState(s), false); };
    hooks.lblColor_Click = std::move(click);
    hooks.CalculaPosicionesDigitales = [](viewer::GraphState& s) {
        CalculaPosicionesDigitales(s, s.plantData.dataSource);
    };
    hooks.countEnergy = [](const viewer::GraphState& s) { return countEnergy(s); };
}

}  // namespace tarsel::chart
