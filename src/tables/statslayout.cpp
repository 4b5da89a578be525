/*
 * Holds the statistics panel's widget-free rules. Captions are set from the window text list. Rows
 * are laid out for the selected probes, with row 0 as the template, and the panel is sized and
 * centred. showStatsResult lays out rows before writing figures, so every row index exists. Any
 * change to figures or row inclusion ends with supermedia, which recomputes the average of
 * averages.
 */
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
        // Only caption texts apply; a later entry for the same control overwrites an earlier one.
        if (t.property != viewer::TextProperty::Caption) continue;
        for (const auto& [control, field] : fields)
            if (t.control == QLatin1String(control)) *field = t.text;
    }
}

void rebuildStatsRows(viewer::GraphState& state, double areaWidth, double areaHeight) {
    std::vector<viewer::ProbeRow> selected;
    // Rows are copied out of state.probes by the selector's indices.
    for (const int i : state.selectedRows()) selected.push_back(state.probes[size_t(i)]);
    layoutStatsRows(state.statsPanel, selected, areaWidth, areaHeight);
}

void layoutStatsRows(viewer::StatsPanelState& p, const std::vector<viewer::ProbeRow>& selected, double areaWidth,
                     double areaHeight) {
    // Row 0 must exist because new rows are copies of it.
    if (p.rows.empty()) p.rows.emplace_back();
    for (viewer::StatsPanelRow& row : p.rows) row.visible = false;
    size_t r = 0;
    for (const viewer::ProbeRow& probe : selected) {
        if (r >= p.rows.size()) {
            viewer::StatsPanelRow copy = p.rows.front();
            copy.visible = false;
            p.rows.push_back(copy);
        }
        viewer::StatsPanelRow& row = p.rows[r];
        // Row 0 keeps its top; each later row sits one pitch below the one before.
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
        // For example, with r = 3, this is legend row 2's top plus its name height, in
        // millimetres.
        const double legendBottomMm = chart::legendRowTopMm(int(r) - 1, legend) + legend.nameHeight;
        const double ownBottom = p.rows[r - 1].top + kStatsNameHeight + viewer::kTwipsPerMm;
        p.height = std::max((legendBottomMm + 7) * viewer::kTwipsPerMm, ownBottom);
        // On a small screen the panel stays inside the area; its rows scroll.
        if (areaHeight > 0) p.height = std::min(p.height, areaHeight);
    }
    p.left = (areaWidth - p.width) / 2;
    // A panel larger than the area gets a negative offset.
    p.top = (areaHeight - p.height) / 2;
}

namespace {

void writeFigures(viewer::StatsPanelState& p, size_t k, const ProbeFigures& f) {
    viewer::StatsPanelRow& row = p.rows[k];
    row.max = f.max;
    row.min = f.min;
    row.avg = f.avg;
    row.last = f.last;
    row.dif = f.dif;
    // Unset figures leave the earlier text or value in place.
    if (f.mkt) row.mkt = *f.mkt;
    if (f.statMax) p.statMax[k] = *f.statMax;
    if (f.statMin) p.statMin[k] = *f.statMin;
    if (f.statAvg) p.statAvg[k] = *f.statAvg;
    if (f.statLast) p.statLast[k] = *f.statLast;
}

}  // namespace

void showStatsResult(viewer::StatsPanelState& panel, const StatsResult& result, double areaWidth,
                     double areaHeight, const QString& decimal) {
    panel.gas = result.gas;
    layoutStatsRows(panel, result.selected, areaWidth, areaHeight);
    // Sized after the layout, so each figure's index k has a slot.
    for (std::vector<float>* v : {&panel.statMax, &panel.statMin, &panel.statAvg, &panel.statLast})
        v->resize(panel.rows.size());
    for (size_t k = 0; k < result.figures.size(); ++k) writeFigures(panel, k, result.figures[k]);
    panel.superVisible = result.laboratory;
    // Recomputed after the new averages and last values are written.
    supermedia(panel, decimal);
    // Unchanged leaves both the ratio's visibility and its text as they were.
    if (result.ratio == StatsResult::Ratio::Unchanged) return;
    panel.ratioVisible = result.ratio == StatsResult::Ratio::Shown;
    if (panel.ratioVisible) panel.ratio = result.ratioText;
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
    // Out-of-range clicks are ignored.
    if (row < 0 || row >= int(panel.rows.size())) return;
    viewer::StatsPanelRow& r = panel.rows[size_t(row)];
    // Only the average cell decides the new state, and the last cell is set to match it.
    const quint32 back = r.avgBack == kIncludedBack ? kExcludedBack : kIncludedBack;
    r.avgBack = r.lastBack = back;
    supermedia(panel, decimal);
}

}  // namespace tarsel::tables
