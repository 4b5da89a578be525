#pragma once
// The plant of the year benchmarks (statistics, table): "P1" under a
// temporary data root with probe0..probe7.mdb made from the shipped probe
// template, each a year of one-minute rows from 2023-01-01 00:00 (a wave
// per probe with an occasional 32767 "no link" code, PF counting from 1).
// Made once per run.
#include "viewer/graphstate.h"

#include <QString>

namespace tarsel::bench {

inline constexpr int kYearProbes = 8;
inline constexpr int kYearMinutes = 365 * 24 * 60;

// The data root (holding data/P1).
const QString& yearPlantRoot();
// <data root>/data/P1/probe<p>.mdb
QString yearProbeFile(int p);
// The state of plant P1 with its eight probes listed and selected.
void selectYearProbes(viewer::GraphState& state);
// The bare read of the year: the sample reader's bound, date-ordered query
// on each probe file, each row's date text, value and PF read with sqlite's
// own calls, on a connection without a mutex as the program opens them and
// with the vector state cleared before each step as the reader does it
// (platform/vectorstate.h): the cheapest read of these rows. Rows read.
long bareReadYear();
// The same read of each row's date text and value only (no PF), as the
// statistics read them.
long bareReadYearDatesAndValues();

}  // namespace tarsel::bench
