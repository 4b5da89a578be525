// The view settings panel's axis maths: closing the panel, applying the
// axis texts, the automatic fit and its rounding.
#include "periodfixture.h"
#include "support/msgrecorder.h"
#include "viewer/axissettings.h"

using namespace tarsel;
using namespace tarsel::viewer;

namespace {

TEST(BuscaCercano, RoundsTheMargin) {
    const struct {
        float x, want;
    } cases[] = {{0.05f, 0.1f}, {0.1f, 0.1f}, {0.99f, 0.9f}, {0.7f, 0.6f}, {0.25f, 0.2f},
                 {2.5f, 2.f},   {3.5f, 4.f},  {3.7f, 4.f},   {0.f, 0.1f}, {12.49f, 12.f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(BuscaCercano(c.x), c.want) << c.x;
}

// commaNumber always takes a comma as the decimal sign and reads text that is not a number as 0.
// localeNumber follows the context's gSepDec and gSepMil.
TEST(AxisNumbers, TwoReadings) {
    ctx().gSepDec = ".";
    ctx().gSepMil = ",";
    EXPECT_DOUBLE_EQ(commaNumber("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(localeNumber("1,5"), 15);  // the comma is the thousands sign here
    EXPECT_DOUBLE_EQ(commaNumber("abc"), 0);
    ctx().gSepDec = ",";
    ctx().gSepMil = ".";
    EXPECT_DOUBLE_EQ(localeNumber("1,5"), 1.5);
    // With one decimal and "," as the decimal sign, 2.75 gives "2,8".
    EXPECT_EQ(localeText(2.75, 1), "2,8");
    EXPECT_EQ(localeText(20.1f), "20,1");
    // The context is shared by every test, so the point and an empty thousands sign are put back
    // before the next test runs.
    ctx().gSepDec = ".";
    ctx().gSepMil.clear();
}

class AxisTest : public PeriodTest {
protected:
    void SetUp() override {
        PeriodTest::SetUp();
        ctx().gSepDec = ".";
        ctx().gSepMil = ",";
        // Message boxes go to the recorder so the tests can check their texts. TearDown clears the
        // presenter before the fixture and its recorder are gone.
        setMessagePresenter(boxes);
        v.state.resetForLoad();
    }
    void TearDown() override {
        setMessagePresenter(nullptr);
        PeriodTest::TearDown();
    }
    // This writes only the typed texts of axis k. The drawn values change only when closeSettings
    // or fitAxes applies them.
    void axis(int k, const char* mn, const char* mx, const char* inc) {
        v.state.setAxisTexts(k, {mn, mx, inc});
    }
    std::shared_ptr<test::LineRecorder> boxes = std::make_shared<test::LineRecorder>();
};

// A text that fails a check brings back the defaults -50, 50 and 5. A max that leaves a partial
// step is raised to a whole number of increments: 0 to 10 by 3 becomes 0 to 12. A negative
// increment or more than 32767 steps also shows the overflow box.
TEST_F(AxisTest, ClosingThePanelChecksAndAppliesTheAxes) {
    const struct {
        const char *mn, *mx, *inc;
        const char *wantMin, *wantMaxText, *wantInc;
        float min, max, incValue;
        bool overflow;
    } cases[] = {
        {"abc", "", "2", "-50", "50", "5", -50, 50, 5, false},    // not numbers: 0, then defaults
        {"0", "10", "3", "0", "12", "3", 0, 12, 3, false},        // raised to whole increments
        {"0", "10", "0", "0", "10", "0", 0, 10, 1, false},        // increment 0 passes, counts as 1
        {"5", "5", "1", "-50", "50", "5", -50, 50, 5, false},     // max <= min
        {"0", "2", "5", "-50", "50", "5", -50, 50, 5, false},     // span below the increment
        {"0", "10", "-1", "-50", "50", "5", -50, 50, 5, true},    // negative increment refused
        {"0", "40000", "1", "-50", "50", "5", -50, 50, 5, true},  // more than 32767 steps refused
        {"-1.5", "2.6", "1", "-1.5", "3.5", "1", -1.5f, 3.5f, 1, false},  // -1.5 + 5 x 1
    };
    for (const auto& c : cases) {
        boxes->boxes.clear();
        axis(1, c.mn, c.mx, c.inc);
        // The flag is set so that closing counts as a change; only then does closing reload and
        // clear the flag.
        v.state.view.viewModified = true;
        calls.clear();
        // The three texts are the graph title, the x step in minutes and the order number.
        v.controller.closeSettings({"Title", "", "0"});
        EXPECT_EQ(v.state.axisTexts(1).min, c.wantMin) << c.mn << " " << c.mx;
        EXPECT_EQ(v.state.axisTexts(1).max, c.wantMaxText) << c.mn << " " << c.mx;
        EXPECT_EQ(v.state.axisTexts(1).inc, c.wantInc) << c.mn << " " << c.mx;
        EXPECT_FLOAT_EQ(v.state.axisMin(1), c.min);
        EXPECT_FLOAT_EQ(v.state.axisMax(1), c.max);
        EXPECT_FLOAT_EQ(v.state.axisInc(1), c.incValue);
        EXPECT_EQ(boxes->texts().contains("Error on: CalcMaxMinDifTemp 6-Overflow"), c.overflow) << c.mn << c.mx;
        EXPECT_TRUE(calls.contains("PintaGrafico"));  // closing with changes reloads
        EXPECT_FALSE(v.state.view.viewModified);
        EXPECT_EQ(v.state.view.graphTitle, "Title");
    }
}

// "1,5" passes the check as 1.5. The drawn axis reads it with "," as the thousands sign, so it
// gets 15. The max text keeps the checked value: 1.5 to 10 is raised to 9 steps.
TEST_F(AxisTest, CommaReadByTheChecksLocaleByTheAxis) {
    axis(0, "1,5", "10", "1");
    v.state.view.viewModified = true;
    v.controller.closeSettings({"", "", ""});
    // The check saw 1.5; the user's notation ("." here) reads 15 for the axis.
    EXPECT_FLOAT_EQ(v.state.axisMin(0), 15);
    EXPECT_EQ(v.state.axisTexts(0).max, "10.5");  // 1.5 + 9 x 1
}

TEST_F(AxisTest, XStepAndOrderNumber) {
    const struct {
        const char *xStep, *orderBy;
        int wantStep, wantOrder;
    } cases[] = {
        {"15", "3", 15, 3},  {"2,5", "4,7", 2, 4},  {"", "", 0, 0},      {"abc", "x", 0, 0},
        {"-5", "2", 0, 2},   {"40000", "99999", 0, 2},  // beyond 16 bits: the previous values stay
        {"3.5", "1", 4, 1},
    };
    // All cases run on one fixture in order. A refused value therefore expects whatever the row
    // before left: 40000 and 99999 keep 0 and 2.
    for (const auto& c : cases) {
        // viewModified is never set here, so none of these closes may reload.
        v.controller.closeSettings({"", c.xStep, c.orderBy});
        EXPECT_EQ(v.state.view.xStepMinutes, c.wantStep) << c.xStep;
        EXPECT_EQ(v.state.plantData.orderBy, c.wantOrder) << c.orderBy;
    }
    // Without a change of the settings nothing is reloaded.
    EXPECT_TRUE(calls.isEmpty());
}

// Only axis 2 gets data. Axis 3 gets texts but no data, so it shows that an axis without data is
// left alone. For data from 0 to 37 the fit gives -4 to 44 in steps of 4.
TEST_F(AxisTest, AutoFitToTheData) {
    const struct {
        float dataMin, dataMax;
        const char *minText, *maxText, *incText;
        float min, max, inc;
    } cases[] = {
        {0, 37, "-4", "44.0", "4", -4, 44, 4},
        {0, 2.5f, "-0.2", "2.8", "0.2", -0.2f, 2.8f, 0.2f},
        {20, 20, "19.9", "20.1", "0.1", 19.9f, 20.1f, 0.1f},
    };
    v.state.view.autoScale = true;
    for (const auto& c : cases) {
        v.state.plot.dataMin[2] = c.dataMin;
        v.state.plot.dataMax[2] = c.dataMax;
        axis(3, "-50", "50", "5");
        calls.clear();
        v.controller.fitAxes();
        EXPECT_EQ(v.state.axisTexts(2).min, c.minText) << c.dataMax;
        EXPECT_EQ(v.state.axisTexts(2).max, c.maxText) << c.dataMax;
        EXPECT_EQ(v.state.axisTexts(2).inc, c.incText) << c.dataMax;
        EXPECT_FLOAT_EQ(v.state.axisMin(2), c.min);
        EXPECT_FLOAT_EQ(v.state.axisMax(2), c.max);
        EXPECT_FLOAT_EQ(v.state.axisInc(2), c.inc);
        // An axis without data keeps its texts and values.
        EXPECT_EQ(v.state.axisTexts(3).max, "50");
        EXPECT_FLOAT_EQ(v.state.axisMax(3), 50);
        EXPECT_EQ(calls, QStringList({"PintaGrafico"}));
    }
    // Without autoScale only the repaint.
    v.state.view.autoScale = false;
    // With autoScale off the axis keeps 20.1 from the last case, even though the data now reaches
    // 1000.
    v.state.plot.dataMax[2] = 1000;
    v.controller.fitAxes();
    EXPECT_FLOAT_EQ(v.state.axisMax(2), 20.1f);
}

TEST_F(AxisTest, CheckBoxesOnlyMarkTheChange) {
    // Ticking a box only marks the view as changed. The reload waits for closeSettings.
    settingsChanged(v.state);
    EXPECT_TRUE(v.state.view.viewModified);
    EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
