#pragma once
// The two drawing primitives every chart text and panel frame goes through.
// What they set on the surface stays set: font and fore colour after
// drawText, solid lines after plotSquare.
#include "chart/surface.h"

#include <QString>

namespace tarsel::chart {

// drawText alignment codes; any other value puts the text's top-left
// corner at (x, y).
enum TextAlign { kAlignTopLeft = 0, kAlignCentre = 1, kAlignCentreBoth = 2 };

// Writes `text` in `fontName` / `fontSize` points / `bold` and `colour` at
// (x, y): align 1 centres it horizontally on x with its top at y, align 2
// centres it on both axes. `backColour` is the surface's background there
// (the measuring uses the surface's own metrics, so nothing shows).
void drawText(const QString& text, Surface& target, const QString& fontName, int fontSize, bool bold,
              quint32 colour, double x, double y, int align, quint32 backColour);

// A black box outline from (x, y) to (x + w, y + h); unless `style` is
// exactly "NOSHADOW", a shadow of two 50-twip black bars offset 50 right and
// down.
void plotSquare(Surface& target, double x, double y, double w, double h, const QString& style);

}  // namespace tarsel::chart
