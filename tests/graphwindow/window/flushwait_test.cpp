// The graph window waiting for another program that holds its plant (a
// flush under way, or any program that locked the plant folder): the wait
// is the window's own cooperative wait, so its timers run and the working
// notice shows, and closing the window ends the wait at once, whatever the
// other program does.
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/profilepanel.h"
#include "support/demowindow.h"
#include "support/folderholder.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/file.h>

namespace tarsel::viewer {
namespace {

class FlushWaitWindowTest : public test::DemoWindowTest {
protected:
    FlushWaitWindowTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
};

TEST_F(FlushWaitWindowTest, TheWaitRunsTheWindowsEventsAndEndsWhenTheWindowCloses) {
    QPointer<GraphWindow> g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    ASSERT_TRUE(test::pumpUntil([&] { return g->state().readsRunning == 0 && !g->state().reloading; }, 20000));
    const int paintedBefore = g->painter().repaints();

    const test::OtherFolderLock other(plant->folder(), LOCK_EX);
    // A timer of the window: it runs while the repaint waits for the plant,
    // and closes the window after a few turns.
    int turnsInWait = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!g || g->state().readsRunning == 0) return;
        if (++turnsInWait == 5) g->close();
    });
    tick.start(10);
    g->painter().repaint();
    ASSERT_TRUE(test::pumpUntil([&] { return !g || g->state().readsRunning == 0; }, 20000));
    tick.stop();
    EXPECT_GE(turnsInWait, 5);
    // The plant is still locked: the window's close ended the wait.
    if (g) {
        EXPECT_EQ(g->painter().repaints(), paintedBefore);
    }
}

}  // namespace
}  // namespace tarsel::viewer
