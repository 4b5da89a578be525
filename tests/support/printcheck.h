#pragma once
// Checks of printed and exported graphs without looking at a screenshot:
// a PDF page rendered by pdftoppm (poppler-utils), the page's text by
// pdftotext, and the pixels of a colour inside the plot frame.
#include <QImage>
#include <QRect>
#include <QString>
#include <utility>

namespace tarsel::test {

// True when pdftoppm and pdftotext are installed.
bool hasPoppler();
// Page `page` of `pdf` rendered at 144 dpi (10 twips a pixel); a null
// image when it can't be rendered.
QImage renderPdfPage(const QString& pdf, int page, const QString& workFolder);
// The text of page `page`, laid out as on the page (pdftotext -layout).
QString pdfPageText(const QString& pdf, int page);
// The plot frame of the printed graph page (landscape A4 PDF of the print
// service, the TS1000 layout) in the pixels of renderPdfPage.
QRect printedPlotFrame(const QString& workFolder);
// The plot frame of the exported picture of `widthTwips` x `heightTwips`
// (the work area's; the picture may be made taller), in its pixels.
QRect picturePlotFrame(double widthTwips, double heightTwips);
// The least height in pixels of an exported picture (TS1000 layout, a
// legend of up to two rows): the plot keeps half of it, the lanes, legend
// and margins (4955 twips) the other half: 2 x 4955 twips, 660.7 pixels.
inline constexpr int kLeastPictureHeight = 661;
// Pixels of the first probe's colour (red, 0x0000FF) inside and outside
// `area`.
std::pair<int, int> redPixels(const QImage& image, const QRect& area);

}  // namespace tarsel::test
