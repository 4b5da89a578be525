/*
 * Segment painters that draw one piece of a series between two samples. mapSegment turns the dates
 * into X through timeToX and the values into Y through valueToY, against the axis axisForUnit
 * picks for the unit. segmentPen sets the dash style and width and reports whether the mode draws
 * at all. The analog and energy painters clip to plotRect on the pass's plot surface. PintaDigi
 * draws on the lanes surface with no clip, on rows taken from the pass geometry.
 */
#include "chart/painters.h"

#include "chart/scales.h"
#include "chart/units.h"

namespace tarsel::chart {

namespace {

struct Segment {
    long x1, y1, x2, y2;
};

// The segment's twips, or false when its unit has no axis.
bool mapSegment(const DrawPass& pass, const PaintInput& st, const QDateTime& date1, const QDateTime& date2,
                float from, float to, const QString& unit, Segment& s) {
    const viewer::PlotGeometry& g = pass.geometry;
    // A negative index means no axis carries this unit.
    const int k = axisForUnit(st.axisUnit, unit);
    if (k < 0) return false;
    s.x1 = timeToX(g, st.period.spanMinutes, st.period.start, date1);
    s.x2 = timeToX(g, st.period.spanMinutes, st.period.start, date2);
    // Each value is placed with its axis' minimum, the geometry's span for that axis and the
    // view's offset for it.
    s.y1 = valueToY(g, from, st.axisMin[k], g.axisSpan[k], st.view.axisOffset[k]);
    s.y2 = valueToY(g, to, st.axisMin[k], g.axisSpan[k], st.view.axisOffset[k]);
    return true;
}

// The pen of a segment: solid and `width` pixels, dotted and 1 pixel in
// mode 4. False in mode 99: nothing is drawn.
bool segmentPen(Surface& t, int mode, int width) {
    t.setDashStyle(DashStyle::Solid);
    t.setLineWidth(width);
    // Dotted mode overrides the requested width with 1.
    if (mode == kDrawDotted) {
        t.setDashStyle(DashStyle::Dotted);
        t.setLineWidth(1);
    }
    return mode != kDrawSkip;
}

}  // namespace

void PintaTemp(const DrawPass& pass, const PaintInput& st, const QDateTime& date1, const QDateTime& date2,
               float value1, float value2, int mode, quint32 colour, const QString& unit) {
    Surface& t = pass.plot;
    if (!segmentPen(t, mode, pass.printing ? 7 : 2)) return;
    Segment s{};
    if (!mapSegment(pass, st, date1, date2, value1, value2, unit, s)) {
        // The width is reset only on this path; a skipped mode returns with the width segmentPen
        // set.
        t.setLineWidth(1);
        return;
    }
    // The clip holds until the function returns, covering the line and the data-point circles.
    const ClipScope clip(t, plotRect(pass.geometry));
    t.line(s.x1, s.y1, s.x2, s.y2, colour);
    if (st.view.showDataPoints) {
        if (mode == kDrawNormal) {
            t.setLineWidth(1);
            t.circle(s.x1, s.y1 - 15, 30, kYellow);
        } else {
            t.circle(s.x1, s.y1 - 15, 30, kGreen);
        }
    }
    t.setLineWidth(1);
}

void PintaTempEner(const DrawPass& pass, const PaintInput& st, EnergyRun& run, const QDateTime& date1,
                   const QDateTime& date2, float value1, float value2, int mode, quint32 colour, const QString& unit) {
    Surface& t = pass.plot;
    const float increment = value2 - value1;
    float from = 0;
    // In line mode the previous increment is stored before the pen check, so a mode-99 segment
    // still moves the run forward.
    if (!st.energyBarMode) {
        from = run.previous;
        run.previous = increment;
    }
    if (!segmentPen(t, mode, st.energyBarMode ? 1 : (pass.printing ? 7 : 2))) return;
    Segment s{};
    if (!mapSegment(pass, st, date1, date2, from, increment, unit, s)) {
        t.setLineWidth(1);
        return;
    }
    const ClipScope clip(t, plotRect(pass.geometry));
    if (st.energyBarMode) {
        // With no selected energy probes counted, the interval is split as if one bar were drawn.
        const int count = run.selected > 0 ? run.selected : 1;
        // Bars fill 80% of the interval: x1 = 0, x2 = 1000 and 3 selected give b = round(800 / 3)
        // = 267, so ordinal 2 spans 267..534.
        const long b = roundEven(0.8 * double(s.x2 - s.x1) / count);
        const long left = s.x1 + long(run.ordinal - 1) * b;
        t.filledBox(left, s.y1, left + b, s.y2, colour);
    } else {
        t.line(s.x1, s.y1, s.x2, s.y2, colour);
    }
    t.setLineWidth(1);
}

bool laneDrawn(const viewer::PlotGeometry& g, int lane) {
    // Each lane owns three rows at 3·lane, 3·lane+1 and 3·lane+2; the lane counts as drawn when
    // its last row lies below its first.
    return lane >= 0 && lane < viewer::kDigitalLanes && g.digitalRow[3 * lane + 2] > g.digitalRow[3 * lane];
}

QRectF plotRect(const viewer::PlotGeometry& g) {
    return QRectF(QPointF(double(g.plotLeft), double(g.axisRect[0][viewer::kRectY1])),
                  QPointF(double(g.plotRight), double(g.axisRect[0][viewer::kRectY2])));
}

void PintaDigi(const DrawPass& pass, const PaintInput& st, const QDateTime& date1, const QDateTime& date2,
               float value1, float value2, int mode, quint32 colour, int lane) {
    Q_UNUSED(value2);
    if (lane < 0 || lane >= viewer::kDigitalLanes) return;
    const viewer::PlotGeometry& g = pass.geometry;
    // A pass that drew no lane strip (the laboratory variant's page and
    // picture) has no lane to put the bar in: nothing is drawn.
    if (!laneDrawn(g, lane)) return;
    Surface& t = pass.lanes;
    // The lanes lie below the plot: a plot clip of the same surface (a
    // printed page, a picture) does not hold here.
    const ClipScope noClip(t, std::nullopt);
    // Other modes, 4 and 99 included, keep whatever width is current and still draw.
    if (mode == kDrawWide)
        t.setLineWidth(2);
    else if (mode == kDrawNormal)
        t.setLineWidth(1);
    const long x1 = laneTimeToX(g, st.period.spanMinutes, st.period.start, date1);
    const long x2 = laneTimeToX(g, st.period.spanMinutes, st.period.start, date2);
    // A zero state uses the lane's third row, and any other value uses its second.
    const double row = value1 == 0 ? g.digitalRow[3 * lane + 2] : g.digitalRow[3 * lane + 1];
    // The bar is 10 twips tall and ends at the chosen row, shifted up by digitalOffset.
    const long y1 = roundEven(row - 10) - g.digitalOffset;
    t.filledBox(x1, y1, x2, y1 + 10, colour);
    t.setLineWidth(1);
}

}  // namespace tarsel::chart
