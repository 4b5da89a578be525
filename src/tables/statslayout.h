#pragma once
// The statistics panel's own rules, without widgets: the row rebuild for a
// selection (PintaEstad), the row inclusion clicks and the average of
// averages (Supermedia), and the drag inside the chart area.
#include "tables/statistics.h"
#include "viewer/graphstate.h"
#include "viewer/windowlayout.h"

#include <optional>
#include <vector>

namespace tarsel::tables {

// Designed geometry of the row labels (twips).
inline constexpr double kStatsRowTop = 585;
inline constexpr double kStatsNameHeight = 195;
inline constexpr double kStatsRowPitch = kStatsNameHeight + viewer::kTwipsPerMm;  // name height + 1 mm

// The window's caption step for the panel's column captions (the graph
// window's text list: GRAPHIC/165 to 168 and the fixed "MKT").
void translateStatsCaptions(viewer::StatsPanelState& panel);

// PintaEstad: hides every created row; then for the k-th selected probe
// row k is created when missing (a copy of row 0 as it is now, texts and
// colours included), placed one pitch below row k - 1, shown, and given
// the probe's type text and colour, name and tooltip. Value cells keep
// their texts. The panel's height follows the legend list's last probe
// row plus 7 mm (never less than its own last row needs, never more than
// the area: then the widget scrolls the rows); unchanged with no probe
// selected. Finally the panel is centred in the chart area (twips).
void rebuildStatsRows(viewer::GraphState& state, double areaWidth, double areaHeight);
// The same for the selected rows `selected` (selector order).
void layoutStatsRows(viewer::StatsPanelState& panel, const std::vector<viewer::ProbeRow>& selected,
                     double areaWidth, double areaHeight);

// What one statistics run found, for the panel: the selected rows and
// each one's figures, and the ratio line of the plant's internal probe.
struct StatsResult {
    QString gas;                              // the plant's refrigerant name
    std::vector<viewer::ProbeRow> selected;   // selector order
    std::vector<ProbeFigures> figures;        // one per selected row
    bool laboratory = false;                  // the laboratory's average-of-averages line shows
    enum class Ratio { Unchanged, Hidden, Shown } ratio = Ratio::Unchanged;  // Unchanged: no period
    QString ratioText;                        // when Shown
};
// The whole result into the panel: the gas, the rows laid out (PintaEstad),
// every row's figures, the ratio line and the average of averages.
void showStatsResult(viewer::StatsPanelState& panel, const StatsResult& result, double areaWidth,
                     double areaHeight, const QString& decimal);

// lblAvgEstad_Click / lblLastEstad_Click: toggles the row's inclusion
// (decided on its average cell; both cells set together), then recomputes
// the average of averages.
void toggleStatsRow(viewer::StatsPanelState& panel, int row, const QString& decimal);

// Supermedia: lblAvgSuper and lblLastSuper from every created row, hidden
// ones included.
void supermedia(viewer::StatsPanelState& panel, const QString& decimal);

}  // namespace tarsel::tables
