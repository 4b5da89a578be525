// Unit-to-axis assignment, the value panel's size and the unit classes.
#include "chart/units.h"
#include "support/proberowedit.h"

#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

// Checks how units are given value axes, how large the value panel is and how units are classed as
// digital or energy. assignAxes gives each distinct unit of a selected analog row one of at most
// four axes, moving temperature to axis 0. CalculaUM does the same over a GraphState's current
// rows, and axisForUnit looks an axis up by its unit. kSel marks a row as selected, against
// viewer::kWhite for an unselected one.
constexpr quint32 kSel = 0x0000FF;

TEST(AssignAxes, Table) {
    using Rows = std::vector<UnitEntry>;
    const struct {
        const char* what;
        Rows rows;
        int numAxes;
        std::array<const char*, 4> units;
    } cases[] = {
        {"nothing selected", {{"°C", viewer::kWhite}, {"%", viewer::kWhite}}, 0, {"", "", "", ""}},
        {"temperature moves to axis 0", {{"%", kSel}, {"bar", kSel}, {"°C", kSel}}, 3, {"°C", "bar", "%", ""}},
        {"°C then C: only one exchange", {{"°C", kSel}, {"C", kSel}}, 2, {"C", "°C", "", ""}},
        {"a fifth unit gets no axis", {{"%", kSel}, {"bar", kSel}, {"°C", kSel}, {"V", kSel}, {"A", kSel}}, 4,
         {"°C", "bar", "%", "V"}},
        {"digital, empty and unselected rows take no axis",
         {{"D", kSel}, {"", kSel}, {"bar", viewer::kWhite}, {"%", kSel}}, 1, {"%", "", "", ""}},
        {"one axis per unit", {{"bar", kSel}, {"bar", 0x00FF00}, {"kWh", kSel}}, 2, {"bar", "kWh", "", ""}},
        {"case matters", {{"c", kSel}, {"C", kSel}}, 2, {"C", "c", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // "°C" and "C" both count as temperature, but only the first one met is exchanged into
        // axis 0. "c" is a unit of its own, and two colours on the same unit share its axis.
        const AxisAssignment a = assignAxes(c.rows);
        EXPECT_EQ(a.numAxes, c.numAxes);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(a.axisUnit[k], QString::fromUtf8(c.units[k])) << k;
        // Slots 4 and 5 stay empty even when a fifth unit is selected.
        EXPECT_EQ(a.axisUnit[4], "");
        EXPECT_EQ(a.axisUnit[5], "");
    }
}

TEST(AssignAxes, CalculaUMReadsTheCurrentProbeList) {
    viewer::GraphState st;
    test::resizeRows(st.probes, 3);
    test::changeRow(st.probes, 0, [&](viewer::ProbeRow& r) { r.unit = "%"; });
    st.probes.setColour(0, kSel);
    test::changeRow(st.probes, 1, [&](viewer::ProbeRow& r) { r.unit = "°C"; });
    st.probes.setColour(1, kSel);
    test::changeRow(st.probes, 2, [&](viewer::ProbeRow& r) { r.unit = "bar"; });  // beyond the current list
    st.probes.setColour(2, kSel);
    // Only the first two rows count, so row 2's "bar" gets no axis.
    st.probes.setCount(2);
    CalculaUM(st);
    EXPECT_EQ(st.numAxes(), 2);
    EXPECT_EQ(st.axisUnit()[0], "°C");
    EXPECT_EQ(st.axisUnit()[1], "%");
    EXPECT_EQ(axisForUnit(st.axisUnit(), "%"), 1);
    EXPECT_EQ(axisForUnit(st.axisUnit(), "bar"), -1);
    // An absent unit and the empty unit both give -1.
    EXPECT_EQ(axisForUnit(st.axisUnit(), ""), -1);
}

TEST(ValuePanel, WidthByAxisCount) {
    // The panel is 2310 wide up to three axes and 3030 with a fourth column; the label font size
    // is 0 unless the second argument is true.
    EXPECT_EQ(AjustaVentanaValores(0, false).width, 2310);
    EXPECT_FALSE(AjustaVentanaValores(3, false).fourthColumn);
    EXPECT_EQ(AjustaVentanaValores(4, false).width, 3030);
    EXPECT_TRUE(AjustaVentanaValores(4, false).fourthColumn);
    EXPECT_EQ(AjustaVentanaValores(1, false).labelFontSize, 0);
    EXPECT_EQ(AjustaVentanaValores(1, true).labelFontSize, 8);
}

TEST(UnitClasses, DigitalAndEnergy) {
    // Only an upper-case "D" is digital; every other unit, the empty one included, is analog.
    EXPECT_EQ(DameTipo("D"), "D");
    EXPECT_EQ(DameTipo("d"), "A");
    EXPECT_EQ(DameTipo(""), "A");
    EXPECT_EQ(DameTipo("°C"), "A");
    // The energy test ignores case but not a trailing space, and a false second argument turns it
    // off.
    for (const char* u : {"kWh", "KWH(A)", "kwh(r)", "kvar"}) EXPECT_TRUE(EsTipoEnergia(u, true)) << u;
    for (const char* u : {"kW", "KWH ", "", "°C"}) EXPECT_FALSE(EsTipoEnergia(u, true)) << u;
    EXPECT_FALSE(EsTipoEnergia("kWh", false));

    viewer::GraphState st;
    const struct {
        const char* unit;
        quint32 colour;
    } rows[] = {{"kWh", kSel}, {"KVAR", 0x00FF00}, {"kWh", viewer::kWhite}, {"°C", kSel}, {"kWh(R)", kSel}};
    for (const auto& r : rows) {
        viewer::ProbeRow p;
        p.unit = r.unit;
        p.colour = r.colour;
        st.probes.append(p);
    }
    st.probes.setCount(int(st.probes.size()));
    // Of the five rows, only the selected ones with energy units count: "kWh", "KVAR" and
    // "kWh(R)". The white "kWh" row and the "°C" row do not.
    EXPECT_EQ(countEnergy(st, true), 3);
    EXPECT_EQ(countEnergy(st, false), 0);
}

}  // namespace
}  // namespace tarsel::chart
