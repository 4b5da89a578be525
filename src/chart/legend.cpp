/*
 * Pure calculations behind the probe legend and the floating panels; the widgets apply the
 * results. PintaLeyenda copies the selected probe rows, and the metrics functions give row tops
 * and list height in millimetres. pintaLeyendaCOOR places the coordinate legend, with its
 * start-point frame above it and its measure frame below it. Drags go through viewer::MouseState
 * in three steps: panelMouseDown records the start, each panelMouseMove works out the new place
 * from it, and panelMouseUp clears the drag flag.
 */
#include "chart/legend.h"

#include "viewer/windowlayout.h"

namespace tarsel::chart {

std::vector<LegendRow> PintaLeyenda(const viewer::GraphState& st) {
    std::vector<LegendRow> rows;
    for (int i : st.selectedRows()) {
        const viewer::ProbeRow& p = st.probes[i];
        rows.push_back({i, p.unit, p.unitColour, p.caption, p.colour});
    }
    return rows;
}

// Row pitch is nameHeight + 1; with the defaults, row 2's top is 6.35 + 2 × 4.44 = 15.23 mm.
double legendRowTopMm(int n, const LegendMetrics& m) { return m.rowTop + n * (m.nameHeight + 1); }

std::optional<double> legendHeightMm(int rows, const LegendMetrics& m) {
    if (rows <= 0) return std::nullopt;
    // The height runs to the last row's swatch plus 1 mm; for 3 rows it is 15.23 + 4.23 + 1 =
    // 20.46 mm.
    return legendRowTopMm(rows - 1, m) + m.swatchHeight + 1;
}

QString SondasPorColor(const std::vector<LegendRow>& shown, quint32 colour) {
    QStringList names;
    for (const LegendRow& r : shown)
        if (r.colour == colour) names << r.name;
    return names.join(QStringLiteral(", "));
}

CoordLegendPlace pintaLeyendaCOOR(const viewer::GraphState& st, double areaWidth, PanelBox legend,
                                  PanelBox iniPoint, PanelBox meter) {
    return pintaLeyendaCOOR(st.view, areaWidth, legend, iniPoint, meter);
}

CoordLegendPlace pintaLeyendaCOOR(const viewer::ViewSettings& view, double areaWidth, PanelBox legend,
                                  PanelBox iniPoint, PanelBox meter) {
    // A saved place is used only when both coordinates are non-zero; otherwise the legend sits 60
    // from the top and 60 from the area's right edge.
    if (view.legendX != 0 && view.legendY != 0) {
        legend.top = view.legendY;
        legend.left = view.legendX;
    } else {
        legend.top = 60;
        legend.left = areaWidth - legend.width - 60;
    }
    // The meter frame hangs under the legend and the start-point frame sits on top of it, both
    // aligned to the legend's left edge.
    meter.top = legend.top + legend.height;
    meter.left = legend.left;
    iniPoint.left = legend.left;
    iniPoint.top = legend.top - iniPoint.height;
    return {legend, iniPoint, meter};
}

// Either way one coordinate ends at zero, so the next pintaLeyendaCOOR call falls back to the
// default place.
void Leyenda_DblClick(viewer::ViewSettings& view) { view.legendX = view.legendY == 0 ? -1 : 0; }

void panelMouseDown(viewer::MouseState& m, Panel p, double x, double y) {
    switch (p) {
    case Panel::CoordLegend:
        // The coordinate legend keeps its own drag start and returns early; the statistics and
        // components panels share panelDragX/Y.
        m.legendDragging = true;
        m.legendDragX = x;
        m.legendDragY = y;
        return;
    case Panel::Statistics:
        m.statsDragging = true;
        break;
    case Panel::Components:
        m.componentsDragging = true;
        break;
    }
    m.panelDragX = x;
    m.panelDragY = y;
}

std::optional<PanelBox> panelMouseMove(viewer::GraphState& st, Panel p, double x, double y, PanelBox panel,
                                       double areaWidth, double areaHeight) {
    const std::optional<PanelBox> moved = panelMouseMove(st.mouse, p, x, y, panel, areaWidth, areaHeight);
    if (moved && p == Panel::CoordLegend) {
        st.view.legendX = moved->left;
        st.view.legendY = moved->top;
    }
    return moved;
}

std::optional<PanelBox> panelMouseMove(viewer::MouseState& m, Panel p, double x, double y, PanelBox panel,
                                       double areaWidth, double areaHeight) {
    double nx = 0, ny = 0;
    if (p == Panel::CoordLegend) {
        if (!m.legendDragging) return std::nullopt;
        // The panel moves by the mouse's travel since mouse down: panel at 500, down at 100, mouse
        // now at 130 gives 500 - (100 - 130) = 530.
        nx = panel.left - (m.legendDragX - x);
        ny = panel.top - (m.legendDragY - y);
    } else {
        if (!(p == Panel::Statistics ? m.statsDragging : m.componentsDragging)) return std::nullopt;
        // The statistics panel reports millimetres.
        const double k = p == Panel::Statistics ? viewer::kTwipsPerMm : 1.0;
        // Both the drag start and the current point are scaled by kTwipsPerMm for statistics, and
        // by 1 for components.
        nx = panel.left - (m.panelDragX * k - x * k);
        ny = panel.top - (m.panelDragY * k - y * k);
    }
    // A rejected move resets both coordinates, so leaving the area on one axis also blocks the
    // move on the other.
    if (nx >= areaWidth - panel.width || ny >= areaHeight - panel.height || nx < 10 || ny < 10) {
        nx = panel.left;
        ny = panel.top;
    }
    switch (p) {
    // The coordinate legend's place is not stored in the mouse state; the GraphState overload
    // writes it to the view settings instead.
    case Panel::CoordLegend: break;
    case Panel::Statistics:
        m.statsPanelX = nx;
        m.statsPanelY = ny;
        break;
    case Panel::Components:
        m.componentsPanelX = nx;
        m.componentsPanelY = ny;
        break;
    }
    panel.left = nx;
    panel.top = ny;
    return panel;
}

void panelMouseUp(viewer::MouseState& m, Panel p) {
    // Any panel other than the two named ones ends the components drag.
    if (p == Panel::CoordLegend)
        m.legendDragging = false;
    else if (p == Panel::Statistics)
        m.statsDragging = false;
    else
        m.componentsDragging = false;
}

}  // namespace tarsel::chart
