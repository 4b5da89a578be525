#pragma once
// The frames of the graph: the analog plot (title, time axis, up to four Y
// axes with units, ticks, labels and grids) and the strip of four digital
// lanes under it. Each drawing pass (screen, printer, export picture) calls
// them on its own surface with its own rectangle and its own geometry; the
// painters of the same pass then read that geometry.
#include "chart/surface.h"
#include "viewer/graphstate.h"

#include <array>

namespace tarsel::chart {

// Margins of the analog plot, twips.
inline constexpr double kMarginLeft = 500, kMarginBottom = 600, kMarginTop = 700;
inline constexpr double kMarginRight = 100, kThirdAxisMargin = 500, kFourthAxisMargin = 1000;
// The Y ticks are 75 long; the value labels and unit captions stand where
// axislayout.h places them (the design's places unless a text is wider).
inline constexpr double kTickLength = 75;
// The right margin for `numAxes` axes whose texts fit the design's places
// (100; 600 for three; 1100 for four): plotRight = x + w - 500 - this.
double rightMargin(int numAxes);

struct FrameResult {
    // What the unit boxes of the axis settings show: "-" or the axis unit.
    std::array<QString, viewer::kMaxAxes> unitBox{};
    // Axes whose increment could not be drawn (drawn with default ticks).
    std::array<bool, viewer::kMaxAxes> ticksDefaulted{};
    // What the caller tells the user once the drawing is done: the axes
    // drawn with default ticks (GRAPHIC/901); "" when there is nothing to tell.
    QString message;
};

// plotArea: draws the analog frame in the rectangle (x, y, w, h) of
// `target` and fills `g`. From the state it reads the axes, the period
// (the zoom texts when a zoom is active, else the period tags), the title,
// the time-axis settings and the grid switches; it writes the period
// (startDate, endDate, spanDays, spanMinutes of drawnPeriod(), the end being
// the axis' end) and keeps the correction of an axis maximum not above its
// minimum. An increment that can't be drawn is drawn with ten equal steps
// and named in the result's message; the frame shows no box itself.
//
// With `spacedLabels` (the screen's graph, the printed page and the
// exported picture) every time step keeps its tick, but a label text that
// would run into the text before it on its row is left out: on a small
// screen or picture the hourly labels of a day would otherwise write over
// each other.
FrameResult plotArea(Surface& target, viewer::GraphState& st, viewer::PlotGeometry& g, double x, double y, double w,
                     double h, bool spacedLabels = false);

// What a caller of plotArea does once its drawing is done: tells the user
// the frame's message in an information box; nothing when there is none.
void tellFrameMessage(const FrameResult& frame);

// plotArea2: the digital-lane strip at height y, h twips high, as wide as
// the last analog frame of `g` (x and w are not used); fills digitalRow and
// digitalOffset of `g`.
void plotArea2(Surface& target, viewer::PlotGeometry& g, double x, double y, double w, double h);

// A period text "yyyy/MM/dd HH:mm" or "yyyy/MM/dd HH:mm:ss" as a naive date;
// invalid for any other text.
QDateTime periodTextToDate(const QString& text);
// The period a drawing shows: the zoom texts when a zoom is active, else
// the period tags; an empty or unreadable text keeps the state's startDate
// or endDate for its end. The time axis of an empty or reversed period runs
// one second from its start: the one place that stretch is made.
struct DrawnPeriod {
    QDateTime start, end;  // as taken (end may be at or before start)
    QDateTime axisEnd;     // end, or start + 1 s for an empty or reversed period
    double spanDays = 0;     // start to end
    double spanMinutes = 0;  // start to axisEnd
};
DrawnPeriod drawnPeriod(const viewer::GraphState& st);

}  // namespace tarsel::chart
