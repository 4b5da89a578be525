/*
 * Places each palette swatch in the frame, the first 24 on a grid computed from the index and the
 * rest on a fixed column table, and sizes the frame per variant.
 */
#include "chart/palettelayout.h"

#include "chart/selection.h"

namespace tarsel::chart {

SwatchBox paletteSwatchBox(int index) {
    SwatchBox b{0, 0, kSwatchSize, kSwatchSize};
    if (index < 0 || index >= int(kPalette.size())) return b;
    if (index < kPaletteShort) {
        const int row = index / 6;
        int col = index % 6;
        // Index 19: row 3, column 1 becomes 4, so left 1215 and top 1080.
        if (row == 3) col = 5 - col;  // 18 at the right end, 23 at the left
        b.left = 135 + col * 270;
        b.top = 270 + row * 270;
        return b;
    }
    static constexpr double columns[6] = {135, 405, 660, 930, 1200, 1485};
    const int k = index - kPaletteShort;
    b.left = columns[k % 6];
    b.top = 1500 + (k / 6) * 250;  // ten rows from 1500 to 3750
    return b;
}

double paletteHeight(bool laboratory) { return laboratory ? kPaletteFullHeight : kPaletteShortHeight; }

int paletteSwatchesShown(bool laboratory) { return laboratory ? int(kPalette.size()) : kPaletteShort; }

}  // namespace tarsel::chart
