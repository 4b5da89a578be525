// Long reads in the graph window go in slices: between them no file is
// open, the window's queued events run under the regenerating notice and
// the wait pointer (both on screen), a repaint asked for meanwhile follows
// the read, a reload or timer tick is skipped, and a window deleted during
// a wait is left alone. The slices are shortened to ten rows here.
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/statsview.h"

#include "paintfixture.h"
#include "platform/db.h"
#include "support/recordingview.h"
#include "support/sliceclock.h"
#include "support/uitest.h"
#include "tables/tableview.h"
#include "viewer/period.h"

#include <QCursor>
#include <QPointer>
#include <QTimer>

namespace tarsel::viewer {
namespace {

constexpr quint32 kRedProbe = 0x0000FF;

using test::TestSliceClock;

// What a timer turning at every pass of the event loop sees while a read
// waits between its slices.
class Watch {
public:
    explicit Watch(GraphWindow* g) : g_(g) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!g_ || g_->state().readsRunning == 0) return;
            ++turns;
            noticeAlways = noticeAlways && g_->controls().frameRegenerando->isVisible();
            const QCursor* c = QGuiApplication::overrideCursor();
            pointerAlways = pointerAlways && c && c->shape() == Qt::WaitCursor;
            nothingOpen = nothingOpen && db::openCount() == 0;
            if (turns == 1 && during) during();
        });
        timer_.start();
    }
    int turns = 0;
    bool noticeAlways = true, pointerAlways = true, nothingOpen = true;
    std::function<void()> during;  // at the first turn

private:
    QPointer<GraphWindow> g_;
    QTimer timer_;
};

class SlicedReads : public test::GraphWindowPlant {
protected:
    void SetUp() override {
        GraphWindowPlant::SetUp();
        probeRows("probe0", 140, [](int i) { return 5.0 + 10.0 * (i % 20) / 20.0; });
    }
    GraphWindow* openWithAir() {
        GraphWindow* g = open();
        if (!g) return nullptr;
        const int air = rowOf(g, "AIR");
        if (air < 0) return nullptr;
        test::stateOf(g->controller()).probes.setColour(size_t(air), kRedProbe);
        g->painter().repaint();
        return g;
    }
};

TEST_F(SlicedReads, TheGraphAnswersBetweenSlicesUnderTheNoticeAndThePointer) {
    // The test's clock stands still: a busy machine lengthens no slice, and
    // the slices below end by their count of rows.
    const TestSliceClock still(TestSliceClock::still(), 1);
    GraphWindow* g = openWithAir();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& p = g->painter();
    const QImage whole = p.areaImage();
    EXPECT_EQ(p.lastPauses(), 0) << "a day of ten-minute rows is read in one piece";
    const int before = p.repaints();
    int repaintsDuring = -1;
    bool reloadRan = true;
    Watch w(g);
    w.during = [&] {
        p.repaint();  // a new size asks for one
        repaintsDuring = p.repaints();
        reloadRan = g->controller().reloadAll();  // a timer tick
        EXPECT_EQ(g->state().readsRunning, 1) << "nothing read inside the wait";
    };
    p.pacing.sliceRows = 10;
    p.repaint();
    EXPECT_GE(p.lastPauses(), 10);
    EXPECT_GE(w.turns, 10);
    EXPECT_TRUE(w.noticeAlways);
    EXPECT_TRUE(w.pointerAlways);
    EXPECT_TRUE(w.nothingOpen);
    EXPECT_EQ(repaintsDuring, before);
    EXPECT_FALSE(reloadRan);
    EXPECT_EQ(p.repaints(), before + 1);
    EXPECT_EQ(p.areaImage(), whole) << "the picture read in slices is the same";
    EXPECT_FALSE(g->controls().frameRegenerando->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The repaint asked for during the read follows it.
    EXPECT_TRUE(test::pumpUntil([&] { return p.repaints() == before + 2; }, 3000));
    EXPECT_EQ(g->state().readsRunning, 0);
}

TEST_F(SlicedReads, TheTableBuildAnswersBetweenSlicesUnderTheNoticeAndThePointer) {
    GraphWindow* g = openWithAir();
    ASSERT_NE(g, nullptr);
    g->controller().table().pacing.sliceRows = 10;
    Watch w(g);
    test::stateOf(g->controller()).probes.setTableStale(true);
    g->VerTabla();
    EXPECT_GE(w.turns, 10);
    EXPECT_TRUE(w.noticeAlways);
    EXPECT_TRUE(w.pointerAlways);
    EXPECT_TRUE(w.nothingOpen);
    EXPECT_EQ(g->controller().table().table().rowCount(), 140);
    EXPECT_FALSE(g->controls().frameRegenerando->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SlicedReads, TheStatisticsAnswerBetweenSlicesUnderTheNoticeAndThePointer) {
    GraphWindow* g = openWithAir();
    ASSERT_NE(g, nullptr);
    g->statsView().pacing.sliceRows = 10;
    Watch w(g);
    g->Statistics();
    EXPECT_GE(w.turns, 10);
    EXPECT_TRUE(w.noticeAlways);
    EXPECT_TRUE(w.pointerAlways);
    EXPECT_TRUE(w.nothingOpen);
    ASSERT_FALSE(g->state().statsPanel.rows.empty());
    EXPECT_EQ(g->state().statsPanel.rows[0].max, QStringLiteral("14.5"));
    EXPECT_FALSE(g->controls().frameRegenerando->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The readers share one slice clock: whatever reads, alone or one after
// the other, no two turns of the event loop lie more than a slice apart.
// The clock is the test's: a millisecond passes at every reading, and the
// readers read it at every row.
TEST_F(SlicedReads, NoTwoSlicesRunBackToBack) {
    qint64 now = 1000;
    const TestSliceClock clock([&now] { return now++; }, 1);
    GraphWindow* g = openWithAir();
    ASSERT_NE(g, nullptr);
    const int sliceMs = g->painter().pacing.sliceMs;
    ASSERT_EQ(sliceMs, g->controller().table().pacing.sliceMs);
    ASSERT_EQ(sliceMs, g->statsView().pacing.sliceMs);
    // The turns of the event loop while rows are read, on the test's clock.
    std::vector<qint64> turns;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g->state().readsRunning > 0) turns.push_back(now);
    });
    watch.start();
    struct Case {
        const char* what;
        std::function<void()> run;
        int reads;  // of 140 rows, so each takes several slices
    } cases[] = {
        {"the graph", [&] { g->painter().repaint(); }, 1},
        {"the table",
         [&] {
             test::stateOf(g->controller()).probes.setTableStale(true);
             g->VerTabla();
         },
         1},
        {"the graph then the table", [&] { ASSERT_TRUE(g->controller().reloadAll()); }, 2},
        {"the statistics after a reload",
         [&] {
             g->VerGrafico();
             ASSERT_TRUE(g->controller().reloadAll());
             turns.clear();
             turns.push_back(now);
             g->Statistics();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turns = {now};
        c.run();
        turns.push_back(now);
        ASSERT_GE(turns.size(), size_t(2 + 3 * c.reads));
        for (size_t k = 1; k < turns.size(); ++k)
            EXPECT_LE(turns[k] - turns[k - 1], sliceMs + 5) << "between turns " << k - 1 << " and " << k;
    }
    EXPECT_EQ(g->state().readsRunning, 0);
}

TEST_F(SlicedReads, AWindowDeletedDuringTheReadIsLeftAlone) {
    QPointer<GraphWindow> g = openWithAir();
    ASSERT_FALSE(g.isNull());
    g->painter().pacing.sliceRows = 10;
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&g] {
        if (g && g->state().readsRunning > 0) delete g.data();
    });
    t.start();
    g->painter().repaint();
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(db::openCount(), 0);
}

}  // namespace
}  // namespace tarsel::viewer
