#include "chart/graphlayout.h"

#include "chart/frame.h"

#include <algorithm>
#include <cmath>

namespace tarsel::chart {

int roundHalfEven(double v) { return int(std::nearbyint(v)); }  // default rounding mode: to even

namespace {

// The page of `entries` legend entries at `height`; a picture's legend
// takes every row it needs, a page's only down to half the plot, then
// narrower columns.
GraphPageLayout layoutAt(double width, double height, const GraphPageOptions& o, int entries) {
    const bool printed = o.kind == GraphPageKind::Printed;
    GraphPageLayout l;
    l.width = width;
    l.height = height;
    l.lanes = !o.lab;
    l.laneHeight = o.lab ? 2 : 1455;
    l.plotHeight = (height - 2000) - l.laneHeight - 200;
    l.legendTop = o.lab ? l.plotHeight + 600 : l.plotHeight + 600 + l.laneHeight;
    l.columns = roundHalfEven((width - 2000) / 2500.0) - (printed ? 0 : 1);
    l.firstRow = printed && o.minaro ? 0 : 1;
    l.lastRow = o.lab ? 6 : 2;
    l.cutNames = printed;
    l.bracketUnits = !printed && o.lab;
    l.probeFontSize = printed && o.minaro ? 6 : 8;
    l.pageFrame = QRectF(400, 400, width - 1000, height - 1000);
    l.plotFrame = QRectF(1000, 500, width - 2000, l.plotHeight);
    l.laneFrame = QRectF(1000, l.plotHeight + 600, width - 2000, l.laneHeight);
    l.legendBox = QRectF(1000, l.legendTop, width - 2000, o.lab ? l.laneHeight + 900 : 900);
    l.title = printed && o.minaro ? QPointF(400, 100) : QPointF(1100, l.legendTop + 100);

    // Room for every entry.
    constexpr double kRow = 300;
    const int columns = std::max(1, l.columns);
    const int rowsHeld = l.lastRow - l.firstRow + 1;
    const int rowsNeeded = (std::max(0, entries) + columns - 1) / columns;
    if (rowsNeeded <= rowsHeld) return l;
    const int extra = printed ? std::clamp(rowsNeeded - rowsHeld, 0, int(std::max(0.0, l.plotHeight / 2) / kRow))
                              : rowsNeeded - rowsHeld;
    const double up = extra * kRow;
    l.plotHeight -= up;
    l.legendTop -= up;
    l.lastRow += extra;
    l.plotFrame.setHeight(l.plotHeight);
    l.laneFrame.moveTop(l.laneFrame.top() - up);
    l.legendBox.setTop(l.legendBox.top() - up);  // the bottom stays
    if (!(printed && o.minaro)) l.title.ry() -= up;
    const int rows = rowsHeld + extra;
    if (rowsNeeded > rows) {
        l.columns = (entries + rows - 1) / rows;
        l.cellWidth = std::max(1.0, (width - 2200) / l.columns);
    }
    return l;
}

}  // namespace

double axisHeight(const GraphPageLayout& l) { return l.plotHeight - kMarginTop - kMarginBottom; }

GraphPageLayout graphPageLayout(double width, double height, const GraphPageOptions& o, int entries) {
    const GraphPageLayout l = layoutAt(width, height, o, entries);
    if (o.kind == GraphPageKind::Printed || axisHeight(l) >= height / 2) return l;
    // The picture grows until its plot has half of it: everything but the
    // plot keeps its height, so the plot takes all that is added.
    const double rest = height - axisHeight(l);
    return layoutAt(width, std::ceil(2 * rest / kTwipsPerPixel) * kTwipsPerPixel, o, entries);
}

QString legendText(const GraphPageLayout& l, const QString& name, const QString& unit) {
    // The recorder pads names and units with blanks to their fixed length;
    // the legend shows them without, as the screen's list does.
    const QString whole = name.trimmed(), u = unit.trimmed();
    const QString n = l.cutNames ? whole.left(24) : whole;
    return n + QLatin1Char(' ') + (l.bracketUnits ? QLatin1Char('[') + u + QLatin1Char(']') : u + QLatin1Char(' '));
}

}  // namespace tarsel::chart
