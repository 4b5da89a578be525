/*
 * Splits a table grid into bands of whole columns and prints each band through PrintGrid on one
 * print target. bandCount measures how many columns after column 0 fit beside it, and tableBands
 * turns that count into column ranges. printTableBands drives the job: it checks for cancellation
 * before each band, then ends or aborts the document. The remaining helpers build a Grid from
 * headers and rows, from an item model, or from a TableView through a temporary TableModel.
 */
#include "tables/tableprint.h"

#include "shell/print/printgrid.h"
#include "tables/tablemodel.h"

#include <QCoreApplication>
#include <cmath>

namespace tarsel::tables {

int bandCount(const Grid& grid, double pageWidth) {
    double used = grid.colWidth(0) + 190.0;
    int n = 0;
    for (int col = 1; col < grid.columnCount(); ++col) {
        // Example: with a page 10000 wide and column 0 at 2100, used starts at 2290. Probe columns
        // of 1400 add 1520 each, so five fit (9890). A sixth would reach 11410, which gives n = 5.
        if (used + grid.colWidth(col) + 120.0 > pageWidth) break;
        used += grid.colWidth(col) + 120.0;
        ++n;
    }
    return n;
}

QList<QPair<int, int>> tableBands(int columnCount, int n) {
    QList<QPair<int, int>> out;
    // A zero count still advances one column per band, so the loop ends. Example: 8 columns with n
    // = 3 give the bands (1,3), (4,6) and (7,7).
    const int step = n > 0 ? n : 1;
    for (int first = 1; first <= columnCount - 1; first += step)
        out << qMakePair(first, qMin(first + step - 1, columnCount - 1));
    return out;
}

Grid makeGrid(const QStringList& headers, const QList<int>& widths, const QList<QStringList>& rows) {
    Grid g;
    for (int c = 0; c < headers.size(); ++c) g.addColumn(headers[c], widths.value(c));
    for (const QStringList& r : rows) g.addRow(r);
    return g;
}

void widenDateColumn(Grid& grid, const print::PrintTarget& target) {
    if (grid.columnCount() == 0) return;
    const print::PrintFont font = print::gridCellFont();
    double widest = grid.colWidth(0);
    // The loop runs from row 0 through lastRow inclusive. The starting value is the column's
    // current width, so the result can only grow.
    for (int r = 0; r <= grid.lastRow(); ++r) widest = qMax(widest, target.measureText(font, grid.text(r, 0)));
    grid.setColWidth(0, int(std::ceil(widest)));
}

Grid gridOfModel(const QAbstractItemModel& model, const std::function<int(int column)>& widthTwips) {
    Grid g;
    const int cols = model.columnCount();
    for (int c = 0; c < cols; ++c)
        g.addColumn(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), widthTwips ? widthTwips(c) : 0);
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(cols);
        for (int c = 0; c < cols; ++c) cells << model.data(model.index(r, c), Qt::DisplayRole).toString();
        g.addRow(cells);
    }
    return g;
}

Grid tableViewGrid(const TableView& view) {
    // gridOfModel copies every header and cell out of the model as a QString before it returns, so
    // a stack model that ends here is enough.
    const TableModel model(view);
    return gridOfModel(model, &TableModel::columnWidthTwips);
}

TablePrintOutcome printTableBands(print::PrintTarget& target, const Grid& grid, const print::PageTitle& title,
                                  const std::function<bool()>& cancelled, int* pages) {
    if (pages) *pages = 0;
    if (grid.columnCount() < 2) return TablePrintOutcome::Nothing;
    // Pending events run once before the first band, when an application object exists.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    const auto isCancelled = [&] { return target.aborted() || (cancelled && cancelled()); };
    int pageNo = 0;
    for (const auto& band : tableBands(grid.columnCount(), bandCount(grid, target.pageWidth()))) {
        if (isCancelled()) break;
        print::PrintGrid(target, grid, title, print::kGridLeft, print::kGridTop, band.first, band.second, 0, pageNo,
                         isCancelled);
    }
    // This is checked again after the loop, so a cancel during the last band aborts the document
    // instead of ending it.
    if (isCancelled()) {
        target.abortDoc();
        return TablePrintOutcome::Cancelled;
    }
    const bool ok = target.endDoc();
    // The page count is read only after endDoc; a cancelled or empty job leaves *pages at 0.
    if (pages) *pages = target.pageCount();
    return ok ? TablePrintOutcome::Printed : TablePrintOutcome::Failed;
}

}  // namespace tarsel::tables
