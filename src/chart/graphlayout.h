#pragma once
// Where the printed graph page and the exported graph picture put their
// parts, in twips of a page (or picture) W x H: the shadowed page frame,
// the analog plot, the digital lanes (none in the laboratory variant), the
// legend box with the plant's title and a grid of the selected probes.
// Pure arithmetic: the drawing is in graphprint.h.
#include <QRectF>
#include <QString>

namespace tarsel::chart {

// Round to the nearest integer, halves to the even neighbour (4.5 -> 4,
// 5.5 -> 6).
int roundHalfEven(double v);

enum class GraphPageKind { Printed, Bitmap };

struct GraphPageOptions {
    GraphPageKind kind = GraphPageKind::Printed;
    bool lab = false;     // gType "LAB": no lanes, a taller plot, six legend rows
    bool minaro = false;  // a Minaro data source: title above the frame (printed page only)
};

struct GraphPageLayout {
    double width = 0, height = 0;  // W, H
    double laneHeight = 0;         // L: 1455, 2 in the laboratory variant
    double plotHeight = 0;         // P = (H - 2000) - L - 200
    double legendTop = 0;          // T = P + 600 + L (laboratory: P + 600)
    int columns = 0;               // legend columns C
    int firstRow = 1, lastRow = 2; // legend rows used
    bool lanes = true;
    bool cutNames = true;          // probe names cut to 24 characters
    bool bracketUnits = false;     // unit shown as "[unit]"
    double probeFontSize = 8;      // legend probe texts
    double cellWidth = 2500;       // one legend column
    QRectF pageFrame, plotFrame, laneFrame, legendBox;
    QPointF title;

    // Top-left corner of the colour square of legend cell (c, r), c from 1.
    QPointF cell(int c, int r) const { return {(c - 1) * cellWidth + 1100, legendTop + 100 + r * 300.0}; }
};

// The page of `entries` legend entries (the selected probes). Every entry
// gets a cell: when the legend's rows can't hold them, the legend box grows
// upwards by 300 twips a row and the plot and the lanes above it give up
// that height.
// - A printed page gives up rows down to half the plot; what still does not
//   fit goes into more, narrower columns.
// - A picture gives the legend every row it needs and keeps at least half
//   of its height for the plot (the axes' height): where the lanes and the
//   legend leave less, the picture is made taller (a whole number of pixels)
//   and `height` says how tall.
GraphPageLayout graphPageLayout(double width, double height, const GraphPageOptions& o, int entries = 0);

// The height of the axes inside the layout's plot frame (the plot less the
// frame's top and bottom margins).
double axisHeight(const GraphPageLayout& l);

// The legend text of a probe: its name without the recorder's padding
// blanks (the first 24 characters when the layout cuts names), a blank, the
// unit and a blank ("[unit]" without a trailing blank when bracketed).
QString legendText(const GraphPageLayout& l, const QString& name, const QString& unit);

}  // namespace tarsel::chart
