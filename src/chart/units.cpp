/*
 * Assigns Y axes to the units of the selected analog probes, classes units as digital or analog
 * and as energy, and counts the selected energy probes. assignAxes is the pure rule. CalculaUM
 * feeds it a GraphState's probe list and stores the result. The overloads without a switch read
 * the energy feature flag from the context.
 */
#include "chart/units.h"

#include "shell/context.h"

namespace tarsel::chart {

AxisAssignment assignAxes(const std::vector<UnitEntry>& rows) {
    AxisAssignment a;
    for (const UnitEntry& r : rows) {
        // Rows are skipped when unselected (white), digital ("D") or without a unit, and a unit
        // already on an axis takes no second one.
        if (r.colour == viewer::kWhite || r.unit == QLatin1String("D") || r.unit.isEmpty()) continue;
        if (axisForUnit(a.axisUnit, r.unit) >= 0) continue;
        // Takes the first empty slot. When all kMaxAxes slots are full, no slot is found and the
        // unit is dropped, so numAxes never exceeds kMaxAxes.
        for (int k = 0; k < viewer::kMaxAxes; ++k) {
            if (a.axisUnit[k].isEmpty()) {
                a.axisUnit[k] = r.unit;
                ++a.numAxes;
                break;
            }
        }
    }
    // The temperature axis comes first.
    for (int k = 1; k < viewer::kMaxAxes; ++k) {
        // Units V, A, °C in row order become axes °C, A, V after the swap. Axis 0 is never
        // checked, so a temperature unit already there stays put.
        if (a.axisUnit[k] == QStringLiteral("°C") || a.axisUnit[k] == QLatin1String("C")) {
            std::swap(a.axisUnit[0], a.axisUnit[k]);
            break;
        }
    }
    return a;
}

void CalculaUM(viewer::GraphState& st) {
    std::vector<UnitEntry> rows;
    // The loop stops at the smaller of count() and size().
    for (int i = 0; i < st.probes.count() && i < int(st.probes.size()); ++i)
        rows.push_back({st.probes[i].unit, st.probes[i].colour});
    const AxisAssignment a = assignAxes(rows);
    st.setAxisUnits(a.numAxes, a.axisUnit);
}

int axisForUnit(const std::array<QString, viewer::kAxisSlots>& axisUnit, const QString& unit) {
    for (int k = 0; k < viewer::kMaxAxes; ++k)
        if (axisUnit[k] == unit && !axisUnit[k].isEmpty()) return k;
    return -1;
}

ValuePanelLayout AjustaVentanaValores(int numAxes, bool laboratory) {
    ValuePanelLayout l;
    if (laboratory) l.labelFontSize = 8;
    // Four or more axes widen the panel to 3030 twips with a fourth column; three or fewer keep
    // the 2310-twip default.
    if (numAxes > 3) {
        l.width = 3030;
        l.fourthColumn = true;
    }
    return l;
}

QString DameTipo(const QString& unit) {
    return unit == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A");
}

bool EsTipoEnergia(const QString& unit, bool energyEnabled) {
    if (!energyEnabled) return false;
    // Upper-casing makes the match case-insensitive: "kWh" matches "KWH".
    const QString u = unit.toUpper();
    return u == QLatin1String("KWH(A)") || u == QLatin1String("KWH(R)") || u == QLatin1String("KWH") ||
           u == QLatin1String("KVAR");
}

bool EsTipoEnergia(const QString& unit) { return EsTipoEnergia(unit, ctx().gEnergyEnabled); }

int countEnergy(const viewer::GraphState& st, bool energyEnabled) {
    int n = 0;
    for (int i : st.selectedRows())
        if (EsTipoEnergia(st.probes[i].unit, energyEnabled)) ++n;
    return n;
}

int countEnergy(const std::vector<viewer::ProbeRow>& rows, bool energyEnabled) {
    int n = 0;
    for (const viewer::ProbeRow& r : rows)
        if (r.selected() && EsTipoEnergia(r.unit, energyEnabled)) ++n;
    return n;
}

int countEnergy(const viewer::GraphState& st) { return countEnergy(st, ctx().gEnergyEnabled); }

}  // namespace tarsel::chart
