#pragma once
// The coordinate legend `Leyenda` floating over the graph area, with the
// two frames that travel with it: `frameIniPoint` (the measuring start
// point, above it) and `frameMeter` (the measured differences, below it).
// This builds their readout labels (COORDX and COORDY(0..3), INICOORDX...,
// DIFCOORDX...), which the graph's mouse handlers fill; sizes the legend
// for the number of axes; places it at its chosen or default place; drags
// it within the area; and sends it back to the default place on a
// double-click. The rules are those of chart/legend.h.
#include "chart/paneldrag.h"
#include "chart/units.h"
#include "viewer/graphstate.h"
#include "graphwindow/ui/graphcontrols.h"

#include <functional>
#include <QObject>
#include <array>

namespace tarsel::viewer::ui {

// One readout frame: the time on the top row, one value per axis below.
struct Readout {
    QFrame* frame = nullptr;
    QLabel* x = nullptr;
    std::array<QLabel*, 4> y{};
};

// What the last drawing leaves the legend to keep clear of: the number of
// Y axes and the right end of the time axis (twips; 0 = not drawn yet).
struct LegendRoom {
    int axes = 1;
    double plotRight = 0;
    static LegendRoom of(const GraphState& s) { return {s.numAxes(), double(s.plot.plotRight)}; }
};

class CoordLegend : public QObject {
    Q_OBJECT
public:
    // `view` holds the legend's place, `mouse` its drag.
    // Reads `view` (the legend's place); its drag and its double click are
    // `drag` and `toDefaultPlace` (the controller's).
    CoordLegend(const ViewSettings& view, chart::PanelDrag drag, std::function<void()> toDefaultPlace,
                const GraphControls& c, QObject* parent = nullptr);

    // AjustaVentanaValores applied: width, fourth column, label font.
    void applyLayout(const chart::ValuePanelLayout& layout);
    // pintaLeyendaCOOR: the legend at legendX/legendY (both non-zero) or
    // 60 twips in from the area's top right corner, the frames above and
    // below it; shown. A place outside the area (a profile saved on a
    // larger screen) shows it at the nearest place inside. `room`: the
    // drawing it is placed over (kept for the next double-click).
    void pintaLeyendaCOOR(const LegendRoom& room);
    // Leyenda_DblClick: back to the default place.
    void Leyenda_DblClick();
    // Hidden at a repaint while the coordinate legend is off.
    void hide();
    // Every readout of the legend and its two frames emptied.
    void clearReadouts();
    // After the readouts changed: a text wider than its column is shown in
    // a smaller font, so it is read whole ("49.0%HR", "1862.6kWh").
    void fitReadout();

    const Readout& Leyenda() const { return legend_; }
    const Readout& frameIniPoint() const { return iniPoint_; }
    const Readout& frameMeter() const { return meter_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFrames();
    const ViewSettings& view_;
    chart::PanelDrag drag_;
    std::function<void()> toDefaultPlace_;
    LegendRoom room_;
    const GraphControls& c_;
    Readout legend_, iniPoint_, meter_;
};

}  // namespace tarsel::viewer::ui
