#pragma once
// Printing a grid page by page: a page header (the printed plant's key and
// name, and in TS1000 mode the picture header.jpg of the application
// folder, scaled into the band above the title), the column captions, ruled rows with the cell texts cut to their
// column widths, and a page number under each page. Units are twips.
//
// A print is: choose the printer (printerselect.h), then, unless that was
// cancelled, PrintGrid once per run of columns that fits across the page
// with one page counter, then end the job. printWholeGrid() does all of it
// but the choice.
#include "platform/grid.h"
#include "platform/print/printtarget.h"

#include <QList>
#include <QPair>
#include <functional>

namespace tarsel::print {

// The layout values the callers pass.
inline constexpr double kGridLeft = 10;
inline constexpr double kGridTop = 1200;
// The page title's top; the header picture is scaled into the band above
// it, kBannerGap clear of the title.
inline constexpr double kTitleTop = 800;
inline constexpr double kBannerGap = 60;

// What a page header names: the plant's key (the title is its plant line,
// shell/plantline.h: the key, ":" and the plant's name) and whether the
// page carries the header picture (the recorder's own data-source mode).
// The caller gives the plant it prints, as its window holds it.
struct PageTitle {
    QString plantId;
    bool banner = false;
};
// The titles taken from the program's settings, for prints that belong to
// no graph window, are in programtitle.h.

// The font of the captions and cells: "Arial" 9.75 points, not bold, in
// the character set of the settings.
PrintFont gridCellFont();

// `text` without as many trailing characters as needed for its printed
// width (current font) to be at most `width`. No ellipsis.
QString FitText(PrintTarget& target, const QString& text, double width);

// Page header and captions row at the current Y; leaves the current Y at
// (current Y + h).
void PrintHeader(PrintTarget& target, const Grid& grid, const PageTitle& title, double left, int firstCol,
                 int lastCol, int keyCol, double h);

// Prints every data row of `grid` with the key column `keyCol` and the data
// columns firstCol..lastCol. `pageNo` counts the pages finished and runs on
// across calls; a page break is made only when more rows follow, and the
// next call starts on a new page (the target makes no blank page).
// Queued events run at every page break; when `stop` then says so (or the
// job was aborted) the print ends there, before the next page.
void PrintGrid(PrintTarget& target, const Grid& grid, const PageTitle& title, double left, double top,
               int firstCol, int lastCol, int keyCol, int& pageNo, const std::function<bool()>& stop = {});

// Data rows on one page: Int((pageHeight - firstRowTop) / h) - 4, never
// below 1.
int rowsPerPage(double pageHeight, double firstRowTop, double h);

// The data columns 1..n-1 split into runs that fit across `pageWidth` next
// to the key column 0; a column too wide for any page gets a run of its
// own.
QList<QPair<int, int>> columnRuns(const Grid& grid, double left, double pageWidth);

// Prints all columns of `grid` (key column 0) run by run and ends the job.
// Returns the number of pages; -1 when the target reported an error.
int printWholeGrid(PrintTarget& target, const Grid& grid, const PageTitle& title);

}  // namespace tarsel::print
