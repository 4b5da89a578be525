#pragma once
// What one drawing of the graph reads (the screen's repaint, a printed page,
// the exported picture, `tarselctl frame`): made once from the window's state
// by paintInput() and taken read-only by the frames and the painters. Nothing
// a drawing does writes the state: the screen's repaint hands what it drew
// back as a PaintResult (paintresult.h) and the one writer applies it.
#include "viewer/graphstate.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

namespace tarsel::chart {

// The period a drawing shows: the zoom texts when a zoom is active, else
// the period tags; an empty or unreadable text keeps the state's startDate
// or endDate for its end. The time axis of an empty or reversed period runs
// one second from its start: the one place that stretch is made. The same
// type is what the period model keeps of the screen's last drawing.
using viewer::DrawnPeriod;
DrawnPeriod drawnPeriod(const viewer::GraphState& st);

struct PaintInput {
    DrawnPeriod period;
    // The Y axes: how many are in use, their units and their values as the
    // state holds them (an empty axis is repaired by the frame, which says
    // so in its result).
    int numAxes = 1;
    std::array<QString, viewer::kAxisSlots> axisUnit{};
    viewer::AxisValues axisMin{}, axisMax{}, axisInc{};
    // Title, time axis, grids, reference lines, offsets, sample markers.
    viewer::ViewSettings view;
    // The rows of the current list (selected: colour not white), in
    // selector order; a row's index is its selector index.
    std::vector<viewer::ProbeRow> probes;
    bool energyBarMode = false;
    int energyPeriod = 0;

    std::vector<int> selectedRows() const;
};

// The input of a drawing of `st`: its period, axes, view settings, rows and
// energy settings, copied once.
PaintInput paintInput(const viewer::GraphState& st);

// The screen's repaint sets the axes by the units of the selected rows
// (CalculaUM) before it draws; its result carries them back.
void assignUnits(PaintInput& in);

}  // namespace tarsel::chart
