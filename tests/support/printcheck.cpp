/*
 * Turns PDF pages into images and text by running the poppler command-line tools as child
 * programs, and works out where the plot frame lands in those images from the same page layout the
 * chart code uses. A test can then count red pixels inside and outside that frame.
 */
#include "support/printcheck.h"

#include "chart/graphlayout.h"
#include "chart/surface_printer.h"
#include "support/childreport.h"
#include "support/guiapp.h"

#include <QColor>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>

namespace tarsel::test {
namespace {

QString run(const QString& program, const QStringList& args) {
    ChildProgram p;
    p.start(QStandardPaths::findExecutable(program), args);
    // A tool that does not end within 30 seconds, or could not be started, gives an empty result.
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QRect pixels(const QRectF& twips, double twipsPerPixel) {
    // Each value is truncated toward zero: 155 twips at 10 twips a pixel gives 15 pixels.
    return QRect(int(twips.x() / twipsPerPixel), int(twips.y() / twipsPerPixel), int(twips.width() / twipsPerPixel),
                 int(twips.height() / twipsPerPixel));
}

}  // namespace

bool hasPoppler() {
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QImage renderPdfPage(const QString& pdf, int page, const QString& workFolder) {
    const QString base = workFolder + "/rendered-page";
    // Removed first so that a failed render leaves no earlier picture behind, and the QImage of
    // the missing file is null.
    QFile::remove(base + ".png");
    run("pdftoppm", {"-r", "144", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), pdf,
                     base});
    return QImage(base + ".png");
}

QString pdfPageText(const QString& pdf, int page) {
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
}

QRect printedPlotFrame(const QString& workFolder) {
    ensureGuiApp();
    auto sheet = chart::PrinterSurface::pdf(workFolder + "/layout.pdf", QPageLayout::Landscape);
    chart::GraphPageOptions o;
    o.kind = chart::GraphPageKind::Printed;
    // pdftoppm renders the whole sheet; the surface counts from the
    // printable area.
    const QPointF origin = sheet->printer()->pageLayout().paintRect(QPageLayout::Point).topLeft() * 20;
    const QRectF frame = chart::graphPageLayout(sheet->scaleWidth(), sheet->scaleHeight(), o).plotFrame;
    // Only the geometry is needed, so nothing is printed on this sheet.
    sheet->abort();
    // 10 twips a pixel matches the 144 dpi render: 1440 twips an inch divided by 144.
    return pixels(frame.translated(origin), 10);
}

QRect picturePlotFrame(double widthTwips, double heightTwips) {
    chart::GraphPageOptions o;
    o.kind = chart::GraphPageKind::Bitmap;
    // 15 twips a pixel is 96 pixels an inch for the exported picture.
    return pixels(chart::graphPageLayout(widthTwips, heightTwips, o).plotFrame, 15);
}

std::pair<int, int> redPixels(const QImage& image, const QRect& area) {
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as red only when red is above 200 and both green and blue are below
            // 80.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) (area.contains(x, y) ? in : out)++;
        }
    return {in, out};
}

}  // namespace tarsel::test
