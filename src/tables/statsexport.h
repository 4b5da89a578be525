#pragma once
// statistics.csv: what the statistics panel shows, through the shared view
// CSV writer. Lines: "Statistics:", the plant line "<key>:<name>", 22
// equals signs, "Ratio:" and the ratio text, an empty line, the column
// captions (maximum, minimum, average, after an empty first field), then
// one line per created panel row, hidden rows included: name, maximum,
// minimum, average. Fields are joined by the list separator with none
// after the last. The plant line, the probe names and the captions are text
// fields, the ratio and the values number fields (viewcsv.h): a list
// separator in any of them becomes the decimal separator, so the panel's
// figures, written with the system's decimal sign, stay one field each.
#include "chart/extrainfo.h"
#include "tables/viewcsv.h"
#include "viewer/statspanel.h"

class QWidget;

namespace tarsel::tables {

QList<viewcsv::Line> statisticsCsvFieldLines(const viewer::StatsPanelState& panel);
// Writes the file whole or not at all; false and `error` on failure.
bool writeStatisticsCsv(const QString& path, const viewer::StatsPanelState& panel, const QString& plantId,
                        const QString& plantName, const viewcsv::Separators& seps, QString* error = nullptr);

// What the extra-information print page takes of the panel: the plant
// line, the ratio, the three captions and every created row.
chart::ExtraInfo statsExtraInfo(const viewer::StatsPanelState& panel, const QString& plantId,
                                const QString& plantName);

// mnuExportStat_Click: asks for the file (the desktop's statistics.csv
// offered); a cancelled dialog ends silently; an existing file is replaced
// unless the question is answered No; then GRAPHIC/205 or, when the file
// could not be written whole, GRAPHIC/206.
void exportStatisticsCommand(const viewer::StatsPanelState& panel, const QString& plantId, QWidget* parent);

}  // namespace tarsel::tables
