#pragma once
// Printing a table grid in bands of whole columns: each band repeats the
// date column 0 and holds as many of the following columns as fit across
// the page; the bands share one page counter, so page numbers continue.
// Used by the table view and by the alarm list and the audit trail.
#include "platform/grid.h"
#include "platform/print/printtarget.h"
#include "shell/print/printgrid.h"

#include <QList>
#include <QPair>
#include <functional>

class QAbstractItemModel;

namespace tarsel::tables {

class TableView;

// Columns per band: starting from the date column's width + 190, the
// columns from 1 on that fit (width + 120 each) within `pageWidth`, up to
// the first that does not.
int bandCount(const Grid& grid, double pageWidth);
// The bands (first, last column) for a band count `n`; a count of 0 (a
// column wider than the page) prints one column per band.
QList<QPair<int, int>> tableBands(int columnCount, int n);

// A grid of `headers` (row 0) with `widths` (twips) and the shown `rows`.
Grid makeGrid(const QStringList& headers, const QList<int>& widths, const QList<QStringList>& rows);

// The grid as a table widget shows it: the model's header row and its
// display texts, each column `widthTwips(column)` wide.
Grid gridOfModel(const QAbstractItemModel& model, const std::function<int(int column)>& widthTwips);
// The table view's grid flxData as AnchoTabla lays it out (date column
// 2100 twips, probe columns 1400), from the last table built.
Grid tableViewGrid(const TableView& view);

// Widens the date column 0 of a grid to be printed to the widest of its
// caption and cells in the print's cell font, so no date loses its last
// characters (the record lists' dates carry seconds); never narrows it.
void widenDateColumn(Grid& grid, const print::PrintTarget& target);

enum class TablePrintOutcome { Nothing, Printed, Cancelled, Failed };

// DoPrintTable: every band through PrintGrid, then the job ended. A grid
// with no column after the date prints nothing. `cancelled` is asked
// at every page break and before each band (events run inside PrintGrid);
// once it says yes the job is aborted at once: no further page is drawn.
// `pages` gets the number of pages printed. Every page's header names the
// plant of `title`.
TablePrintOutcome printTableBands(print::PrintTarget& target, const Grid& grid, const print::PageTitle& title,
                                  const std::function<bool()>& cancelled = {}, int* pages = nullptr);

}  // namespace tarsel::tables
