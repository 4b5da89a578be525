#pragma once
// statistics.csv: what the statistics panel shows, through the shared view
// CSV writer. Lines: "Statistics:", the plant line "<key>:<name>", 22
// equals signs, "Ratio:" and the ratio text, an empty line, the column
// captions (maximum, minimum, average, after an empty first field), then
// one line per created panel row, hidden rows included: name, maximum,
// minimum, average. Fields are joined by the list separator with none
// after the last; only the probe name has the list separator replaced by
// the decimal separator, the other texts are written as the panel shows
// them.
#include "tables/viewcsv.h"
#include "viewer/statspanel.h"

namespace tarsel::tables {

QList<viewcsv::Line> statisticsCsvFieldLines(const viewer::StatsPanelState& panel);
// Writes the file whole or not at all; false and `error` on failure.
bool writeStatisticsCsv(const QString& path, const viewer::StatsPanelState& panel, const QString& plantId,
                        const QString& plantName, const viewcsv::Separators& seps, QString* error = nullptr);

}  // namespace tarsel::tables
