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
// build build the table once more (presses of the redraw and of a range
// join them in that one run). A flush of this program inside the graph's
// read is painted after it without another press.
#include "acquisition/decoder/pendingrows.h"
#include "platform/db.h"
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
#include <algorithm>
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
    // The graph: nothing read, reloaded or waiting to (its table is built
    // only when it is shown).
    static bool settled(GraphWindow* g) {
        return g->state().readsRunning == 0 && !g->state().reloading && !g->controller().reloadPressWaiting();
    }
    // The window on the demo profile's graph, painted; its builds have
    // waits, whatever the machine's speed.
    GraphWindow* openGraph() {
        GraphWindow* g = test::openGraphFromMenu();
        if (!g) return nullptr;
        g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
        if (!test::pumpUntil([g] { return settled(g); }, 30000)) return nullptr;
        g->painter().pacing.sliceRows = 1000;
        return g;
    }
    // Presses ▶ and runs `press` once while the build it starts runs (in
    // one of its waits) or, `heldBack`, as soon as it has ended (as the
    // clicks its waits held back come). True once `press` ran and the
    // window has settled.
    static bool pressDuringABuild(GraphWindow* g, bool heldBack, const std::function<void()>& press) {
        bool built = false, pressed = false;
        QTimer presses;
        presses.setInterval(0);
        QObject::connect(&presses, &QTimer::timeout, [&] {
            const bool building = g->state().readsRunning > 0 || g->state().reloading;
            built = built || building;
            if (pressed || !built || building == heldBack) return;
            pressed = true;
            press();
        });
        presses.start();
        g->controls().btnRefreshAll->click();
        return test::pumpUntil([&] { return pressed && settled(g); }, 30000);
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
    GraphWindow* g = openGraph();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& painter = g->painter();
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
        ASSERT_TRUE(pressDuringABuild(g, c.heldBack, [&] {
            for (int k = 0; k < 5; ++k) c.button->click();
        }));
        EXPECT_EQ(painter.repaints() - before, 2);
    }
}

// A flush of this program that comes in a wait of the graph's read (a
// timer of the program runs there) overtakes the read: the window paints
// the graph again on its own, and shows the flushed rows, each probe's.
TEST_F(SlicedWindowTest, AFlushInsideTheGraphsReadIsShownWithoutAnotherPress) {
    GraphWindow* g = openGraph();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& painter = g->painter();
    const auto rowsShown = [&] {
        qint64 n = 0;
        for (const auto& p : painter.lastResult().series.probes) n += p.rows;
        return n;
    };
    // A reload first: it widens the period of the energy probe to whole
    // days, as the reload below does.
    g->controls().btnRefreshAll->click();
    ASSERT_TRUE(test::pumpUntil([&] { return settled(g); }, 30000));
    const qint64 before = rowsShown();
    ASSERT_GT(before, 8 * 1000);
    // One sampling instant of the eight probes, inside the period shown.
    decoder::PendingRows rows;
    decoder::SampleRow r;
    r.date = "2026-03-10 11:59:30";
    for (int k = 0; k < decoder::kProbeFiles; ++k) {
        r.value[size_t(k)] = 100.f + float(k);
        r.pf[size_t(k)] = 900000000 + k;
    }
    r.analogStored = 0xFF;
    rows.samples.push_back(r);
    bool flushed = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (flushed || g->state().readsRunning == 0) return;
        flushed = true;
        decoder::RowCounts added;
        decoder::FlushFailure failure;
        EXPECT_TRUE(decoder::flushRows(plant->dataRoot(), plant->plant(), rows, added, failure))
            << failure.description.toStdString();
        EXPECT_EQ(added.probe, 8);
    });
    timer.start();
    g->controls().btnRefreshAll->click();
    ASSERT_TRUE(test::pumpUntil([&] { return flushed && settled(g) && rowsShown() > before; }, 30000))
        << "flushed: " << flushed << ", rows shown " << rowsShown() << " (" << before << " before)";
    EXPECT_EQ(rowsShown(), before + 8);
}

// Presses of every kind while the graph is built (▶, the redraw, a range)
// join in one run that does the most they asked: one reload, not one for
// each kind; the range is taken and the redraw's axes are fitted to what
// that reload drew (a redraw after it finds nothing to change), not to the
// stretch drawn before.
TEST_F(SlicedWindowTest, PressesOfEveryKindDuringABuildPaintOnceMore) {
    GraphWindow* g = openGraph();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& painter = g->painter();
    GraphState& s = test::stateOf(g->controller());
    const auto axes = [&] {
        QStringList out;
        for (int k = 0; k < kMaxAxes; ++k)
            out << s.axisTexts(k).min + "/" + s.axisTexts(k).max + "/" + s.axisTexts(k).inc;
        return out.join(' ').toStdString();
    };
    const struct {
        const char* what;
        std::vector<QAbstractButton*> buttons;
        bool heldBack;  // delivered after the build, not during its waits
    } cases[] = {
        {"redraw, range and ▶, taken during the build",
         {g->controls().btnRefresh, g->controls().btnRange[0], g->controls().btnRefreshAll}, false},
        {"redraw, range and ▶, held back to its end",
         {g->controls().btnRefresh, g->controls().btnRange[0], g->controls().btnRefreshAll}, true},
        {"▶ then the redraw, taken during the build", {g->controls().btnRefreshAll, g->controls().btnRefresh}, false},
        {"a range then the redraw, held back to its end", {g->controls().btnRange[0], g->controls().btnRefresh},
         true},
    };
    // A stretch of the rows of the period drawn (the keys of its first
    // probe's rows from 40% to 55% of them) holds other extremes than the
    // whole period: axes fitted to it don't fit the whole period.
    const PfRange whole = s.period.drawnPf();
    QStringList keys;
    {
        db::Database d(plant->file("probe1"), db::Database::ReadOnly);
        keys = d.texts("SELECT PF FROM data WHERE PF BETWEEN ? AND ? ORDER BY PF", {whole.lowest, whole.highest});
    }
    ASSERT_GT(keys.size(), 100);
    const qint64 stretchFrom = keys[keys.size() * 40 / 100].toLongLong(), stretchTo = keys[keys.size() * 55 / 100].toLongLong();
    // The stretch's build has waits too.
    painter.pacing.sliceRows = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.view.autoScale = false;
        // A stretch, which the range of the whole period ends.
        const bool range = std::count(c.buttons.begin(), c.buttons.end(), g->controls().btnRange[0]) > 0;
        if (range) s.period.setPf(stretchFrom, stretchTo);
        const int before = painter.repaints();
        ASSERT_TRUE(pressDuringABuild(g, c.heldBack, [&] {
            for (int k = 0; k < 2; ++k)
                for (QAbstractButton* b : c.buttons) b->click();
        }));
        // The build, then the joined run: the reload and the redraw's fit
        // to what the reload drew.
        EXPECT_EQ(painter.repaints() - before, 3);
        EXPECT_EQ(s.period.pfFrom(), 0);
        EXPECT_EQ(s.period.pfTo(), 999999999);
        EXPECT_TRUE(s.view.autoScale);
        const std::string fitted = axes();
        g->controls().btnRefresh->click();
        ASSERT_TRUE(test::pumpUntil([&] { return painter.repaints() > before + 2 && settled(g); }, 30000));
        EXPECT_EQ(axes(), fitted);
    }
}

}  // namespace
}  // namespace tarsel::viewer
