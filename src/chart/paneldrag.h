#pragma once
// The drag of a floating panel (the coordinate legend, the statistics
// panel, the components panel) as its widget asks for it: the press, each
// move (the panel's new place, or nullopt while no drag is held), the
// release. The graph window's controller does them on its state (the drag
// starts in the mouse state, the places in the view settings and the
// statistics panel); the widget only moves itself.
#include "chart/legend.h"

#include "viewer/graphstate.h"

#include <functional>
#include <optional>

namespace tarsel::chart {

struct PanelDrag {
    std::function<void(Panel p, double x, double y)> press;
    std::function<std::optional<PanelBox>(Panel p, double x, double y, PanelBox panel, double areaWidth,
                                          double areaHeight)>
        move;
    std::function<void(Panel p)> release;
};

// The drags done on `st` (which must outlive them): the drag starts in its
// mouse state, the legend's new place in its view settings, the statistics
// panel's in its panel state.
PanelDrag panelDragOn(viewer::GraphState& st);

}  // namespace tarsel::chart
