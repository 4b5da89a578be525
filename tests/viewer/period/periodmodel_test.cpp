// The period model: its setters are its only writers, each change is told
// once, a write of the value already held tells nothing, and a copy never
// tells the listener of the state it came from.
#include "viewer/graphstate.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarsel::viewer {
namespace {

using tarsel::period::PeriodBox;

// Hour h on 2026-03-01, in UTC.
QDateTime at(int h) { return QDateTime(QDate(2026, 3, 1), QTime(h, 0), Qt::UTC); }

// Counts listener calls on a model after listen() installs its counting lambda.
struct Told {
    int count = 0;
    void listen(PeriodModel& m) {
        m.setListener([this] { ++count; });
    }
};

TEST(PeriodModel, EachSetterTellsOnceAndAWriteOfTheSameValueTellsNothing) {
    const struct {
        const char* name;
        std::function<void(PeriodModel&)> write;
    } setters[] = {
        {"from", [](PeriodModel& m) { m.setFrom(PeriodBox::of(at(8))); }},
        {"to", [](PeriodModel& m) { m.setTo(PeriodBox::ofDayEnd(QDate(2026, 3, 2))); }},
        {"boxes", [](PeriodModel& m) { m.setBoxes(PeriodBox::of(at(1)), PeriodBox::of(at(2))); }},
        {"quick selection", [](PeriodModel& m) { m.setQuickSel("2- Last day"); }},
        {"lab setting", [](PeriodModel& m) { m.setQuickSelText("TODAY"); }},
        {"found range", [](PeriodModel& m) { m.setFoundRange("2026/03/01 00:00", "2026/03/01 10:00"); }},
        {"drawn", [](PeriodModel& m) { m.setDrawn({at(1), at(2), 1.0 / 24, 60, at(2)}); }},
        {"drawn PF", [](PeriodModel& m) { m.setDrawnPf({3, 9}); }},
        {"reload due", [](PeriodModel& m) { m.setRefreshPending(true); }},
        {"check due", [](PeriodModel& m) { m.setContinuityPending(true); }},
        {"automatic reload", [](PeriodModel& m) { m.setAutoRefresh(true); }},
        {"PF stretch", [](PeriodModel& m) { m.setPf(10, 20); }},
        {"ranges", [](PeriodModel& m) { m.setRanges({10, 20, 0, 0, 0}, {true, true, false, false}); }},
        {"zoom", [](PeriodModel& m) { m.setZoomRange("2026/03/01 01:00:00", "2026/03/01 02:00:00"); }},
        {"saved", [](PeriodModel& m) { m.setSaved(at(1), at(2)); }},
    };
    for (const auto& s : setters) {
        // A fresh model for each setter means the first write is always a change and counts never
        // carry over between entries.
        PeriodModel m;
        Told told;
        told.listen(m);
        s.write(m);
        EXPECT_EQ(told.count, 1) << s.name;
        s.write(m);
        // The second write holds the same value, so the count must stay at one.
        EXPECT_EQ(told.count, 1) << s.name << ": the same value again";
    }
}

TEST(PeriodModel, ClearingAndOpeningWriteTheirValues) {
    PeriodModel m;
    m.setPf(10, 20);
    m.setZoomRange("a", "b");
    Told told;
    told.listen(m);
    EXPECT_TRUE(m.pfLimited());
    m.openPf();
    EXPECT_FALSE(m.pfLimited());
    m.clearZoomFrom();
    EXPECT_EQ(m.zoomFromText(), "");
    // Clearing the start leaves the end text in place.
    EXPECT_EQ(m.zoomToText(), "b");  // only read with a start
    m.clearZoomRange();
    EXPECT_EQ(m.zoomToText(), "");
    // Three changes: openPf, clearZoomFrom and clearZoomRange, each told once.
    EXPECT_EQ(told.count, 3);
}

TEST(PeriodModel, ACopyTellsNobodyAndAnAssignmentTellsTheTarget) {
    GraphState screen;
    Told screenTold;
    screenTold.listen(screen.period);

    // Printing and export draw with a copy: what they write stays theirs.
    GraphState copy = screen;
    // The copy has written a drawn period and a start, but the screen's listener heard neither.
    copy.period.setDrawn({at(1), at(5), 4.0 / 24, 240, at(5)});
    copy.period.setFrom(PeriodBox::of(at(1)));
    EXPECT_EQ(screenTold.count, 0);
    EXPECT_EQ(screen.period.drawn(), DrawnPeriod{});

    // A state given back keeps its own listener and tells it.
    screen = copy;
    // The assignment changes several values yet tells the target's listener only once.
    EXPECT_EQ(screenTold.count, 1);
    EXPECT_EQ(screen.period.from(), PeriodBox::of(at(1)));
    // The screen still holds its own listener after the assignment, so its later writes are told.
    screen.period.setRefreshPending(true);
    EXPECT_EQ(screenTold.count, 2);
}

TEST(PeriodModel, TheLoadResetsThePeriodThroughItsSetters) {
    GraphState s;
    s.period.setPf(4, 8);
    s.period.setZoomRange("2026/03/01 01:00:00", "2026/03/01 02:00:00");
    Told told;
    told.listen(s.period);
    // The reset runs through the setters, so the listener hears it. Only "at least once" is
    // checked, not an exact count.
    s.resetForLoad();
    EXPECT_FALSE(s.period.pfLimited());
    EXPECT_TRUE(s.period.continuityPending());
    EXPECT_EQ(s.period.zoomFromText(), "");
    EXPECT_GT(told.count, 0);
}

}  // namespace
}  // namespace tarsel::viewer
