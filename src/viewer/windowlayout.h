#pragma once
// ScreenAdjust: the layout of the graph window's fixed areas for its size
// and mode, as numbers. The window and its direct children are measured in
// twips; the side panel `info` and the selector panels inside it measure
// their contents in millimetres (56.7 twips to the millimetre). The widget
// converts at its edge (15 twips per pixel).
#include "viewer/datasource.h"

#include <QString>

namespace tarsel::viewer {

inline constexpr double kTwipsPerMm = 56.7;

struct LayoutInput {
    double width = 0, height = 0;  // the window, twips
    QString type;                  // gType ("LAB" the laboratory variant)
    DataSource source = DataSource::Ts1000;  // the window's (Minaro: the wider side panel)
    bool noHeader = false;         // gNoHeader
};

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// Design sizes (twips) that the layout reads.
namespace design {
inline constexpr double kBarraTopHeight = 960;
inline constexpr double kPlantInfoTop = 990, kPlantInfoHeight = 330, kPlantInfoWidth = 9000;
inline constexpr double kInfoWidth = 2745, kInfoWidthMinaro = 3300;
inline constexpr double kArea2Height = 1455, kArea2HeightLab = 10;
// The filter frame stands each caption above its box (captions and period
// texts of every language read whole): it is 735 twips taller than the
// design's, and the switch buttons and the selector below it move down by
// as much.
inline constexpr double kFiltresGrowth = 735;
inline constexpr double kOuterLeft = 90, kOuterTop = 2895 + kFiltresGrowth;
inline constexpr double kVbarWidth = 240;
inline constexpr double kRowTop = 360;
inline constexpr double kSondaLeft = 45, kSondaHeight = 195;
inline constexpr double kTipoWidth = 390, kTipoHeight = 225;
inline constexpr double kColorWidth = 240, kColorHeight = 240;
// Millimetres between a row's colour swatch and the selector's scroll bar.
inline constexpr double kSwatchGapMm = 0.5;
inline constexpr double kFiltresWidth = 2625, kFiltresHeight = 2625 + kFiltresGrowth;
inline constexpr double kSwitchTop = 2625 + kFiltresGrowth, kSwitchHeight = 240;
}  // namespace design

struct WindowLayout {
    // Twips, in the window.
    Box barraTop;
    bool barraTopVisible = true;
    Box lblPlantInfo, info, Area, Area2, flxData;
    // Millimetres, inside `info` (frameFiltres, OuterPict, the switch
    // buttons), inside `OuterPict` (InnerPict, vbar) and inside
    // `InnerPict` / `leyendaSondas` (the template rows).
    Box frameFiltres, OuterPict, InnerPict, vbar;
    Box lblSonda0, lblTipo0, lblColor0;
    Box lblSondaLeyenda0, lblTipoLeyenda0, lblColorLeyenda0;
    Box btnSeleccion, btnLeyenda;
};

// The whole layout for one window size. A window too small for the side
// panel gives positive sizes (the absolute value of the difference), and
// selector heights that would be negative in a very low window are 0.
WindowLayout ScreenAdjust(const LayoutInput& in);

}  // namespace tarsel::viewer
