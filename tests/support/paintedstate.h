#pragma once
// What a drawing of the graph could leave in the window's state, as bytes:
// the period as last drawn (dates, spans), the PF range read, the axes
// (units, values, their boxes' texts) and the plot geometry. Two equal
// snapshots: nothing of it moved.
#include "viewer/graphstate.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace tarsel::test {

inline QByteArray paintedState(const viewer::GraphState& st) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const viewer::PeriodModel& p = st.period;
    out << p.startDate() << p.endDate() << p.spanDays() << p.spanMinutes();
    out << p.drawnPf().lowest << p.drawnPf().highest;
    out << st.numAxes();
    for (const QString& u : st.axisUnit()) out << u;
    for (int k = 0; k < viewer::kMaxAxes; ++k) {
        out << st.axisMin(k) << st.axisMax(k) << st.axisInc(k);
        out << st.axisTexts(k).min << st.axisTexts(k).max << st.axisTexts(k).inc;
    }
    const viewer::PlotGeometry& g = st.plot;
    for (int k = 0; k < viewer::kAxisSlots; ++k) {
        out << g.axisSpan[k] << g.dataMax[k] << g.dataMin[k] << g.tickCount[k] << qint64(g.tickSpacing[k]);
        for (long v : g.axisRect[k]) out << qint64(v);
    }
    out << qint64(g.plotLeft) << qint64(g.plotRight) << qint64(g.plotBottom) << qint64(g.plotY2) << g.plotWidth
        << g.plotHeight << g.labelCount << qint64(g.labelSpacing) << g.stepMinutes << g.digitalOffset;
    for (double r : g.digitalRow) out << r;
    return bytes;
}

}  // namespace tarsel::test
