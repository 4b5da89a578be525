#pragma once
// The statistics run of the graph window, without widgets: the panel's
// rows for the selection, every selected probe's figures from its rows in
// date order (one pass each), the average of averages and the ratio line
// of the plant's internal probe (info.ini [INFO] sondaintDb, intNominal).
// A probe that can't be read shows "--" and is reported; the others are
// still computed. Rows come from the shared sample reader (viewer/samples.h)
// for every data source: the recorder's probe files (TS1000, KRVT, with the
// PF limits), the Minaro tables and the ZHQ/WNC device databases, read-only,
// with bound values, in date order (then storage order).
#include "tables/statistics.h"
#include "viewer/graphstate.h"
#include "viewer/readpacing.h"
#include "viewer/samples.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarsel::tables {

// Where the rows are read (mode, data root, plant, the supervisors' paths:
// the sample reader's settings) and how the figures are made.
struct StatsOptions : viewer::SampleSettings {
    QString type;                             // gType: "LAB" is the laboratory variant
    QString decimal = QStringLiteral(".");    // the locale's decimal separator
    // The conversion of derived "(*)" rows; none: Bar2Grados with the
    // refrigerant table the state holds (no table: those figures show "--").
    GasConverter toDegrees;
    double areaWidth = 0, areaHeight = 0;     // the chart area (twips)
    // The waits between slices of rows (none: in one piece).
    viewer::ReadPacing pacing;
    // The state's plant and data source, the program's settings and the
    // system's decimal separator.
    static StatsOptions fromState(const viewer::GraphState& state);
};

// The period of a run: startDate and endDate (else the period tags), cut to
// whole minutes, and the PF limits. nullopt when no period is set.
struct StatsPeriod {
    QDateTime from, to;
    qint64 pfFrom = 0, pfTo = 999999999;
};
std::optional<StatsPeriod> statsPeriod(const viewer::GraphState& s);

struct StatsRun {
    QStringList errors;         // probes and the ratio's file that could not be read
    bool ratioRefused = false;  // sondaintDb holds no probe file name: the line is hidden
    bool abandoned = false;     // a wait between slices said stop: the run ended there
    bool plantRefused = false;  // the plant could not be locked: `errors` says why, nothing was read
};

// The opening run of Statistics: reads what it needs of `s` first (the
// period, the selected rows and where their rows are, the refrigerant),
// then the rows, and fills s.statsPanel at the end (the caller shows it).
// A run a wait ended leaves s.statsPanel as it was.
StatsRun computeStatistics(viewer::GraphState& s, const StatsOptions& o);

// Statistics: closes the panel when it is open; otherwise opens it and
// runs the statistics.
StatsRun Statistics(viewer::GraphState& s, const StatsOptions& o);
// The messages of a run: the probes that could not be read, then the
// refused internal probe (GRAPHIC/931); "" when there is nothing to say.
QString statsRunMessage(const StatsRun& run);

}  // namespace tarsel::tables
