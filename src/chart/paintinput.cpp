/*
 * Snapshots a viewer::GraphState into a PaintInput, so each pass draws from its own copy of the
 * period, axes, view settings and probes. drawnPeriod takes the zoom texts over the from/to tags
 * and falls back to the model's dates when a text is empty or unparseable. assignUnits recomputes
 * the axis count and axis units from the copied probes' units and colours.
 */
#include "chart/paintinput.h"

#include "chart/frame.h"
#include "chart/units.h"

namespace tarsel::chart {

DrawnPeriod drawnPeriod(const viewer::GraphState& st) {
    auto take = [](const QString& text, const QDateTime& kept) {
        if (text.isEmpty()) return kept;
        const QDateTime d = periodTextToDate(text);
        return d.isValid() ? d : kept;
    };
    const viewer::PeriodModel& m = st.period;
    // A zoom is active when its start text is non-empty; then both zoom texts are used, even if
    // the end text is empty.
    const bool zoomed = !m.zoomFromText().isEmpty();
    DrawnPeriod p;
    p.start = take(zoomed ? m.zoomFromText() : m.from().tag, m.startDate());
    p.end = take(zoomed ? m.zoomToText() : m.to().tag, m.endDate());
    p.spanDays = double(p.start.msecsTo(p.end)) / 86400000.0;
    // axisEnd is at least one second past start, so spanMinutes is never zero or negative (end
    // equal to start gives 1/60 minute); spanDays keeps the raw difference.
    p.axisEnd = p.end <= p.start ? p.start.addSecs(1) : p.end;
    p.spanMinutes = double(p.start.msecsTo(p.axisEnd)) / 60000.0;
    return p;
}

std::vector<int> PaintInput::selectedRows() const {
    std::vector<int> out;
    for (int i = 0; i < int(probes.size()); ++i)
        if (probes[size_t(i)].selected()) out.push_back(i);
    return out;
}

PaintInput paintInput(const viewer::GraphState& st) {
    PaintInput in;
    in.period = drawnPeriod(st);
    in.numAxes = st.numAxes();
    in.axisUnit = st.axisUnit();
    for (int k = 0; k < viewer::kMaxAxes; ++k) {
        in.axisMin[k] = st.axisMin(k);
        in.axisMax[k] = st.axisMax(k);
        in.axisInc[k] = st.axisInc(k);
    }
    in.view = st.view;
    // The copied rows are limited to the smaller of count() and the vector's size.
    const int rows = std::max(0, std::min(st.probes.count(), int(st.probes.size())));
    in.probes.assign(st.probes.begin(), st.probes.begin() + rows);
    in.energyBarMode = st.energyBarMode;
    in.energyPeriod = st.energyPeriod;
    return in;
}

void assignUnits(PaintInput& in) {
    std::vector<UnitEntry> rows;
    rows.reserve(in.probes.size());
    for (const viewer::ProbeRow& p : in.probes) rows.push_back({p.unit, p.colour});
    const AxisAssignment a = assignAxes(rows);
    in.numAxes = a.numAxes;
    in.axisUnit = a.axisUnit;
}

}  // namespace tarsel::chart
