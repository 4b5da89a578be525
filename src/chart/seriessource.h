#pragma once
// The curve painter's rows from the shared sample reader: each selected
// probe row is opened at its own source (recorder file with the period and
// PF limits, Minaro table, ZHQ/WNC rec table) as the screen, the printout
// and the picture all need it.
#include "chart/series.h"
#include "viewer/samples.h"

namespace tarsel::chart {

// SeriesInput::open over the sample reader. `st` is read at each call (its
// rows, sources and PF limits), so it must outlive the returned function.
// A recorder or ZHQ/WNC file that is not there skips that probe
// (FileMissing); a missing Minaro data.mdb ends the painting
// (SourceMissing); a refused name or a failed query is Failed.
std::function<RowOpen(int, const QDateTime&, const QDateTime&)> sampleOpener(const viewer::GraphState& st,
                                                                              viewer::SampleSettings settings);

// A SeriesInput whose rows come from the sample reader, with the context's
// mode and energy switch, the refrigerant conversion of the state's gas
// table, the state's live selection (stillSelected) and GRAPHIC/36 as the
// "no data" text. `st` must outlive it.
SeriesInput sampleSeriesInput(const viewer::GraphState& st, const viewer::SampleSettings& settings);

}  // namespace tarsel::chart
