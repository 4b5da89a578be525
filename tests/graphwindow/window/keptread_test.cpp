// The graph window's painting beside flushes that keep overtaking it: the
// program's own automatic cycle, which flushes new rows inside the
// painting's waits. Each painting a flush overtook is painted again, but
// the thirty seconds of letting the plant go count from the first try of
// the painting, not from each start-over: then the painting keeps the
// plant, the program's next run waits for it (runturns::runMayStart), and
// the graph is drawn. The slice clock moves at every reading, so the
// thirty seconds pass within a few hundred waits on any machine.
#include "acquisition/decoder/pendingrows.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/profilepanel.h"
#include "platform/runturns.h"
#include "support/demowindow.h"
#include "support/sliceclock.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::viewer {
namespace {

class KeptReadWindowTest : public test::DemoWindowTest {
protected:
    KeptReadWindowTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
};

TEST_F(KeptReadWindowTest, TheGraphIsDrawnThirtySecondsAfterItsFirstTryWhateverTheCycleFlushes) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    ASSERT_TRUE(test::pumpUntil([&] { return g->state().readsRunning == 0 && !g->state().reloading; }, 30000));
    ui::GraphPainter& painter = g->painter();
    painter.pacing.sliceRows = 1000;
    auto t = std::make_shared<qint64>(1000);
    const test::TestSliceClock clock([t] { return *t += 100; });
    const int paintedBefore = painter.repaints();

    // The cycle's tick inside every wait of the painting: a download that
    // stores a new sampling instant, unless a kept view reads.
    int flushes = 0, heldBack = 0;
    QTimer cycle;
    cycle.setInterval(0);
    QObject::connect(&cycle, &QTimer::timeout, [&] {
        if (g->state().readsRunning == 0) return;
        if (!runturns::runMayStart()) {
            ++heldBack;
            return;
        }
        decoder::PendingRows rows;
        decoder::SampleRow r;
        r.date = QDateTime(QDate(2026, 3, 10), QTime(11, 0)).addSecs(flushes + 1).toString("yyyy-MM-dd HH:mm:ss").toStdString();
        for (int k = 0; k < decoder::kProbeFiles; ++k) {
            r.value[size_t(k)] = 100.f + float(k);
            r.pf[size_t(k)] = 900000000 + 16 * flushes + k;
        }
        r.analogStored = 0xFF;
        rows.samples.push_back(r);
        decoder::RowCounts added;
        decoder::FlushFailure failure;
        EXPECT_TRUE(decoder::flushRows(plant->dataRoot(), plant->plant(), rows, added, failure))
            << failure.description.toStdString();
        ++flushes;
    });
    cycle.start();
    painter.repaint();
    const bool drawn = test::pumpUntil([&] { return painter.repaints() > paintedBefore; }, 120000);
    cycle.stop();
    EXPECT_TRUE(drawn) << flushes << " flushes";
    EXPECT_GE(flushes, 5);
    EXPECT_GE(heldBack, 1);
    EXPECT_TRUE(runturns::runMayStart());
}

}  // namespace
}  // namespace tarsel::viewer
