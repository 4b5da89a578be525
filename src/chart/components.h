#pragma once
// The components panel as numbers: the component list of the data folder
// (components.ini [COMPONENTS] num, 1..num), one row per component with its
// value and remark for the plant's current view profile (the plant's
// components.ini, section = profile, key = component, "value>>remark"), the
// rows' tops, the panel's height and its centred place on the graph area.
#include <QString>
#include <vector>

namespace tarsel::chart {

// Design geometry of the panel (twips).
inline constexpr double kComponentTop = 480, kComponentHeight = 285;
// At most this many rows are built from a list (a larger count is cut).
inline constexpr int kMaxComponents = 1000;

struct ComponentRow {
    QString name, value, remark;
    double top = 0;
};
struct ComponentsPanel {
    std::vector<ComponentRow> rows;  // at least one (row 0 exists from the design)
    double height = 0;
    double left = 0, top = 0;
};

// "value>>remark>>rest": value and remark; without ">>" all is the value.
void splitComponentValue(const QString& stored, QString* value, QString* remark);

// PintaComponentes with CargaComponentes: the panel for `profile` of
// plant `plantId` under the data root, centred on an area of the given size.
ComponentsPanel PintaComponentes(const QString& dataPath, const QString& plantId, const QString& profile,
                                 double areaWidth, double areaHeight);

// btnSalvaComp_Click: writes every named row; false when a write failed.
bool saveComponents(const QString& dataPath, const QString& plantId, const QString& profile,
                    const std::vector<ComponentRow>& rows);

}  // namespace tarsel::chart
