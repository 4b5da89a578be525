#include "chart/charthooks.h"

#include "chart/selection.h"
#include "chart/units.h"

namespace tarsel::chart {

void installSelectionHooks(viewer::LoadHooks& hooks) {
    hooks.lblColor_Click = [](viewer::GraphState& s, int row) {
        lblColor_Click(s, row, SelectionEnv::fromContext(), false);
    };
    hooks.CalculaPosicionesDigitales = [](viewer::GraphState& s) {
        CalculaPosicionesDigitales(s, s.dataSource);
    };
    hooks.countEnergy = [](const viewer::GraphState& s) { return countEnergy(s); };
}

}  // namespace tarsel::chart
