#include "shell/print/printgrid.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantline.h"

#include <QCoreApplication>
#include <cmath>

namespace tarsel::print {
namespace {

// Width of one column slot: its text width and the 120 twips between rules.
double slot(const Grid& grid, int col) { return grid.colWidth(col) + 120.0; }

QString pageNumberText(int pageNo) { return Translate("GRAPHIC", "51") + QString::number(pageNo); }

void letEventsRun() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

PrintFont gridCellFont() {
    PrintFont f;
    f.name = QStringLiteral("Arial");
    f.size = 9.75;
    f.bold = false;
    f.charset = ctx().gCharset;
    return f;
}

QString FitText(PrintTarget& target, const QString& text, double width) {
    // The longest beginning of the text that fits, found by halving: a few
    // dozen measurements also for a text of a hundred thousand characters
    // (cutting one character at a time measured it once per character).
    if (target.textWidth(text) <= width) return text;
    qsizetype fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = fits + (tooLong - fits) / 2;
        if (target.textWidth(text.left(mid)) <= width)
            fits = mid;
        else
            tooLong = mid;
    }
    return text.left(fits);
}

void PrintHeader(PrintTarget& target, const Grid& grid, const PageTitle& title, double left, int firstCol,
                 int lastCol, int keyCol, double h) {
    // The banner fills the band above the title, its proportions kept, so it
    // never covers the title or the table; a missing file is skipped.
    if (title.banner)
        target.drawPicture(joinPath(appDir(), QStringLiteral("header.jpg")), 0, 0, target.pageWidth(),
                           kTitleTop - kBannerGap);

    const double x0 = target.currentX(), y0 = target.currentY();
    const PrintFont saved = target.font();
    target.setFontSize(12);
    target.setFontBold(true);
    target.setCurrentX(0);
    target.setCurrentY(kTitleTop);
    target.print(listedPlantLine(title.plantId), true);
    target.setFontBold(false);
    target.setFontSize(saved.size);
    target.setCurrentX(x0);
    target.setCurrentY(y0);

    double x = left + 60;
    target.setCurrentX(x);
    target.print(FitText(target, grid.text(0, keyCol), grid.colWidth(keyCol)), false);
    x += slot(grid, keyCol);
    for (int col = firstCol; col <= lastCol; ++col) {
        target.setCurrentX(x);
        target.print(FitText(target, grid.text(0, col), grid.colWidth(col)), false);
        x += slot(grid, col);
    }
    target.setCurrentY(y0 + h);
}

int rowsPerPage(double pageHeight, double firstRowTop, double h) {
    if (h <= 0) return 1;
    const double n = std::floor((pageHeight - firstRowTop) / h) - 4;
    return n < 1 ? 1 : (n > 1e9 ? 1000000000 : int(n));
}

void PrintGrid(PrintTarget& target, const Grid& grid, const PageTitle& title, double left, double top,
               int firstCol, int lastCol, int keyCol, int& pageNo, const std::function<bool()>& stop) {
    target.setFont(gridCellFont());

    target.setCurrentY(1000);
    target.print(QStringLiteral(" "), true);
    const double h = (target.currentY() - 1000) + 120;
    letEventsRun();

    // The frame ends at the last column's rule: no empty strip after it.
    double right = left + slot(grid, keyCol);
    for (int col = firstCol; col <= lastCol; ++col) right += slot(grid, col);

    target.setCurrentY(top);
    PrintHeader(target, grid, title, left, firstCol, lastCol, keyCol, h);
    const int perPage = rowsPerPage(target.pageHeight(), target.currentY(), h);

    const int last = grid.lastRow();
    for (int r = 1; r <= last; ++r) {
        const double y = target.currentY();
        target.line(left, y, right, y);
        target.setCurrentY(y + 60);

        double x = left + 60;
        target.setCurrentX(x);
        target.print(FitText(target, grid.text(r, keyCol), grid.colWidth(keyCol)), false);
        x += slot(grid, keyCol);
        for (int col = firstCol; col <= lastCol; ++col) {
            target.setCurrentX(x);
            target.print(FitText(target, grid.text(r, col), grid.colWidth(col)), false);
            x += slot(grid, col);
        }
        target.setCurrentY(target.currentY() + 60);
        target.lineFeed();
        const double b = target.currentY();

        target.box(left, top, right, b);
        x = left + slot(grid, keyCol);
        target.line(x, top, x, b);
        for (int col = firstCol; col <= lastCol; ++col) {
            x += slot(grid, col);
            target.line(x, top, x, b);
        }

        // A full page is closed only when another row follows.
        if (r % perPage == 0 && r < last) {
            ++pageNo;
            letEventsRun();
            if (target.aborted() || (stop && stop())) return;
            target.setCurrentX(left);
            target.print(pageNumberText(pageNo), true);
            target.newPage();
            target.setCurrentY(top);
            PrintHeader(target, grid, title, left, firstCol, lastCol, keyCol, h);
        }
    }

    ++pageNo;
    target.setCurrentX(left);
    target.print(pageNumberText(pageNo), true);
    // The next run starts on a new page; the target starts it only when
    // something is drawn, so the end of the job leaves no blank page.
    target.newPage();
}

QList<QPair<int, int>> columnRuns(const Grid& grid, double left, double pageWidth) {
    QList<QPair<int, int>> runs;
    const double start = left + 60 + slot(grid, 0);
    int first = -1;
    double x = start;
    for (int col = 1; col < grid.columnCount(); ++col) {
        if (first >= 0 && x + slot(grid, col) > pageWidth) {
            runs << qMakePair(first, col - 1);
            first = -1;
            x = start;
        }
        if (first < 0) first = col;
        x += slot(grid, col);
    }
    if (first >= 0) runs << qMakePair(first, grid.columnCount() - 1);
    return runs;
}

int printWholeGrid(PrintTarget& target, const Grid& grid, const PageTitle& title) {
    int pageNo = 0;
    QList<QPair<int, int>> runs = columnRuns(grid, kGridLeft, target.pageWidth());
    if (runs.isEmpty()) runs << qMakePair(1, 0);  // only the key column: one run without data columns
    for (const auto& run : runs)
        PrintGrid(target, grid, title, kGridLeft, kGridTop, run.first, run.second, 0, pageNo);
    return target.endDoc() ? target.pageCount() : -1;
}

}  // namespace tarsel::print
