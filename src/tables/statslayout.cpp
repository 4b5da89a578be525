#include "tables/statslayout.h"

#include "chart/legend.h"
#include "tables/statistics.h"
#include "viewer/windowtexts.h"

#include <algorithm>

namespace tarsel::tables {

void translateStatsCaptions(viewer::StatsPanelState& panel) {
    const std::pair<const char*, QString*> fields[] = {{"labelMax", &panel.labelMax},
                                                       {"labelMin", &panel.labelMin},
                                                       {"labelAvg", &panel.labelAvg},
                                                       {"labelUltVal", &panel.labelLast},
                                                       {"labelMKT", &panel.labelMkt}};
    for (const viewer::WindowText& t : viewer::windowTexts()) {
        if (t.property != viewer::TextProperty::Caption) continue;
        for (const auto& [control, field] : fields)
            if (t.control == QLatin1String(control)) *field = t.text;
    }
}

void rebuildStatsRows(viewer::GraphState& state, double areaWidth, double areaHeight) {
    viewer::StatsPanelState& p = state.statsPanel;
    if (p.rows.empty()) p.rows.emplace_back();
    for (viewer::StatsPanelRow& row : p.rows) row.visible = false;
    size_t r = 0;
    for (const int i : state.selectedRows()) {
        const viewer::ProbeRow& probe = state.probes[size_t(i)];
        if (r >= p.rows.size()) {
            viewer::StatsPanelRow copy = p.rows.front();
            copy.visible = false;
            p.rows.push_back(copy);
        }
        viewer::StatsPanelRow& row = p.rows[r];
        if (r > 0) row.top = p.rows[r - 1].top + kStatsRowPitch;
        row.visible = true;
        row.type = probe.unit;
        row.typeColour = probe.unitColour;
        row.name = probe.caption;
        row.tooltip = probe.tooltip;
        ++r;
    }
    if (r > 0) {
        // The legend list lays out the same rows: its last one's bottom + 7 mm.
        const chart::LegendMetrics legend;
        const double legendBottomMm = chart::legendRowTopMm(int(r) - 1, legend) + legend.nameHeight;
        const double ownBottom = p.rows[r - 1].top + kStatsNameHeight + viewer::kTwipsPerMm;
        p.height = std::max((legendBottomMm + 7) * viewer::kTwipsPerMm, ownBottom);
        // On a small screen the panel stays inside the area; its rows scroll.
        if (areaHeight > 0) p.height = std::min(p.height, areaHeight);
    }
    p.left = (areaWidth - p.width) / 2;
    p.top = (areaHeight - p.height) / 2;
}

void supermedia(viewer::StatsPanelState& panel, const QString& decimal) {
    std::vector<SuperCell> avg, last;
    for (const viewer::StatsPanelRow& row : panel.rows) {
        avg.push_back({row.avg, row.avgBack});
        last.push_back({row.last, row.lastBack});
    }
    panel.avgSuper = superAverage(avg, decimal);
    panel.lastSuper = superAverage(last, decimal);
}

void toggleStatsRow(viewer::StatsPanelState& panel, int row, const QString& decimal) {
    if (row < 0 || row >= int(panel.rows.size())) return;
    viewer::StatsPanelRow& r = panel.rows[size_t(row)];
    const quint32 back = r.avgBack == kIncludedBack ? kExcludedBack : kIncludedBack;
    r.avgBack = r.lastBack = back;
    supermedia(panel, decimal);
}

}  // namespace tarsel::tables
