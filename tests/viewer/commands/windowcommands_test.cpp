// Zoom and delete mode: when they run, and what they give back.
#include "viewer/windowcommands.h"
#include "viewer/settingsinput.h"

#include "shell/context.h"
#include "support/timezone.h"

#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

// Builds the state both zoom tests start from. The shared context's decimal separator is set to a
// comma first, so axis texts like "30,5" parse as 30.5. The period runs from 01:00 to 04:00, with
// each end given as a {text, tag} pair.
GraphState view() {
    ctx().gSepDec = ",";
    GraphState st;
    st.period.setFrom({"29/Mar/26 01:00", "2026/03/29 01:00"});
    st.period.setTo({"29/Mar/26 04:00", "2026/03/29 04:00"});
    for (int i = 0; i < kMaxAxes; ++i) {
        // Axis i gets min -10-i, max 30+i plus ",5", and inc 5. For axis 3 that is -13, "33,5" and
        // 5. The comma in the max text lets the end of the zoom test check that the text comes
        // back unchanged.
        st.setAxisTexts(i, {QString::number(-10 - i), QString::number(30 + i) + ",5", "5"});
    }
    return st;
}

TEST(WindowCommands, ZoomAndDeleteRefuseEachOtherAndTheTable) {
    GraphState st = view();
    // Zoom is allowed only while the flag is false; with true it is refused.
    EXPECT_TRUE(zoomAllowed(st, false));
    EXPECT_FALSE(zoomAllowed(st, true));
    // Delete mode alone blocks zoom. It is cleared again so the next checks see only zoom mode.
    st.deleteMode = true;
    EXPECT_FALSE(zoomAllowed(st, false));
    st.deleteMode = false;
    st.zoomMode = true;
    // Zoom mode blocks delete even when the flag would allow it.
    EXPECT_FALSE(deleteAllowed(st, true));
    st.zoomMode = false;
    // With neither mode on, delete follows the flag the other way round from zoom: false refuses
    // and true allows.
    EXPECT_FALSE(deleteAllowed(st, false));
    EXPECT_TRUE(deleteAllowed(st, true));
}

TEST(WindowCommands, ZoomOffGivesBackThePeriodAndTheFourAxesInCanonicalTags) {
    // The body runs once per time zone, so restoring the tags must not depend on local time.
    test::inEachTimeZone([] {
        GraphState st = view();
        // The first Zoom turns zoom on and leaves the axes alone: axis 3 still reads 30+3+0.5 =
        // 33.5.
        ASSERT_TRUE(Zoom(st));
        EXPECT_FLOAT_EQ(st.axisMax(3), 33.5f);
        // Zooms and axis fits in between.
        st.period.setFrom({st.period.from().text, "2026/03/29 02:10:00"});
        st.period.setTo({st.period.to().text, "2026/03/29 03:00:00"});
        st.period.setZoomRange("2026/03/29 02:10:00", st.period.zoomToText());
        // Mimics an axis fit: every axis becomes 0..1 and its max text "1".
        for (int i = 0; i < kMaxAxes; ++i) {
            st.setAxis(i, 0, 1, st.axisInc(i), st.axisTexts(i));
            st.setAxisTexts(i, {st.axisTexts(i).min, "1", st.axisTexts(i).inc});
        }
        // The second Zoom returns false (zoom off). It must undo both the drag and the fit.
        ASSERT_FALSE(Zoom(st));
        // The restored tags are the originals, without the seconds the drag added.
        EXPECT_EQ(st.period.from().tag, "2026/03/29 01:00");
        EXPECT_EQ(st.period.to().tag, "2026/03/29 04:00");
        EXPECT_TRUE(st.period.zoomFromText().isEmpty());
        for (int i = 0; i < kMaxAxes; ++i) {
            // For axis i this gives -10-i, 30.5+i and 5, and the max text keeps its comma.
            EXPECT_FLOAT_EQ(st.axisMin(i), float(-10 - i));
            EXPECT_FLOAT_EQ(st.axisMax(i), 30.5f + i);
            EXPECT_FLOAT_EQ(st.axisInc(i), 5.f);
            EXPECT_EQ(st.axisTexts(i).max, QString::number(30 + i) + ",5");
        }
    });
}

TEST(WindowCommands, DeleteModeOnAndOffLeavesTheBoxesAndEndsWithCanonicalTags) {
    GraphState st = view();
    // AskDeleteData toggles delete mode: true means it turned on, false means it turned off.
    ASSERT_TRUE(AskDeleteData(st));
    ASSERT_FALSE(AskDeleteData(st));
    // On and off with no drag leaves the period and the axis boxes as they were.
    EXPECT_EQ(st.period.from().tag, "2026/03/29 01:00");
    EXPECT_EQ(st.axisTexts(0).max, "30,5");
    ASSERT_TRUE(AskDeleteData(st));
    st.period.setFrom({st.period.from().text, "2026/03/29 02:00:00"});  // the dragged span
    st.period.setZoomRange("2026/03/29 02:00:00", st.period.zoomToText());
    // endDeleteMode must clear the flag and the zoom range and put back the original tags, undoing
    // the dragged span.
    endDeleteMode(st);
    EXPECT_FALSE(st.deleteMode);
    EXPECT_TRUE(st.period.zoomFromText().isEmpty());
    EXPECT_EQ(st.period.from().tag, "2026/03/29 01:00");
    EXPECT_EQ(st.period.to().tag, "2026/03/29 04:00");
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

// The size toggle of a /GX window alternates full size (with the header)
// and the /GX geometry (without); Shift switches only the header.
TEST(WindowCommands, SizeToggleOfAGxWindow) {
    // A local AppContext, so the toggles don't touch the shared ctx(). Work area 12000x9000; the
    // /GX geometry has left 150, width 6000 and height 3000, with top left at its default.
    AppContext c;
    c.gWorkAreaWidth = 12000;
    c.gWorkAreaHeight = 9000;
    c.gGXLeft = 150;
    c.gGXWidth = 6000;
    c.gGXHeight = 3000;
    WindowFlags w;
    w.graphSize = "MIN";
    c.gNoHeader = true;
    // Back goes to the menu without the flag and toggles the size with it, as long as a /GX width
    // is set.
    EXPECT_EQ(backAction(c, false), BackAction::ToMenu);
    EXPECT_EQ(backAction(c, true), BackAction::ToggleSize);
    // Mode 0 from "MIN" resizes to "MAX" and shows the header by clearing gNoHeader.
    EXPECT_EQ(toggleSize(w, c, 0), SizeToggle::Resized);
    EXPECT_EQ(w.graphSize, "MAX");
    EXPECT_FALSE(c.gNoHeader);
    EXPECT_EQ(toggledGeometry(w, c), QRect(0, 0, 12000, 9000));
    // Mode 1 flips only gNoHeader; mode 2 changes nothing.
    EXPECT_EQ(toggleSize(w, c, 1), SizeToggle::HeaderSwitched);
    EXPECT_TRUE(c.gNoHeader);
    EXPECT_EQ(toggleSize(w, c, 2), SizeToggle::None);
    // Back to "MIN", the header stays hidden and the geometry comes from the /GX values, giving
    // QRect(150, 0, 6000, 3000).
    EXPECT_EQ(toggleSize(w, c, 0), SizeToggle::Resized);
    EXPECT_EQ(w.graphSize, "MIN");
    EXPECT_TRUE(c.gNoHeader);
    EXPECT_EQ(toggledGeometry(w, c), QRect(150, 0, 6000, 3000));
    // With no /GX width, Back ends the program and mode 0 neither resizes nor changes graphSize.
    c.gGXWidth = 0;
    EXPECT_EQ(backAction(c, true), BackAction::EndProgram);
    EXPECT_EQ(toggleSize(w, c, 0), SizeToggle::None);
    EXPECT_EQ(w.graphSize, "MIN");
}

TEST(SettingsInput, KeysGridsAndTheAxisOrigin) {
    // The comma separator decides which key counts as the decimal mark in the axis boxes.
    ctx().gSepDec = ",";
    struct Key { const char* box; QChar key; bool ok; };
    // Each row is {box text, key pressed, accepted}. A minus is accepted only in an empty box. A
    // second comma is refused. Backspace is always accepted here.
    const Key keys[] = {{"", '-', true},   {"", 'a', false},  {"4", '5', true},  {"4", ',', true},
                        {"4,", ',', false}, {"-", '3', true}, {"4", '\b', true}, {"4", '-', false}};
    for (const Key& k : keys) EXPECT_EQ(axisKeyAccepted(k.box, k.key), k.ok) << k.box << " " << k.key.toLatin1();
    // offsetKey turns the comma into a dot and passes other keys through.
    EXPECT_EQ(offsetKey(','), QChar('.'));
    EXPECT_EQ(offsetKey('7'), QChar('7'));
    // Only an exact "X" counts as on: "X" becomes "" and anything else, lower-case "x" included,
    // becomes "X".
    EXPECT_EQ(toggledGrid("X"), "");
    EXPECT_EQ(toggledGrid(""), "X");
    EXPECT_EQ(toggledGrid("x"), "X");
    struct Origin { const char* answer; std::optional<int> origin; };
    // A blank answer gives 999, the value a fresh load also puts in xAxisOrigin. Numbers are
    // trimmed, and halves round to even: "2,5" gives 2 and "3,5" gives 4. 32767 is the largest
    // accepted value. Text, exponents and anything out of range give nullopt.
    const Origin origins[] = {{"", 999},          {"  ", 999},      {"12", 12},          {" -3 ", -3},
                              {"2,5", 2},         {"3,5", 4},       {"32767", 32767},    {"32768", std::nullopt},
                              {"abc", std::nullopt}, {"1e9", std::nullopt}};
    for (const Origin& o : origins) EXPECT_EQ(axisOriginAnswer(o.answer, ","), o.origin) << o.answer;
}

}  // namespace
}  // namespace tarsel::viewer
