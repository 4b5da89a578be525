#pragma once
// What a drawing of the graph hands back for the window's state, and the
// one place it is written there. The frames and the painters take their
// input read-only (paintinput.h) and return this; only the screen's repaint
// applies it, on the controller's behalf. A printed page, the exported
// picture and `tarselctl frame` keep it to themselves, so they never move
// the screen's period, axes or geometry.
#include "chart/frame.h"
#include "chart/series.h"
#include "chart/units.h"

namespace tarsel::chart {

struct PaintResult {
    // The unit assignment the drawing used (numAxes, axisUnit).
    AxisAssignment units;
    // The period drawn, the repaired axis maxima and the frame's geometry.
    FrameResult frame;
    // What the curves held: the PF range read and the extremes per axis.
    SeriesReport series;
};

// Writes a screen repaint's result into the window's state: the axes' units,
// an empty axis' repaired maximum (its boxes keep their texts), the period
// drawn (startDate, endDate as taken, spanDays, spanMinutes), the plot
// geometry and, unless the reading was abandoned, the PF range read
// (drawnPf, the continuity check's stretch) and the extremes drawn per axis
// (for the automatic axes).
void applyPaintResult(viewer::GraphState& st, const PaintResult& r);

}  // namespace tarsel::chart
