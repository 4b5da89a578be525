// The probe list: its setters are its only writers, each change is told
// once with what it changed, a write of the value already held tells
// nothing (a rebuild excepted: it shows its list again), and a copy (a
// print, an export, tarselctl) never tells the listener of the screen's
// state.
#include "viewer/graphstate.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tarsel::viewer {
namespace {

ProbeRow row(const QString& caption, quint32 colour = kWhite) {
    ProbeRow r;
    r.caption = caption;
    r.colour = colour;
    return r;
}

// A list of two rows, both in the current list.
ProbeList twoRows() {
    ProbeList l;
    l.setRows({row("Room"), row("Door")}, 2);
    return l;
}

TEST(ProbeList, EachSetterTellsOnceWhatItChangedAndTheSameValueTellsNothing) {
    const struct {
        const char* name;
        std::function<void(ProbeList&)> write;
        ProbeFact fact;
    } setters[] = {
        {"rows and count", [](ProbeList& l) { l.setRows({row("Air")}, 1); }, ProbeFact::Rows},
        {"count", [](ProbeList& l) { l.setCount(1); }, ProbeFact::Rows},
        {"colour", [](ProbeList& l) { l.setColour(1, 0xFF); }, ProbeFact::Rows},
        {"lane", [](ProbeList& l) { l.setLaneTag(1, "0"); }, ProbeFact::Rows},
        {"visibility flag", [](ProbeList& l) { l.setVisibilityFlag(0, true); }, ProbeFact::Rows},
        {"whole row", [](ProbeList& l) { l.setRow(0, row("Cold", 0xFF00)); }, ProbeFact::Rows},
        {"draft", [](ProbeList& l) { l.setList({{row("A"), row("B"), row("C")}, 3}); }, ProbeFact::Rows},
        {"selection string", [](ProbeList& l) { l.setSelectionString("Room#@255#@#@"); }, ProbeFact::Selection},
        {"search text", [](ProbeList& l) { l.setSearchText("tank"); }, ProbeFact::Search},
        {"stale mark", [](ProbeList& l) { l.setTableStale(false); }, ProbeFact::Stale},
    };
    for (const auto& w : setters) {
        ProbeList l = twoRows();
        std::vector<ProbeFact> told;
        l.setListener([&told](ProbeFact f) { told.push_back(f); });
        w.write(l);
        EXPECT_EQ(told, std::vector<ProbeFact>{w.fact}) << w.name;
        w.write(l);
        EXPECT_EQ(told.size(), 1u) << w.name << ": the same value again";
    }
}

TEST(ProbeList, ARowOutOfTheListIsLeftAloneAndTellsNothing) {
    ProbeList l = twoRows();
    int told = 0;
    l.setListener([&told](ProbeFact) { ++told; });
    for (int r : {-1, 2, 99}) {
        l.setColour(r, 0xFF);
        l.setRow(r, row("X"));
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(l.size(), 2u);
}

TEST(ProbeList, ARebuildTellsAlsoWhenItsRowsCameOutTheSame) {
    ProbeList l = twoRows();
    int told = 0;
    l.setListener([&told](ProbeFact) { ++told; });
    l.setRebuilt(l.draft());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(l.count(), 2);
}

TEST(ProbeList, ACopyTellsNobodyAndAnAssignmentTellsTheTargetEachFactOnce) {
    GraphState screen;
    screen.probes.setRows({row("Room"), row("Door")}, 2);
    std::vector<ProbeFact> told;
    screen.probes.setListener([&told](ProbeFact f) { told.push_back(f); });
    GraphState copy = screen;
    copy.probes.setColour(0, 0xFF);
    copy.probes.setSelectionString("Room#@255#@#@");
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(screen.probes[0].selected());
    screen = copy;
    EXPECT_EQ(told, (std::vector<ProbeFact>{ProbeFact::Rows, ProbeFact::Selection}));
    EXPECT_TRUE(screen.probes[0].selected());
    screen.probes.setSearchText("x");
    EXPECT_EQ(told.back(), ProbeFact::Search);
}

}  // namespace
}  // namespace tarsel::viewer
