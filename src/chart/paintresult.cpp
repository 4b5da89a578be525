#include "chart/paintresult.h"

namespace tarsel::chart {

void applyPaintResult(viewer::GraphState& st, const PaintResult& r) {
    st.setAxisUnits(r.units.numAxes, r.units.axisUnit);
    for (int k = 0; k < viewer::kMaxAxes; ++k)
        if (const std::optional<float> mx = r.frame.repairedMax[k])
            st.setAxis(k, st.axisMin(k), *mx, st.axisInc(k), st.axisTexts(k));
    st.period.setDrawn(r.frame.period);
    st.plot = r.frame.geometry;
    // A reading abandoned in a wait left nothing to keep of its curves.
    if (r.series.abandoned) return;
    st.period.setDrawnPf(r.series.pf);
    st.plot.dataMax = r.series.dataMax;
    st.plot.dataMin = r.series.dataMin;
}

}  // namespace tarsel::chart
