/*
 * Builds the printed graph page. drawGraphPage draws the page frame, the plot frame, an optional
 * lane strip, the legend box, the title and a grid of the selected probes onto any Surface, then
 * hands one DrawPass to the curve painter. seriesCurves wraps PintaTemperaturas as such a painter
 * and adapts its reduction column when the pass plots on a printer. openPrinterSurface opens
 * either the named printer or a PDF file. printGraphOn takes a fresh PaintInput and layout from
 * the graph state, draws, and aborts the job when the surface reports a failure.
 */
#include "chart/graphprint.h"

#include "platform/userfile.h"

#include "chart/frame.h"
#include "chart/primitives.h"
#include "chart/surface_printer.h"
#include "platform/print/qprintertarget.h"
#include "shell/context.h"
#include "viewer/datasource.h"
#include "shell/plantline.h"
#include "shell/print/printerchoice.h"

#include <QPrinter>

namespace tarsel::chart {

Curves seriesCurves(SeriesInput in, std::function<void(const SeriesReport&)> report) {
    // `in` is captured by value and copied again for each pass, so the column set for one printer
    // never carries over into a later screen or picture pass.
    return [in, report](const DrawPass& pass, const PaintInput& st) {
        SeriesInput pass_in = in;
        // Only a PrinterSurface that holds a QPrinter changes the column; qMax(1, ...) keeps a
        // zero resolution from dividing by zero.
        if (auto* printer = dynamic_cast<PrinterSurface*>(&pass.plot); printer && printer->printer())
            pass_in.columnTwips = kTwipsPerInch / qMax(1, printer->printer()->resolution());
        const SeriesReport r = PintaTemperaturas(pass, st, pass_in);
        if (report) report(r);
    };
}

QString graphPageTitle(const viewer::GraphState& st) {
    return listedPlantLine(st.plantData.plantId, PlantLineStyle::GraphPage);
}

GraphPageOptions currentPageOptions(GraphPageKind kind, viewer::DataSource source) {
    GraphPageOptions o;
    o.kind = kind;
    // The laboratory layout is chosen when the program type is exactly "LAB".
    o.lab = ctx().gType == QLatin1String("LAB");
    o.minaro = source == viewer::DataSource::Minaro;
    return o;
}

FrameResult drawGraphPage(Surface& s, const PaintInput& st, const GraphPageLayout& l, const QString& title,
                          const Curves& curves, bool printing) {
    const QRectF& pf = l.pageFrame;
    plotSquare(s, pf.x(), pf.y(), pf.width(), pf.height(), QString());
    // Time labels spaced as on the screen: none runs into its neighbour.
    FrameResult frame = plotArea(s, st, l.plotFrame.x(), l.plotFrame.y(), l.plotFrame.width(), l.plotFrame.height(), true);
    viewer::PlotGeometry& g = frame.geometry;
    // Without lanes, plotArea2 never runs and the geometry keeps plotArea's lane rows, which
    // PintaDigi checks through laneDrawn.
    if (l.lanes) plotArea2(s, g, l.laneFrame.x(), l.laneFrame.y(), l.laneFrame.width(), l.laneFrame.height());
    plotSquare(s, l.legendBox.x(), l.legendBox.y(), l.legendBox.width(), l.legendBox.height(),
               QStringLiteral("NOSHADOW"));

    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(8);
    s.setFontBold(false);
    s.setForeColor(kBlack);
    s.setCurrentX(l.title.x());
    s.setCurrentY(l.title.y());
    s.print(title, true);

    // `c` is a 1-based column and `r` a layout row; the loop ends once `r` passes lastRow, so
    // selected probes that do not fit in the grid get no legend cell.
    int c = 1, r = l.firstRow;
    for (int i = 0; i < int(st.probes.size()) && r <= l.lastRow; ++i) {
        const viewer::ProbeRow& p = st.probes[i];
        if (!p.selected()) continue;
        const QPointF at = l.cell(c, r);
        // Each cell has a 150-twip colour swatch, and its caption starts 250 twips to the right of
        // the cell.
        s.filledBox(at.x(), at.y(), at.x() + 150, at.y() + 150, p.colour);
        s.setCurrentX(at.x() + 250);
        s.setCurrentY(at.y());
        s.setFontSize(l.probeFontSize);
        s.print(legendText(l, p.caption, p.unit), false);
        // The probe font size is used only for the caption; 8 is restored for whatever is drawn
        // next.
        s.setFontSize(8);
        if (++c > l.columns) {
            c = 1;
            ++r;
        }
    }

    // The same surface is passed as both plot and lanes, so the page draws curves and digital bars
    // on one device.
    if (curves) curves(DrawPass{s, s, g, printing}, st);
    return frame;
}

std::unique_ptr<PrinterSurface> openPrinterSurface(QPageLayout::Orientation orientation, QString* error) {
    const print::CurrentPrinter& cur = print::currentPrinter();
    std::unique_ptr<PrinterSurface> s;
    // An empty printer name means PDF output; with no PDF file either, nullptr is returned and
    // `error` is left unchanged.
    if (cur.name.isEmpty()) {
        if (cur.pdfFile.isEmpty()) return nullptr;
        if (const QString why = userfile::refusal(cur.pdfFile); !why.isEmpty()) {
            if (error) *error = why;
            return nullptr;
        }
        s = PrinterSurface::pdf(cur.pdfFile, orientation);
    } else {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setPrinterName(cur.name);
        p->setPageOrientation(orientation);
        s = PrinterSurface::owning(std::move(p));
    }
    // An error text exists only when a surface was made; a null surface from PrinterSurface::pdf
    // leaves `error` unchanged.
    if (!s || !s->ok()) {
        if (error && s) *error = s->error();
        return nullptr;
    }
    return s;
}

bool printGraphOn(PrinterSurface& page, const viewer::GraphState& st, const Curves& curves) {
    const PaintInput in = paintInput(st);
    const GraphPageLayout l = graphPageLayout(page.scaleWidth(), page.scaleHeight(),
                                              currentPageOptions(GraphPageKind::Printed, st.plantData.dataSource),
                                              int(in.selectedRows().size()));
    tellFrameMessage(drawGraphPage(page, in, l, graphPageTitle(st), curves, true));
    if (page.ok()) return true;
    // The job is aborted only after the whole page was drawn and the surface reported a failure.
    page.abort();
    return false;
}

}  // namespace tarsel::chart
