#pragma once
// The components panel as numbers: the component list of the data folder
// (components.ini [COMPONENTS] num, 1..num), one row per component with its
// value and remark for the plant's current view profile (the plant's
// components.ini, section = profile, key = component, "value>>remark"), the
// rows' tops, the panel's height and its centred place on the graph area.
#include "viewer/orderlist.h"

#include <QString>
#include <vector>

namespace tarsel::chart {

// Design geometry of the panel (twips).
inline constexpr double kComponentTop = 480, kComponentHeight = 285;
// At most this many rows are built from a list (a larger count is cut).
inline constexpr int kMaxComponents = 1000;

struct ComponentsPanel {
    std::vector<viewer::ComponentRow> rows;  // at least one (row 0 exists from the design)
    std::vector<double> tops;                // each row's top in the panel
    double height = 0;
    double left = 0, top = 0;
};

// PintaComponentes: the rows of the component list under `dataPath`, their
// values for `profile` of plant `plantId` (CargaComponentes), the panel
// centred on an area of the given size.
ComponentsPanel PintaComponentes(const QString& dataPath, const QString& plantId, const QString& profile,
                                 double areaWidth, double areaHeight);

}  // namespace tarsel::chart
