#pragma once
// The segment painters: each draws the piece of one series between two
// consecutive samples, turning times and values into twips with the
// geometry its pass's frames left. They know nothing of databases, gaps or
// validation; the curve painter decides what to ask for.
#include "chart/paintinput.h"
#include "chart/surface.h"
#include "viewer/graphstate.h"

#include <QDateTime>

namespace tarsel::chart {

// Draw modes of a segment.
enum DrawMode { kDrawNormal = 1, kDrawWide = 2, kDrawDotted = 4, kDrawSkip = 99 };

// One drawing pass: where the analog plot and the digital lanes go, and the
// geometry the pass's frames returned. The painters read the pass's input
// (paintinput.h): its period, axes and view settings. On the screen the lanes are a surface
// of their own; a printout and an exported picture draw both on one.
struct DrawPass {
    Surface& plot;
    Surface& lanes;
    viewer::PlotGeometry& geometry;
    bool printing = false;
};

// The plot rectangle of a pass: the time axis' ends across, the top of
// axis 0 down to the time axis. Every curve is clipped to it, so a value
// beyond its axis' range never runs over the title, the units or the labels.
QRectF plotRect(const viewer::PlotGeometry& g);

// PintaTemp: an analog segment from (date1, value1) to (date2, value2) in
// `colour` against the first axis carrying `unit`, 2 pixels wide (7 on a
// printer); mode 4 dotted and 1 wide, mode 99 nothing. With sample markers
// on, a circle marks the start (yellow in mode 1, else green). A unit with
// no axis draws nothing (the series stays in the legend).
void PintaTemp(const DrawPass& pass, const PaintInput& in, const QDateTime& date1, const QDateTime& date2,
               float value1, float value2, int mode, quint32 colour, const QString& unit);

// What the energy painter carries through one painting: how many energy
// probes are selected, which of them is being drawn (1 for the first), and
// the increment drawn last for it (line mode).
struct EnergyRun {
    int selected = 0;
    int ordinal = 0;
    float previous = 0;
};

// PintaTempEner: the increment value2 - value1 of an energy counter, as a
// bar from 0 (bar mode: the run's `ordinal`th of its `selected` bars side
// by side in the first four fifths of the interval) or as a line from the
// previous increment (line mode; the run's `previous` becomes this
// increment, also for a skipped segment). No selected energy probe counted
// draws as if there were one.
void PintaTempEner(const DrawPass& pass, const PaintInput& in, EnergyRun& run, const QDateTime& date1,
                   const QDateTime& date2, float value1, float value2, int mode, quint32 colour, const QString& unit);

// True when the pass's lane strip gave `lane` its lines (a lane strip of
// some height was drawn).
bool laneDrawn(const viewer::PlotGeometry& g, int lane);

// PintaDigi: the state value1 held from date1 to date2, as a 10-twip bar on
// the "0" line of `lane` (value 0) or on its "1" line (any other value).
// Lanes outside 0..3, and lanes the pass drew no strip for, draw nothing;
// mode 99 draws; mode 2 draws 2 pixels wide.
void PintaDigi(const DrawPass& pass, const PaintInput& in, const QDateTime& date1, const QDateTime& date2,
               float value1, float value2, int mode, quint32 colour, int lane);

}  // namespace tarsel::chart
