#pragma once
// The frames of the graph: the analog plot (title, time axis, up to four Y
// axes with units, ticks, labels and grids) and the strip of four digital
// lanes under it. Each drawing pass (screen, printer, export picture) calls
// them on its own surface with its own rectangle and its own geometry; the
// painters of the same pass then read that geometry.
#include "chart/paintinput.h"
#include "chart/surface.h"
#include "viewer/graphstate.h"

#include <array>
#include <optional>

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
    // The period drawn: its start, its end as taken and the time axis' end,
    // and its spans (the input's period).
    DrawnPeriod period;
    // The maximum an axis was drawn with where its maximum was not above its
    // minimum (minimum + 2); nullopt for an axis drawn as it was set. The
    // screen's repaint writes it back (applyPaintResult).
    std::array<std::optional<float>, viewer::kMaxAxes> repairedMax{};
    // The frame's geometry; the lane strip (plotArea2) and the painters of
    // the same pass go on with it.
    viewer::PlotGeometry geometry;
    // What the unit boxes of the axis settings show: "-" or the axis unit.
    std::array<QString, viewer::kMaxAxes> unitBox{};
    // Axes whose increment could not be drawn (drawn with default ticks).
    std::array<bool, viewer::kMaxAxes> ticksDefaulted{};
    // What the caller tells the user once the drawing is done: the axes
    // drawn with default ticks (GRAPHIC/901); "" when there is nothing to tell.
    QString message;
};

// plotArea: draws the analog frame in the rectangle (x, y, w, h) of
// `target`. From the input it reads the axes, the period, the title, the
// time-axis settings and the grid switches; it returns the geometry, the
// period drawn and the correction of an axis maximum not above its minimum.
// An increment that can't be drawn is drawn with ten equal steps and named
// in the result's message; the frame shows no box itself.
//
// With `spacedLabels` (the screen's graph, the printed page and the
// exported picture) every time step keeps its tick, but a label text that
// would run into the text before it on its row is left out: on a small
// screen or picture the hourly labels of a day would otherwise write over
// each other.
FrameResult plotArea(Surface& target, const PaintInput& in, double x, double y, double w, double h,
                     bool spacedLabels = false);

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

}  // namespace tarsel::chart
