// Probe selection and colours: the candidate colours, the selection string
// written and read back (names matched exactly, record by record), the
// digital lanes, the click with its file test, the palette, recolour-all,
// the laboratory colours and the visibility flag.
#include "support/recordingview.h"
#include "support/proberowedit.h"
#include "viewer/configperiods.h"
#include "viewer/probeselector.h"
#include "viewer/period.h"
#include "viewer/proberows.h"
#include "chart/selection.h"
#include "shell/context.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "support/demoplant.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"
#include "viewer/profiles.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarsel::chart {
namespace {

using viewer::GraphState;
using viewer::kWhite;

class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        env.dataPath = app.path();
        env.appPath = app.path() + "/app";
        env.plantId = "P1";
        recorder = std::make_shared<test::LineRecorder>();
        setMessagePresenter(recorder);
    }
    void TearDown() override { setMessagePresenter(nullptr); }
    int add(const QString& name, const QString& tag, const QString& unit = "C", bool withFile = true) {
        viewer::ProbeRow r;
        r.caption = name;
        r.tag = tag;
        r.unit = unit;
        st.probes.append(r);
        st.probes.setCount(int(st.probes.size()));
        QString file = tag;
        file.remove("(*)");
        if (withFile) app.writeFile("data/P1/" + file + ".mdb", "x");
        return st.probes.count() - 1;
    }
    test::TempAppDir app;
    SelectionEnv env;
    GraphState st;
    std::shared_ptr<test::LineRecorder> recorder;
};

TEST_F(Selection, FirstFreeCandidateColour) {
    const int a = add("A", "probe0"), b = add("B", "probe1"), c = add("C", "probe2");
    EXPECT_TRUE(lblColor_Click(st, a, env, false).changed);
    lblColor_Click(st, b, env, false);
    EXPECT_EQ(st.probes[a].colour, 0x0000FFu);
    EXPECT_EQ(st.probes[b].colour, 0xC00001u);
    // The freed red goes to the next probe selected.
    lblColor_Click(st, a, env, false);
    EXPECT_EQ(st.probes[a].colour, kWhite);
    lblColor_Click(st, c, env, false);
    EXPECT_EQ(st.probes[c].colour, 0x0000FFu);
    EXPECT_TRUE(st.period.refreshPending());
    EXPECT_TRUE(st.period.continuityPending());
}

TEST_F(Selection, AllFortyEightInUseGivesThePlusOneColours) {
    for (int i = 0; i < 48; ++i) {
        add(QString("P%1").arg(i), QString("probe%1").arg(i), "C", false);
        st.probes.setColour(i, kPalette[i]);
    }
    add("New", "probe99", "C", false);
    // 46 distinct colours are in use; the next one is swatch 0 plus 1.
    EXPECT_EQ(CalculaColor(st, "New", env), 0x000100u);
    for (int i = 0; i < 48; ++i) {
        add(QString("Q%1").arg(i), QString("probe%1").arg(100 + i), "C", false);
        st.probes.setColour(int(st.probes.size()) - 1, kPalette[i] + 1);
    }
    EXPECT_EQ(CalculaColor(st, "New", env), 0x000070u);
}

TEST_F(Selection, MissingFileSelectsNothing) {
    const int a = add("A", "probe0", "C", false);
    const ColorClick r = lblColor_Click(st, a, env, false);
    EXPECT_TRUE(r.missingFile);
    EXPECT_EQ(st.probes[a].colour, kWhite);
    ASSERT_EQ(recorder->boxes.size(), 1);
    EXPECT_TRUE(recorder->boxes[0].startsWith("65|Tarsel 1000|"));
    EXPECT_TRUE(st.period.refreshPending());

    // A derived probe tests its pressure probe's file; a tag that would
    // leave the plant folder is never found.
    const int d = add("T(*)", "(*)probe3");
    lblColor_Click(st, d, env, false);
    EXPECT_NE(st.probes[d].colour, kWhite);
    app.writeFile("data/x.mdb", "x");
    const int e = add("Bad", "../x", "C", false);
    EXPECT_TRUE(lblColor_Click(st, e, env, false).missingFile);
}

TEST_F(Selection, PaletteOpenChangesOnlyTheStaleMarks) {
    const int a = add("A", "probe0");
    st.period.setPf(5, st.period.pfTo());
    EXPECT_FALSE(lblColor_Click(st, a, env, true).changed);
    EXPECT_EQ(st.probes[a].colour, kWhite);
    EXPECT_FALSE(st.period.pfLimited());
    EXPECT_TRUE(st.period.refreshPending());
}

TEST_F(Selection, SelectionStringRoundTrip) {
    const int cold = add("Cold", "probe0"), door = add("Door", "digit0", "D");
    st.probes.setColour(cold, 255);
    st.probes.setColour(door, 12582913);
    st.probes.setLaneTag(door, "0");
    SaveSelectionToMemory(st);
    EXPECT_EQ(st.probes.selectionString(), "Cold#@255#@#@Door#@12582913#@0#@");

    struct Case {
        const char* name;
        QString selection;
        std::vector<QString> captions;
        std::vector<quint32> colours;
    };
    const Case cases[] = {
        {"gone and absent", "Old#@255#@#@Cold#@65280#@#@", {"Cold", "New"}, {65280, kWhite}},
        {"ampersand", "A&B#@255#@#@", {"A&B"}, {255}},
        {"same name twice", "X#@255#@#@X#@65280#@#@", {"X", "X"}, {255, 255}},
        // A probe named "0" is not found in another probe's lane field.
        {"name 0", "Door#@12582913#@0#@0#@65280#@#@", {"0", "Door"}, {65280, 12582913}},
        // A name that ends another's keeps its own record.
        {"tail of a name", "BigTank#@255#@#@Tank#@65280#@#@", {"Tank", "BigTank"}, {65280, 255}},
        {"unfinished record", "Cold#@255", {"Cold"}, {kWhite}},
        {"empty caption", "#@255#@#@", {""}, {kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphState s;
        for (const QString& cap : c.captions) {
            viewer::ProbeRow r;
            r.caption = cap;
            r.colour = 0x123456;
            s.probes.append(r);
        }
        s.probes.setCount(int(s.probes.size()));
        s.probes.setSelectionString(c.selection);
        GetSelectionFromMemory(s);
        for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(s.probes[i].colour, c.colours[i]) << i;
    }
}

TEST_F(Selection, LanesFollowListOrder) {
    const int d0 = add("D0", "digit0", "D"), a = add("A", "probe0"), d1 = add("D1", "digit1", "D"),
              d2 = add("D2", "digit2", "D");
    lblColor_Click(st, d0, env, false);
    lblColor_Click(st, d2, env, false);
    EXPECT_EQ(st.probes[d2].laneTag, "1");
    lblColor_Click(st, a, env, false);
    lblColor_Click(st, d1, env, false);  // between the two: all renumbered
    EXPECT_EQ(st.probes[d0].laneTag, "0");
    EXPECT_EQ(st.probes[d1].laneTag, "1");
    EXPECT_EQ(st.probes[d2].laneTag, "2");
    EXPECT_EQ(st.probes[a].laneTag, "");
    // Minaro rows are digital by a tag beginning with "D".
    GraphState m;
    test::resizeRows(m.probes, 2);
    test::changeRow(m.probes, 0, [&](viewer::ProbeRow& r) { r.tag = "A"; });
    test::changeRow(m.probes, 1, [&](viewer::ProbeRow& r) { r.tag = "D"; });
    m.probes.setColour(0, 255);
    m.probes.setColour(1, 255);
    CalculaPosicionesDigitales(m, viewer::DataSource::Minaro);
    EXPECT_EQ(m.probes[1].laneTag, "0");
    EXPECT_EQ(m.probes[0].laneTag, "");
}

TEST_F(Selection, LegendSwatchAndEnergyButtons) {
    const int a = add("A", "probe0"), e = add("E", "probe1", "kWh");
    EXPECT_FALSE(lblColorLeyenda_Click(st, "", env, false).changed);  // design Tag: nothing
    EXPECT_FALSE(lblColorLeyenda_Click(st, "x", env, false).changed);
    EXPECT_FALSE(lblColorLeyenda_Click(st, "0", env, false).energyButtons);
    EXPECT_NE(st.probes[a].colour, kWhite);
    EXPECT_TRUE(lblColor_Click(st, e, env, false).energyButtons);
}

TEST_F(Selection, PaletteAndRecolourAll) {
    const int a = add("A", "probe0"), b = add("B", "probe1"), c = add("C", "probe2");
    paleta_Click(st, b, 19, env);  // white probe selected without the file test
    EXPECT_EQ(st.probes[b].colour, 0x008000u);
    EXPECT_EQ(st.probes.selectionString(), "B#@32768#@#@");
    st.probes.setColour(a, 0x0000FF);
    recolourAll(st, env);
    // Each row gets the first colour no row holds at that moment.
    EXPECT_EQ(st.probes[a].colour, 0xC00001u);
    EXPECT_EQ(st.probes[b].colour, 0x0000FFu);
    EXPECT_EQ(st.probes[c].colour, 0x00FFFFu);
    EXPECT_EQ(st.probes.selectionString(), "B#@32768#@#@");  // not rewritten

    const PalettePlace p = palettePlace(10, 100, 50, 5, 1360, 9000);
    EXPECT_DOUBLE_EQ(p.left, 10 * 57.6 + 500);
    EXPECT_DOUBLE_EQ(p.top, 9000 - 1360);  // moved up to the window's bottom edge
}

TEST_F(Selection, LaboratoryColoursByNamePrefix) {
    env.type = "LAB";
    const int a = add("Temp 1", "probe0"), b = add("Temp 2", "probe1"), c = add("Hum", "probe2");
    ASSERT_TRUE(ini::write(app.path() + "/data/colors.ini", "COLORS", "Tem", "255"));
    lblColor_Click(st, a, env, false);
    lblColor_Click(st, b, env, false);
    EXPECT_EQ(st.probes[a].colour, 255u);
    EXPECT_EQ(st.probes[b].colour, 255u);  // even though red is in use
    paleta_Click(st, c, 3, env);
    EXPECT_EQ(ini::read(app.path() + "/data/colors.ini", "COLORS", "Hum"), QString::number(0x00FF00));
}

TEST_F(Selection, VisibilityFlagInTheProfileFile) {
    app.writeFile("data/P1/probe0.mdb", "");
    ASSERT_TRUE(writeVisibilityFlag(env, "Cold", true)) << profileFile(env).toStdString();
    ASSERT_TRUE(writeVisibilityFlag(env, "Cold", false));
    EXPECT_EQ(ini::read(app.path() + "/data/P1/profile.ini", "VISIBILITY_PROBES", "Cold"), "0");
    env.appPath = env.dataPath;
    EXPECT_EQ(profileFile(env), app.path() + "/profiles/P1.ini");
    env.plantId = "..";
    EXPECT_FALSE(writeVisibilityFlag(env, "Cold", true));
}

// The graph window's controller reaches the selection: the swatch click
// (with no window: the palette closed), the lanes, the energy count.
TEST_F(Selection, TheControllerReachesTheSelection) {
    test::ControllerUnderTest c;
    const QString savedPath = ctx().gDataPath, savedPlant = ctx().gPlantId;
    ctx().gDataPath = app.path();
    ctx().gPlantId = "P1";
    st.plantData.plantId = "P1";  // as the load sets it
    const int d = add("Door", "digit0", "D"), e = add("E", "probe1", "kWh");
    c.state = st;
    c.controller.swatchClick(d);
    EXPECT_EQ(c.state.probes[d].colour, 0x0000FFu);
    EXPECT_EQ(c.state.probes[d].laneTag, "0");
    c.controller.swatchClick(e);
    EXPECT_EQ(c.controller.countEnergy(), ctx().gEnergyEnabled ? 1 : 0);
    EXPECT_TRUE(c.state.probes.tableStale());
    c.state.probes.setLaneTag(d, "7");
    CalculaPosicionesDigitales(c.state, c.state.plantData.dataSource);
    EXPECT_EQ(c.state.probes[d].laneTag, "0");
    ctx().gDataPath = savedPath;
    ctx().gPlantId = savedPlant;
}

// The demo plant's view profile "Demo": choosing it rebuilds the probe list
// (a quick selection in the recorder's mode), and the rebuilt list takes
// the selection back from the profile's selection string.
TEST(SelectionRestore, AProfileChoiceSelectsTheProbesAfterTheListRebuild) {
    test::DemoPlant plant;
    ASSERT_TRUE(plant.ok()) << plant.output().toStdString();
    test::ensureApp();
    setMessagePresenter(std::make_shared<test::LineRecorder>());
    test::ControllerUnderTest v;
    const AppContext savedContext = ctx();
    ctx().gDataPath = plant.dataRoot();
    ctx().gPlantId = plant.plant();
    ctx().gMode = "TS1000";
    v.state = GraphState();
    v.state.plantData.plantId = plant.plant();  // as the load sets it
    v.state.plantData.hasConfig = true;
    viewer::CalcularSondas(v.state, viewer::ProbeSources::fromState(v.state));

    ASSERT_EQ(v.state.probes.count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(v.state.probes[i].selected()) << i;
    const QString file = viewer::profileFile(plant.app().path(), plant.dataRoot(), viewer::DataSource::Ts1000, plant.plant());
    ASSERT_TRUE(v.controller.applyProfile(file, test::kDemoProfile));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(v.state.probes[i].selected()) << i;
    EXPECT_EQ(v.state.probes[8].laneTag, "0");  // the door, lane 0
    // The list rebuilt without the restore (the probe model alone) leaves
    // the rows unselected.
    viewer::chooseProfile(v.state, file, test::kDemoProfile);
    viewer::cmbQuickSel_Click(v.state, v.state.period.quickSel());
    const viewer::ProbeSources src = viewer::ProbeSources::fromState(v.state);
    ASSERT_TRUE(viewer::CalcNetworks(v.state, src, v.state.configPeriods.chosen()));
    ASSERT_TRUE(viewer::GUIProbes(v.state, src));
    for (int i = 1; i < 10; ++i) EXPECT_FALSE(v.state.probes[i].selected()) << i;

    ctx() = savedContext;
    setMessagePresenter(nullptr);
}

}  // namespace
}  // namespace tarsel::chart
