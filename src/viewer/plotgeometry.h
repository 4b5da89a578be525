#pragma once
// The geometry one drawing pass of the graph leaves behind: where the frame
// put the plot, its axes and the digital lanes, and the extremes the curve
// painter met. The screen keeps its own in the graph window's state; a
// printout or an exported picture draws with a copy of its own, so the
// mouse readout always reads the screen's geometry.
//
// Positions are twips on the pass's surface.
#include <array>

namespace tarsel::viewer {

// Axis arrays hold elements 0..5; the Y axes 0..3 are used.
inline constexpr int kAxisSlots = 6;
inline constexpr int kMaxAxes = 4;
inline constexpr int kDigitalRows = 13;
inline constexpr int kDigitalLanes = 4;

using AxisValues = std::array<float, kAxisSlots>;

// axisRect entries: the axis line runs from (x1, y1) to (x2, y2), x1 = x2,
// y1 its top and y2 its bottom.
enum AxisRectField { kRectX1 = 0, kRectX2 = 1, kRectY1 = 2, kRectY2 = 3 };

struct PlotGeometry {
    AxisValues axisSpan{};                  // maximum minus minimum of each axis
    AxisValues dataMax{}, dataMin{};        // extremes drawn per axis by the last series pass
    long plotLeft = 0, plotRight = 0;       // left and right end of the time axis
    long plotBottom = 0;                    // Y of the time axis; values are measured up from it
    long plotY2 = 0;                        // top of the plot (top of axis 0)
    double plotWidth = 0, plotHeight = 0;   // plotRight - plotLeft; height of axis 0
    std::array<std::array<long, 4>, kAxisSlots> axisRect{};
    // Time axis as drawn: label count (after the cut to whole labels; below
    // zero for a reversed period), label spacing in twips, step in minutes.
    int labelCount = 0;
    long labelSpacing = 0;
    double stepMinutes = 0;
    // Per axis: the ticks drawn and their spacing in twips.
    std::array<int, kAxisSlots> tickCount{};
    std::array<long, kAxisSlots> tickSpacing{};
    // Digital lanes: lane n has its "1" line at 3n, its "0" line at 3n + 1
    // and its bottom line at 3n + 2; entry 12 is unused. digitalOffset is
    // the lane row unit rounded to whole twips.
    std::array<double, kDigitalRows> digitalRow{};
    int digitalOffset = 0;

    PlotGeometry() { dataMax.fill(-10000000.f); dataMin.fill(10000000.f); }
};

}  // namespace tarsel::viewer
