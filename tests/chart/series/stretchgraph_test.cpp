// The graph of a plant whose recording was broken twice, with the door
// selected beside the air probe: the drawn PF range comes from the keyed
// (analog) rows only, so the continuity check after the reload finds the two
// breaks of the day shown; each range button then draws the door's states
// of its stretch in the door's lane.
#include "chart/seriessource.h"
#include "chart/surface_recording.h"
#include "seriesfixture.h"
#include "shell/context.h"
#include "support/sampleplant.h"
#include "support/stretchplant.h"
#include "support/recordingview.h"
#include "viewer/period.h"

#include <gtest/gtest.h>

namespace {

using namespace tarsel;

class StretchGraph : public ::testing::Test {
protected:
    test::SamplePlant plant;
    test::ControllerUnderTest v;
    test::RecordingView view{v.state};
    chart::SeriesReport last;

    void SetUp() override {
        ASSERT_TRUE(test::makeStretchPlant(plant.app().path(), plant.dataRoot(), plant.plant()));
        ctx() = AppContext{};
        ctx().gDataPath = plant.dataRoot();
        ctx().gPlantId = plant.plant();
        ctx().gPeriods = true;
        test::SeriesFixture f;  // its frame and axes
        v.state = f.st;
        v.state.plantData.plantId = plant.plant();
        v.state.period.setFrom({v.state.period.from().text, test::kStretchFrom});
        v.state.period.setTo({v.state.period.to().text, test::kStretchTo});
        v.state.period.setContinuityPending(true);
        add("AIR", "C", 0xFF, "probe0", "");
        add("DOOR", "D", 0xC00001, "digit0", "0");
        // The repaint: frames and series on recording surfaces, the drawn
        // PF range kept as the screen's repaint keeps it.
        view.onCall = [this](const QString& call) {
            if (call != "repaintGraph") return;
            viewer::GraphState& st = v.state;
            test::SeriesFixture f;
            f.st = st;
            f.in = chart::sampleSeriesInput(f.st, plant.settings());
            chart::RecordingSurface plot{15000, 6000}, lanes{15000, 600};
            last = f.paint(plot, lanes);
            st.period.setDrawnPf(last.pf);
        };
        v.controller.attach(&view);
    }
    void TearDown() override {
        v.controller.detach(&view);
        ctx() = AppContext{};
    }

    void add(const QString& name, const QString& unit, quint32 colour, const QString& tag, const QString& lane) {
        viewer::ProbeRow r;
        r.caption = name;
        r.unit = unit;
        r.colour = colour;
        r.tag = tag;
        r.laneTag = lane;
        v.state.probes.append(r);
        v.state.probes.setCount(int(v.state.probes.size()));
    }
    long rows(int probe) const { return last.probes.at(size_t(probe)).rows; }
    long segments(int probe) const { return last.probes.at(size_t(probe)).segments; }
};

TEST_F(StretchGraph, TheDoorLeavesTheDrawnRangeAndTheCheckFindsTheDaysBreaks) {
    ASSERT_TRUE(v.controller.reloadAll());
    EXPECT_EQ(rows(1), 7);
    // Before, the door's PF 0 opened the range at 0: the scan then offered
    // the day before's break (PF 50) and missed the second of the day.
    EXPECT_EQ(last.pf, (viewer::PfRange{102, 305}));
    EXPECT_EQ(v.state.period.rangeBreaks(), (std::array<qint64, 5>{0, test::kStretchBreak1, test::kStretchBreak2, 0, 0}));
    EXPECT_EQ(v.state.period.rangeVisible(), (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(StretchGraph, EveryRangeButtonDrawsTheDoorOfItsStretch) {
    ASSERT_TRUE(v.controller.reloadAll());
    const struct {
        int button;
        long air, door;
        viewer::PfRange drawn;
    } cases[] = {
        {1, 9, 3, {102, 110}},
        {2, 9, 3, {201, 209}},
        {3, 5, 2, {301, 305}},
        {0, 23, 7, {102, 305}},
    };
    for (const auto& c : cases) {
        v.controller.rangeButton(c.button);
        EXPECT_EQ(rows(0), c.air) << "button " << c.button;
        EXPECT_EQ(rows(1), c.door) << "button " << c.button;
        EXPECT_GT(segments(1), 0) << "button " << c.button;
        EXPECT_EQ(last.pf, c.drawn) << "button " << c.button;
        // The stretch stays chosen; the buttons found stay as they are.
        EXPECT_EQ(v.state.period.rangeBreaks()[1], test::kStretchBreak1);
    }
}

}  // namespace
