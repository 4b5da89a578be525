/*
 * Binds the three drag callbacks to one state by reference; each acts on it directly.
 */
#include "chart/paneldrag.h"

namespace tarsel::chart {

PanelDrag panelDragOn(viewer::GraphState& st) {
    PanelDrag d;
    d.press = [&st](Panel p, double x, double y) { panelMouseDown(st.mouse, p, x, y); };
    d.move = [&st](Panel p, double x, double y, PanelBox panel, double areaWidth, double areaHeight) {
        const std::optional<PanelBox> to = panelMouseMove(st, p, x, y, panel, areaWidth, areaHeight);
        // Only the statistics panel's place is copied here; every panel's new place still goes
        // back to the widget.
        if (to && p == Panel::Statistics) {
            st.statsPanel.left = to->left;
            st.statsPanel.top = to->top;
        }
        return to;
    };
    d.release = [&st](Panel p) { panelMouseUp(st.mouse, p); };
    return d;
}

}  // namespace tarsel::chart
