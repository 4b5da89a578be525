#pragma once
// The graph on one landscape page or on the exported picture: page frame,
// analog plot frame, digital lanes, the legend box with the plant's title
// and a grid of the selected probes, then the curves. Each pass draws with
// a geometry of its own and from an input of its own (paintinput.h), and
// the state is only read: a print or a picture never moves the screen's
// period, axes or geometry.
#include "chart/frame.h"
#include "chart/graphlayout.h"
#include "chart/painters.h"
#include "chart/series.h"
#include "chart/surface.h"
#include "viewer/graphstate.h"

#include <QPageLayout>
#include <functional>
#include <memory>

namespace tarsel::chart {

class PrinterSurface;

// The curve painter of a pass (PintaTemperaturas on the page or picture).
using Curves = std::function<void(const DrawPass& pass, const PaintInput& in)>;

// The curve painter (PintaTemperaturas) with `in` as a pass's curves; the
// reduction's column is the pass's device pixel (a printer's is finer than
// the screen's).
// `report`, when given, gets what each pass's painting did (the probes it
// left out), so a print or picture can tell them.
Curves seriesCurves(SeriesInput in, std::function<void(const SeriesReport&)> report = {});

// "<plant key>: <plant name>" of the plant the window views.
QString graphPageTitle(const viewer::GraphState& st);
// The layout options of the window's data source and the program's type.
GraphPageOptions currentPageOptions(GraphPageKind kind, viewer::DataSource source);

// Frames, title and legend of the page on `s` (its scale is the page),
// then `curves` (when set) with `printing` lines. The frame's result (with
// the pass's geometry, lanes included) is returned for the caller to report.
FrameResult drawGraphPage(Surface& s, const PaintInput& in, const GraphPageLayout& l, const QString& title,
                          const Curves& curves, bool printing);

// The current printer (an installed one or the chosen PDF file) as a
// drawing surface in `orientation`; nullptr when none can be opened.
std::unique_ptr<PrinterSurface> openPrinterSurface(QPageLayout::Orientation orientation, QString* error = nullptr);

// ImprimirGrafico's page on an open landscape printer surface. True when
// the printer took it; on a failure the job is aborted (nothing half
// printed stays queued, no partial PDF file stays).
bool printGraphOn(PrinterSurface& page, const viewer::GraphState& st, const Curves& curves);

}  // namespace tarsel::chart
