/*
 * Draws chart text and framed boxes, setting font, colour and line style on the surface first.
 */
#include "chart/primitives.h"

namespace tarsel::chart {

void drawText(const QString& text, Surface& target, const QString& fontName, int fontSize, bool bold,
              quint32 colour, double x, double y, int align, quint32 backColour) {
    Q_UNUSED(backColour);
    target.setFontSize(fontSize);
    target.setFontName(fontName);
    target.setFontBold(bold);
    // Measured after the font is set, so the size matches the print; a 600-wide text centred on x
    // 1000 starts at 700.
    const double width = target.textWidth(text);
    const double height = target.textHeight();
    target.setCurrentX(x);
    target.setCurrentY(y);
    target.setForeColor(colour);
    if (align == kAlignCentre) {
        target.setCurrentX(x - width / 2);
    } else if (align == kAlignCentreBoth) {
        target.setCurrentX(x - width / 2);
        target.setCurrentY(y - height / 2);
    }
    target.print(text, true);
}

void plotSquare(Surface& target, double x, double y, double w, double h, const QString& style) {
    target.setDashStyle(DashStyle::Solid);
    target.box(x, y, x + w, y + h, kBlack);
    if (style == QLatin1String("NOSHADOW")) return;
    // Bottom bar under the box, right bar beside it, both shifted 50 and meeting at the corner.
    target.filledBox(x + 50, y + h, x + w + 50, y + h + 50, kBlack);
    target.filledBox(x + w, y + 50, x + w + 50, y + h + 50, kBlack);
}

}  // namespace tarsel::chart
