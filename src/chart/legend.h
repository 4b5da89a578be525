#pragma once
// The probe legend list and the floating panels over the graph, as
// numbers: which rows the legend shows and how high it is, the cursor
// tooltip's probe names, where the coordinate legend sits, and the drags of
// the coordinate legend, the statistics panel and the components panel.
// The widgets apply the results.
#include "viewer/graphstate.h"

#include <QString>
#include <optional>
#include <vector>

namespace tarsel::chart {

// One legend row: what it copies from selector row `selectorIndex`.
struct LegendRow {
    int selectorIndex = 0;
    QString unit;
    quint32 unitColour = 0;
    QString name;
    quint32 colour = 0;
    QString tag() const { return QString::number(selectorIndex); }  // the swatch's Tag
};

// PintaLeyenda: one row per selected probe, in selector order.
std::vector<LegendRow> PintaLeyenda(const viewer::GraphState& st);

// Row geometry of the legend list, millimetres (design values).
struct LegendMetrics {
    double rowTop = 6.35;       // top of row 0
    double nameHeight = 3.44;   // the name label; the row pitch is this + 1 mm
    double swatchHeight = 4.23;
};
// Top of row n, millimetres.
double legendRowTopMm(int n, const LegendMetrics& m = {});
// The list's height for `rows` rows (nullopt for none: it keeps its height).
std::optional<double> legendHeightMm(int rows, const LegendMetrics& m = {});

// SondasPorColor: the names of the shown legend rows drawn in `colour`,
// joined with ", ".
QString SondasPorColor(const std::vector<LegendRow>& shown, quint32 colour);

// ---- the coordinate legend -------------------------------------------------------

struct PanelBox {
    double left = 0, top = 0, width = 0, height = 0;
};
// Where pintaLeyendaCOOR puts the coordinate legend and the two frames that
// travel with it (start point above, measure below).
struct CoordLegendPlace {
    PanelBox legend, iniPoint, meter;
};
CoordLegendPlace pintaLeyendaCOOR(const viewer::GraphState& st, double areaWidth, PanelBox legend,
                                  PanelBox iniPoint, PanelBox meter);
CoordLegendPlace pintaLeyendaCOOR(const viewer::ViewSettings& view, double areaWidth, PanelBox legend,
                                  PanelBox iniPoint, PanelBox meter);
// Leyenda_DblClick: back to the default place at the next placing.
void Leyenda_DblClick(viewer::ViewSettings& view);

// A drag of a floating panel (positions in the graph area's twips).
enum class Panel { CoordLegend, Statistics, Components };
// Mouse down on the panel (or its header) at (x, y) in the panel's own
// unit (the statistics panel measures in millimetres).
void panelMouseDown(viewer::MouseState& m, Panel p, double x, double y);
// Mouse move: the panel's new place, or nullopt when no drag is held. A
// move that would put the panel less than 10 twips from the area's left or
// top, or past its right or bottom, keeps it where it is.
std::optional<PanelBox> panelMouseMove(viewer::GraphState& st, Panel p, double x, double y, PanelBox panel,
                                       double areaWidth, double areaHeight);
// The same on the mouse state alone: the statistics and components panels'
// places are written there; the coordinate legend's new place is only
// returned (its caller keeps it in the view settings).
std::optional<PanelBox> panelMouseMove(viewer::MouseState& m, Panel p, double x, double y, PanelBox panel,
                                       double areaWidth, double areaHeight);
void panelMouseUp(viewer::MouseState& m, Panel p);

}  // namespace tarsel::chart
