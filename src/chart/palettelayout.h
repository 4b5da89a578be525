#pragma once
// Where the swatches of the colour palette stand in its frame (twips):
// swatches 0..23 in four rows of six at a 270-twip pitch (the fourth row
// runs right to left), 24..83 in ten rows of six below them. Outside the
// laboratory variant the frame is cut so that only the first 24 show.
namespace tarsel::chart {

struct SwatchBox {
    double left = 0, top = 0, width = 0, height = 0;
};

inline constexpr double kSwatchSize = 240;
inline constexpr double kPaletteWidth = 1860;
inline constexpr double kPaletteShortHeight = 1360, kPaletteFullHeight = 4125;

// Swatch `index` (0..83) inside the palette frame.
SwatchBox paletteSwatchBox(int index);
// The frame's height and the number of swatches it shows.
double paletteHeight(bool laboratory);
int paletteSwatchesShown(bool laboratory);

}  // namespace tarsel::chart
