#pragma once
// CSV export of the table view (ExportTable).
#include "tables/tableview.h"
#include "tables/viewcsv.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tarsel::tables {

// phases.ini [phases] of the application folder: num (rounded, halves to
// even; 0 when missing) and the names of keys 1..num.
QStringList readPhases(const QString& appFolder);
// The phase list of the phase question: each name followed by "//".
QString phaseList(const QStringList& phases);

// A name made into one file-name component: path separators, NUL and
// control characters become "_", and "." or ".." becomes "_".
QString fileNameComponent(const QString& name);

// Column captions as the export files show them: the probe names without
// the blanks the recorder pads them with ("DISPATCH  " is "DISPATCH").
QStringList exportedCaptions(const QStringList& captions);

// A cell as an export field: a number (general form or two decimals) as a
// number field, every other cell (NoLnk, Err, ???, on/off) as a text.
viewcsv::Field cellField(const Cell& cell, const TableTexts& texts);

struct ExportNaming {
    QString dataPath, appFolder, plantId, desktop;
    viewer::DataSource source = viewer::DataSource::Ts1000;  // the window's data source
    QString profile;      // the view profile's name
    bool usesPhases = false;
    QString phase;        // the chosen phase ("" after No)
};
// Whether the default name lies in the plant folder (and a phase is asked).
bool exportsToPlantFolder(const ExportNaming& n);
// The file name offered in the save dialog.
QString defaultExportName(const ExportNaming& n);

enum class CsvResult { Written, NoRows, Failed };
// Writes the table: plant line, empty line, captions, one line per row.
// A table without rows writes nothing.
CsvResult writeTableCsv(const CrossTab& table, const TableTexts& texts, const viewcsv::Separators& separators,
                        const QString& plantLine, const QString& path, QString* error);

// The table of `state` written as it is merged, never held whole (its
// memory stays the same for a day or ten years): the same file as
// buildTable then writeTableCsv. `build` gets the build's status, problems
// and skipped rows. Nothing is written unless the build ends Built with
// rows (NoRows, or Failed with the build's error).
CsvResult exportTableCsv(const viewer::GraphState& state, const TableSettings& settings,
                         const viewcsv::Separators& separators, const QString& plantLine, const QString& path,
                         TableBuild& build, QString* error, long* rows = nullptr, int* columns = nullptr);

// What an export of the table view would write, known before any question
// is asked: Rows; Empty (no probe selected, no row in the period, a Minaro
// plant without its database); Failed (no selected probe could be read;
// nothing said yet: the export meets the failure again and tells it);
// Gone (the window went away meanwhile).
// A table that is due is merged only up to its first row.
enum class ExportStart { Rows, Empty, Failed, Gone };
ExportStart exportStart(TableView& view);

// ExportTable: says "No data in this period" for an empty view before it
// asks anything; else builds the table when stale, asks for the phase and the
// file, asks before replacing a file, writes and reports.
void ExportTable(TableView& view, QWidget* parent = nullptr);

}  // namespace tarsel::tables
