// The graph window keeps answering while it reads the demo plant's day of
// minute rows on its eight probes logged together (and its door and energy
// counter): between two turns of its event loop the rows read from the
// sources never pass one slice and one step of the clock checks, whether
// the table is rebuilt alone or after the graph's reload (the ▶ of the
// table view), the passage from the graph to the table, the quick read of
// the table's first screen and the work after the last wait included. The
// slice clock is the sources' own count of work (a row read, an opening),
// so the test holds whatever the machine's speed. The table's read after
// the graph's waits before it opens anything, and presses of ▶ during a
// build build the table once more.
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/profilepanel.h"
#include "support/demowindow.h"
#include "support/recordingview.h"
#include "support/sliceclock.h"
#include "support/uitest.h"
#include "tables/tableview.h"

#include <QAbstractButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace tarsel::viewer {
namespace {

// One step of the clock checks: the largest batch read from a source (the
// table's 512 rows), its opening and the rows counted before the clock is
// read.
constexpr qint64 kStep = 512 + kOpenWork + 256;

class SlicedWindowTest : public test::DemoWindowTest {
protected:
    // "Now" is the demo plant's last sample: the profile shows its last day.
    SlicedWindowTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
    // The window on the demo profile's ten probes, in the table view.
    GraphWindow* openTable() {
        GraphWindow* g = test::openGraphFromMenu();
        if (!g) return nullptr;
        g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
        test::pump();
        g->VerTabla();
        return g;
    }
    // Nothing read, reloaded or waiting to.
    static bool idle(GraphWindow* g) {
        return g->state().readsRunning == 0 && !g->state().reloading && !g->state().probes.tableStale();
    }
};

TEST_F(SlicedWindowTest, NoStretchBetweenTwoTurnsPassesASliceAndOneStep) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    test::pump();
    GraphState& s = test::stateOf(g->controller());
    int selected = 0;
    for (int i = 0; i < s.probes.count(); ++i) selected += s.probes[size_t(i)].selected();
    ASSERT_EQ(selected, 10);
    g->VerTabla();
    ASSERT_GT(g->controller().table().table().rowCount(), 1000);

    const test::TestSliceClock clock(test::TestSliceClock::sourceWork());
    const int sliceMs = g->painter().pacing.sliceMs;
    ASSERT_EQ(sliceMs, g->controller().table().pacing.sliceMs);
    // The sources' work at every turn of the event loop while rows are read.
    std::vector<qint64> turns;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g->state().readsRunning > 0) turns.push_back(sourceWork());
    });
    watch.start();
    const struct Case {
        const char* what;
        std::function<void()> run;
        int reads;  // of the eight probes' day at least
    } cases[] = {
        {"the table alone",
         [&] {
             s.probes.setTableStale(true);
             g->controller().ensureTable();
         },
         1},
        {"the graph then the table", [&] { ASSERT_TRUE(g->controller().reloadAll()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turns = {sourceWork()};
        c.run();
        ASSERT_TRUE(test::pumpUntil([&] { return g->state().readsRunning == 0 && !s.probes.tableStale(); }, 20000));
        turns.push_back(sourceWork());
        const qint64 read = turns.back() - turns.front();
        ASSERT_GE(read, qint64(c.reads) * 8 * 1440);
        EXPECT_GE(turns.size(), size_t(read / (sliceMs + kStep)));
        for (size_t k = 1; k < turns.size(); ++k)
            EXPECT_LE(turns[k] - turns[k - 1], sliceMs + kStep) << "between turns " << k - 1 << " and " << k << " of "
                                                                 << turns.size() - 1;
        // What follows the merge (the sources closed, the old table freed,
        // the grid reset) has a stretch of its own: nothing is read in it.
        EXPECT_EQ(turns[turns.size() - 2], turns.back());
    }
    EXPECT_GT(g->controller().table().table().rowCount(), 1000);
}

// The table's read that follows the graph's in a reload, before the event
// loop has turned, waits before it opens anything: its openings never
// lengthen the stretch of the graph's last slice. The clock stands still,
// so no slice ends by the clock and that wait is the only one that can come
// before the openings; the sources' work tells what was read or opened.
TEST_F(SlicedWindowTest, TheTableReadAfterTheGraphsWaitsBeforeItOpensItsSources) {
    GraphWindow* g = openTable();
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->controller().table().table().rowCount(), 1000);
    tables::TableView& table = g->controller().table();
    const test::TestSliceClock clock(test::TestSliceClock::still());
    qint64 atStart = -1, atFirstWait = -1;
    const auto busy = table.busy;
    table.busy = [&](bool on) {
        if (on) atStart = sourceWork();
        busy(on);
    };
    const auto wait = table.pacing.wait;
    table.pacing.wait = [&] {
        if (atFirstWait < 0) atFirstWait = sourceWork();
        return wait();
    };
    ASSERT_TRUE(g->controller().reloadAll());
    ASSERT_TRUE(test::pumpUntil([&] { return idle(g); }, 20000));
    table.busy = busy;
    table.pacing.wait = wait;
    ASSERT_GE(atStart, 0) << "the reload built the table";
    EXPECT_EQ(atFirstWait, atStart) << "work before the table's first wait (-1: none): "
                                    << (atFirstWait < 0 ? -1 : atFirstWait - atStart);
    EXPECT_GT(table.table().rowCount(), 1000);
}

// Five presses of ▶ while the table is built build it once more, not five
// times: whether the window takes them during the build's waits, or the
// platform holds them back (as those waits hold back clicks) and delivers
// them together once the build is over. The press is not lost either.
TEST_F(SlicedWindowTest, FivePressesOfReloadDuringABuildBuildOnceMore) {
    GraphWindow* g = openTable();
    ASSERT_NE(g, nullptr);
    tables::TableView& table = g->controller().table();
    table.pacing.sliceRows = 1000;  // a build has waits, whatever the machine's speed
    int builds = 0;
    const auto busy = table.busy;
    table.busy = [&](bool on) {
        builds += on;
        busy(on);
    };
    const struct {
        const char* what;
        bool heldBack;  // delivered after the build, not during its waits
    } cases[] = {{"taken during the build", false}, {"held back to its end", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        builds = 0;
        bool pressed = false;
        QTimer presses;
        presses.setInterval(0);
        QObject::connect(&presses, &QTimer::timeout, [&] {
            if (pressed || builds == 0) return;
            const bool building = g->state().readsRunning > 0 || g->state().reloading;
            if (building == c.heldBack) return;
            pressed = true;
            for (int k = 0; k < 5; ++k) g->controls().btnRefreshAll->click();
        });
        presses.start();
        g->controls().btnRefreshAll->click();
        ASSERT_TRUE(test::pumpUntil([&] { return pressed && idle(g) && !g->controller().reloadPressWaiting(); }, 30000));
        EXPECT_EQ(builds, 2);
    }
    table.busy = busy;
    EXPECT_GT(table.table().rowCount(), 1000);
}

// The redraw button and the range buttons likewise: five presses while the
// graph is built (the reload of ▶) paint it once more, not five times, and
// a range pressed meanwhile is not lost. The clicks are taken during the
// build's waits, or held back to its end and delivered together.
TEST_F(SlicedWindowTest, FivePressesOfRedrawOrARangeDuringABuildPaintOnceMore) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    // Nothing read, reloaded or waiting to (the graph's table is built
    // only when it is shown).
    const auto settled = [&] {
        return g->state().readsRunning == 0 && !g->state().reloading && !g->controller().reloadPressWaiting();
    };
    ASSERT_TRUE(test::pumpUntil(settled, 30000));
    ui::GraphPainter& painter = g->painter();
    painter.pacing.sliceRows = 1000;  // a build has waits, whatever the machine's speed
    const struct {
        const char* what;
        QAbstractButton* button;
        bool heldBack;  // delivered after the build, not during its waits
    } cases[] = {
        {"redraw, taken during the build", g->controls().btnRefresh, false},
        {"redraw, held back to its end", g->controls().btnRefresh, true},
        {"range, taken during the build", g->controls().btnRange[0], false},
        {"range, held back to its end", g->controls().btnRange[0], true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = painter.repaints();
        bool built = false, pressed = false;
        QTimer presses;
        presses.setInterval(0);
        QObject::connect(&presses, &QTimer::timeout, [&] {
            const bool building = g->state().readsRunning > 0 || g->state().reloading;
            built = built || building;
            if (pressed || !built || building == c.heldBack) return;
            pressed = true;
            for (int k = 0; k < 5; ++k) c.button->click();
        });
        presses.start();
        g->controls().btnRefreshAll->click();
        ASSERT_TRUE(test::pumpUntil([&] { return pressed && settled(); }, 30000));
        EXPECT_EQ(painter.repaints() - before, 2);
    }
}

}  // namespace
}  // namespace tarsel::viewer
