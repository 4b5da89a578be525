#include "viewer/windowlayout.h"

#include <algorithm>
#include <cmath>

namespace tarsel::viewer {
namespace {
constexpr double mm(double twips) { return twips / kTwipsPerMm; }
}  // namespace

WindowLayout ScreenAdjust(const LayoutInput& in) {
    using namespace design;
    WindowLayout L;
    const double W = in.width, H = in.height;
    const bool lab = in.type == QLatin1String("LAB");
    const bool minaro = in.source == DataSource::Minaro;

    // Design places.
    L.barraTop = {0, 0, 0, kBarraTopHeight};
    L.lblPlantInfo = {0, kPlantInfoTop, kPlantInfoWidth, kPlantInfoHeight};
    L.info = {0, 0, kInfoWidth, 0};
    L.Area2.height = kArea2Height;
    L.OuterPict = {mm(kOuterLeft), mm(kOuterTop), 0, 0};
    L.vbar.width = mm(kVbarWidth);
    L.lblSonda0 = {mm(kSondaLeft), mm(kRowTop), 0, mm(kSondaHeight)};
    L.lblTipo0 = {0, mm(kRowTop), mm(kTipoWidth), mm(kTipoHeight)};
    L.lblColor0 = {0, mm(kRowTop), mm(kColorWidth), mm(kColorHeight)};
    L.frameFiltres = {0, 0, mm(kFiltresWidth), mm(kFiltresHeight)};
    L.btnSeleccion = {0, mm(kSwitchTop), 0, mm(kSwitchHeight)};
    L.btnLeyenda = L.btnSeleccion;

    // The laboratory strip, the header's width, the Minaro panel.
    if (lab) L.Area2.height = kArea2HeightLab;
    L.barraTop.width = W;
    if (minaro) L.info.width = kInfoWidthMinaro;
    // The filter frame is centred in the panel; in the Minaro variant it
    // reaches the panel's right edge.
    L.frameFiltres.left = (mm(L.info.width) - L.frameFiltres.width) / 2;
    if (minaro) {
        L.frameFiltres.left = (mm(kInfoWidth) - L.frameFiltres.width) / 2;
        L.frameFiltres.width = mm(L.info.width) - L.frameFiltres.left;
    }

    // Zones 1 and 2: the selector window and its template row.
    L.OuterPict.width = mm(L.info.width - 100);
    L.InnerPict.width = L.OuterPict.width;
    // The name column also gives up its own left margin and the half
    // millimetre gap the swatch keeps to the scroll bar: the design's
    // columns ran 0.8 mm under the bar and it covered part of every swatch.
    L.lblSonda0.width = L.InnerPict.width - L.lblColor0.width - L.lblTipo0.width - L.vbar.width - 1 -
                        (L.lblSonda0.left + kSwatchGapMm);
    L.lblTipo0.left = L.lblSonda0.left + L.lblSonda0.width + 0.5;
    L.lblColor0.left = L.lblTipo0.left + L.lblTipo0.width + 0.5;
    L.lblSondaLeyenda0 = L.lblSonda0;
    L.lblTipoLeyenda0 = L.lblTipo0;
    L.lblColorLeyenda0 = L.lblColor0;

    // Zone 3: the switch buttons.
    L.info.left = 20;
    L.btnSeleccion.width = mm(L.info.width / 2 - 100);
    L.btnLeyenda.width = L.btnSeleccion.width;
    L.btnSeleccion.left = L.OuterPict.left;
    L.btnLeyenda.left = L.btnSeleccion.left + L.btnSeleccion.width + 1;

    // Zone 4: the vertical division.
    const double bar = L.barraTop.height, plant = L.lblPlantInfo.height;
    if (!in.noHeader) {
        L.barraTopVisible = true;
        L.Area.top = bar + 50 + plant;
        L.Area.height = std::fabs(H - bar - L.Area2.height - plant - 150 - 300);
    } else {
        L.info.left = -45;
        L.barraTopVisible = false;
        // The graph ends where it ends with the header shown, above the
        // digital strip, so the lanes cover neither the plot nor its time
        // labels.
        L.Area.top = 0;
        L.Area.height = std::fabs(H - L.Area2.height - 400);
    }
    L.Area.left = L.info.left + L.info.width + 50;
    L.Area.width = std::fabs(W - L.info.width - L.info.left - 200);
    L.Area2.top = H - L.Area2.height - 50;
    L.Area2.left = L.Area.left;
    L.Area2.width = L.Area.width;
    L.flxData.top = L.Area.top;
    L.flxData.height = std::fabs(H - bar - plant - 100);
    L.flxData.left = L.Area.left;
    L.flxData.width = L.Area.width;
    L.info.top = in.noHeader ? L.Area.top : bar + 50;
    L.info.height = std::max(0.0, H - L.info.top - 40);
    L.info.left = 0;

    // Zone 7: the plant caption and the selector heights.
    L.lblPlantInfo.left = L.Area.left;
    L.OuterPict.height = std::max(0.0, mm(L.info.height - 20) - L.OuterPict.top);
    L.InnerPict.height = std::max(0.0, L.OuterPict.height - 30);

    // Zone 8: the scroll bar at the selector window's right edge.
    L.vbar.top = 0;
    L.vbar.left = L.OuterPict.width - L.vbar.width;
    L.vbar.height = L.OuterPict.height;
    return L;
}

}  // namespace tarsel::viewer
