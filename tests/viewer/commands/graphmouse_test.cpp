// The mouse handlers' rules without a screen: the size and header toggle,
// the selection's press and release in zoom and delete mode, the names of
// a colour and the laboratory tooltip.
#include "viewer/graphmouse.h"
#include "support/proberowedit.h"

#include "platform/db.h"

#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

// A plot from x 1000 to 11000 twips over 10000 minutes from 2026-03-28 12:00.
GraphState frame() {
    GraphState st;
    st.plot.plotLeft = 1000;
    st.plot.plotRight = 11000;
    st.plot.plotBottom = 6000;
    for (int i = 0; i < kAxisSlots; ++i) st.plot.axisRect[i] = {1000, 1000, 1000, 6000};
    { auto drawn = st.period.drawn(); drawn.start = at("2026-03-28 12:00:00"); st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.end = st.period.startDate().addSecs(10000 * 60); st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.spanMinutes = 10000; st.period.setDrawn(drawn); }
    st.period.setFrom({st.period.from().text, "2026/03/28 12:00"});
    st.period.setTo({st.period.to().text, "2026/04/04 10:40"});
    return st;
}

TEST(GraphMouse, WhichPressesAreTheSizeToggleOfAnEmbeddedWindow) {
    const struct {
        int gxWidth, button, shift;
        bool toggle;
    } cases[] = {
        {9000, kButtonRight, 0, true},
        {9000, kButtonRight, kShiftMask, true},
        {9000, kButtonRight, kAltMask, true},  // ends the press, toggles nothing
        {9000, kButtonRight, kShiftMask + kCtrlMask, true},
        {9000, kButtonRight, kCtrlMask, false},  // a measuring press
        {9000, kButtonLeft, 0, false},
        {0, kButtonRight, 0, false},  // not embedded: an ordinary press
        {0, kButtonRight, kShiftMask, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.gxWidth << " " << k.button << " " << k.shift);
        AppContext c;
        c.gGXWidth = k.gxWidth;
        GraphState st = frame();
        st.zoomMode = true;
        const PressOutcome out = areaMouseDown(st, c, k.button, k.shift, 3000, 3000);
        EXPECT_EQ(out.sizeToggle, k.toggle);
        EXPECT_EQ(out.selecting, !k.toggle);
        EXPECT_EQ(st.window.selFrom.isValid(), !k.toggle);
    }
}

// Press at `from`, release at `to` (twips) in one mode.
struct Drag {
    ReleaseOutcome out;
    GraphState st;
    AppContext c;
};
Drag drag(bool deleting, double from, double to, int shift = 0) {
    Drag d{{}, frame(), {}};
    (deleting ? d.st.deleteMode : d.st.zoomMode) = true;
    const PressOutcome p = areaMouseDown(d.st, d.c, kButtonLeft, shift, from, 3000);
    EXPECT_TRUE(p.selecting);
    d.out = areaMouseUp(d.st, shift, to);
    return d;
}

TEST(GraphMouse, SelectionsByTheDrawnPeriod) {
    const struct {
        bool deleting;
        double from, to;
        ReleaseAction action;
        const char *zoomFrom, *zoomTo;  // "" = untouched
    } cases[] = {
        {false, 3000, 3200, ReleaseAction::None, "", ""},  // 200 twips: nothing
        {false, 3000, 3201, ReleaseAction::Zoom, "2026/03/29 21:20:00", "2026/03/30 00:41:00"},
        {false, 3201, 3000, ReleaseAction::Zoom, "2026/03/29 21:20:00", "2026/03/30 00:41:00"},  // right to left
        // A zoom press left of the plot: the start time before the period, the
        // length measured from the plot's left edge.
        {false, 500, 1150, ReleaseAction::None, "", ""},
        {false, 500, 1201, ReleaseAction::Zoom, "2026/03/28 03:40:00", "2026/03/28 15:21:00"},
        // A zoom release right of the plot ends after the shown period.
        {false, 10000, 12000, ReleaseAction::Zoom, "2026/04/03 18:00:00", "2026/04/05 03:20:00"},
        {true, 3000, 3200, ReleaseAction::EndDelete, "", ""},
        {true, 3000, 3201, ReleaseAction::Delete, "2026/03/29 21:20:00", "2026/03/30 00:41:00"},
        {true, 3201, 3000, ReleaseAction::Delete, "2026/03/29 21:20:00", "2026/03/30 00:41:00"},
        // A delete drag is held inside the plot at both ends.
        {true, 500, 2000, ReleaseAction::Delete, "2026/03/28 12:00:00", "2026/03/29 04:40:00"},
        {true, 12000, 10000, ReleaseAction::Delete, "2026/04/03 18:00:00", "2026/04/04 10:40:00"},
        {true, 200, 1100, ReleaseAction::EndDelete, "", ""},  // 100 twips inside the plot
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.deleting << " " << k.from << " " << k.to);
        Drag d = drag(k.deleting, k.from, k.to);
        EXPECT_EQ(d.out.action, k.action);
        EXPECT_EQ(d.st.period.zoomFromText(), k.zoomFrom);
        EXPECT_EQ(d.st.period.zoomToText(), k.zoomTo);
        if (*k.zoomFrom) {
            EXPECT_EQ(d.st.period.from().tag, k.zoomFrom);
            EXPECT_EQ(d.st.period.to().tag, k.zoomTo);
            EXPECT_EQ(zoomText(d.out.span.from), k.zoomFrom);
        } else {
            EXPECT_EQ(d.st.period.from().tag, "2026/03/28 12:00");
        }
    }
}

TEST(GraphMouse, ACtrlDragMeasuresButZoomsNotWhileItDeletes) {
    Drag zoom = drag(false, 3000, 5000, kCtrlMask);
    EXPECT_EQ(zoom.out.action, ReleaseAction::None);
    EXPECT_EQ(zoom.st.period.zoomFromText(), "");
    Drag del = drag(true, 3000, 5000, kCtrlMask);
    EXPECT_EQ(del.out.action, ReleaseAction::Delete);
    // No mode: neither a selection nor a band.
    GraphState st = frame();
    AppContext c;
    EXPECT_FALSE(areaMouseDown(st, c, kButtonLeft, 0, 3000, 3000).selecting);
    EXPECT_EQ(areaMouseUp(st, 0, 6000).action, ReleaseAction::None);
    EXPECT_FALSE(moveSelectionRect(st, 0, 6000));
    st.zoomMode = true;
    st.mouse.dragStartX = 3000;
    EXPECT_FALSE(moveSelectionRect(st, kCtrlMask, 6000));
    EXPECT_EQ(*moveSelectionRect(st, 0, 12000), QRectF(3000, 1000, 9000, 5000));
    st.zoomMode = false;
    st.deleteMode = true;
    EXPECT_EQ(*moveSelectionRect(st, 0, 12000), QRectF(3000, 1000, 8000, 5000));
}

TEST(GraphMouse, NamesOfAColourAndTheLaboratoryTooltip) {
    GraphState st;
    auto row = [](const char* name, quint32 colour) {
        ProbeRow r;
        r.caption = name;
        r.colour = colour;
        return r;
    };
    st.probes.setRows(viewer::ProbeList::Rows{row("One", 0xFF), row("Two", 0xFF00), row("Three", 0xFF), row("Four", kWhite)});
    st.probes.setCount(4);
    EXPECT_EQ(DameLeyenda(st, 0xFF), "One / Three");
    EXPECT_EQ(DameLeyenda(st, 0xFF00), "Two");
    EXPECT_EQ(DameLeyenda(st, 0xABCDEF), "");
    EXPECT_EQ(DameLeyenda(st, kWhite), "");  // an unselected row draws nothing

    const auto names = [&](quint32 c) { return DameLeyenda(st, c); };
    // A red point right of the pointer: named, shown 200 right and 300 below.
    const auto red = [](double x, double) { return x >= 5001 ? 0xFFu : kWhite; };
    LabTip tip = labTooltip({}, 5000, 4000, red, names);
    EXPECT_EQ(tip.text, "One / Three");
    EXPECT_TRUE(tip.visible);
    EXPECT_EQ(tip.left, 5200);
    EXPECT_EQ(tip.top, 4300);
    // All white: blanked and hidden.
    tip = labTooltip(tip, 5000, 4000, [](double, double) { return kWhite; }, names);
    EXPECT_EQ(tip.text, "");
    EXPECT_FALSE(tip.visible);
    // A colour no probe has (the frame's black): blank text, visibility kept.
    tip = labTooltip({"x", true, 1, 1}, 5000, 4000, [](double, double) { return 0u; }, names);
    EXPECT_EQ(tip.text, "");
    EXPECT_TRUE(tip.visible);
}

}  // namespace
}  // namespace tarsel::viewer
