// The axes model: its setters are its only writers, each change is told
// once, a write of the value already held tells nothing, and a copy (a
// print, an export) never tells the listener of the screen's state.
#include "viewer/graphstate.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarsel::viewer {
namespace {

TEST(AxesModel, EachSetterTellsOnceAndAWriteOfTheSameValueTellsNothing) {
    const struct {
        const char* name;
        std::function<void(GraphState&)> write;
    } setters[] = {
        {"axis count", [](GraphState& s) { s.setNumAxes(3); }},
        {"one unit", [](GraphState& s) { s.setAxisUnit(1, "%"); }},
        {"units", [](GraphState& s) { s.setAxisUnits(2, {"C", "bar", "", "", "", ""}); }},
        {"axis", [](GraphState& s) { s.setAxis(2, 0, 10, 2, {"0", "10", "2"}); }},
        {"value only", [](GraphState& s) { s.setAxis(1, s.axisMin(1), 70, s.axisInc(1), s.axisTexts(1)); }},
        {"typed texts", [](GraphState& s) { s.setAxisTexts(0, {"1,5", "010", "1"}); }},
        {"all axes", [](GraphState& s) { s.resetAxes(-20, 20, 4, {"-20", "20", "4"}); }},
    };
    for (const auto& w : setters) {
        GraphState s;
        int told = 0;
        s.setAxesListener([&told] { ++told; });
        w.write(s);
        EXPECT_EQ(told, 1) << w.name;
        w.write(s);
        EXPECT_EQ(told, 1) << w.name << ": the same value again";
    }
}

TEST(AxesModel, ValuesAndTextsAreWrittenTogetherAndTheTypedTextsAlone) {
    GraphState s;
    s.setAxis(1, -5, 25, 5, {"-5", "25", "5"});
    EXPECT_FLOAT_EQ(s.axisMin(1), -5);
    EXPECT_FLOAT_EQ(s.axisMax(1), 25);
    EXPECT_FLOAT_EQ(s.axisInc(1), 5);
    EXPECT_EQ(s.axisTexts(1), (AxisTexts{"-5", "25", "5"}));
    // A typed text is not yet the drawn axis.
    s.setAxisTexts(1, {"-5", "30", "5"});
    EXPECT_FLOAT_EQ(s.axisMax(1), 25);
    EXPECT_EQ(s.axisTexts(1).max, "30");
    // The axes kept at zoom come back as they were drawn.
    s.saveAxes();
    s.setAxis(1, 0, 1, 1, {"0", "1", "1"});
    EXPECT_FLOAT_EQ(s.savedAxis(1).max, 25);
}

TEST(AxesModel, ACopyTellsNobodyAndAnAssignmentTellsTheTarget) {
    GraphState screen;
    int told = 0;
    screen.setAxesListener([&told] { ++told; });
    GraphState copy = screen;
    copy.setAxisUnits(2, {"C", "%", "", "", "", ""});
    copy.setAxis(0, 0, 10, 1, {"0", "10", "1"});
    EXPECT_EQ(told, 0);
    EXPECT_EQ(screen.numAxes(), 1);
    screen = copy;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(screen.numAxes(), 2);
    EXPECT_FLOAT_EQ(screen.axisMax(0), 10);
    screen.setAxisUnit(1, "bar");
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace tarsel::viewer
