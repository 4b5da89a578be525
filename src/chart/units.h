#pragma once
// Which Y axis carries which unit, and how probes are classed by their unit
// text: digital or analog, energy or not. The graph, the table view and the
// mouse readout all use these rules.
#include "viewer/graphstate.h"

#include <QString>
#include <array>
#include <vector>

namespace tarsel::chart {

// What the unit assignment needs of one selector row.
struct UnitEntry {
    QString unit;
    quint32 colour = viewer::kWhite;  // white = not selected
};

struct AxisAssignment {
    int numAxes = 0;
    std::array<QString, viewer::kAxisSlots> axisUnit{};
};

// The distinct units of the selected analog rows, in row order, on at most
// four axes; a fifth unit gets none. Then the first of axes 1..3 holding
// "°C" or "C" changes places with axis 0. Comparisons are exact.
AxisAssignment assignAxes(const std::vector<UnitEntry>& rows);
// CalculaUM: the assignment for the current probe list into numAxes and
// axisUnit of the state.
void CalculaUM(viewer::GraphState& st);

// The first of axes 0..3 whose unit equals `unit` exactly; -1 for none.
int axisForUnit(const std::array<QString, viewer::kAxisSlots>& axisUnit, const QString& unit);

// The value readout panel: 2310 twips wide with three value columns, 3030
// with four when more than three axes are in use. In the laboratory
// variant its value labels use 8 points (0 = leave the designed size).
struct ValuePanelLayout {
    int width = 2310;
    bool fourthColumn = false;
    int labelFontSize = 0;
};
// AjustaVentanaValores, as arithmetic: the window applies the result.
ValuePanelLayout AjustaVentanaValores(int numAxes, bool laboratory);

// DameTipo: "D" when the unit text is exactly "D", else "A".
QString DameTipo(const QString& unit);
// EsTipoEnergia: with the energy feature on, whether the upper-cased unit
// is "KWH(A)", "KWH(R)", "KWH" or "KVAR".
bool EsTipoEnergia(const QString& unit, bool energyEnabled);
bool EsTipoEnergia(const QString& unit);  // the feature switch of the context
// countEnergy: the selected rows of the current probe list with an energy
// unit.
int countEnergy(const viewer::GraphState& st, bool energyEnabled);
// The selected ones of `rows` with an energy unit.
int countEnergy(const std::vector<viewer::ProbeRow>& rows, bool energyEnabled);
int countEnergy(const viewer::GraphState& st);

}  // namespace tarsel::chart
