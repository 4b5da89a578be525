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
#include "shell/language.h"

#include <QImage>
#include <QSet>
#include <QTableView>
#include <QHeaderView>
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

// A presenter that also notes what the table grid shows and paints when
// each box comes.
struct GridAtTheBox : test::RecordingPresenter {
    QPointer<QTableView> grid;
    QStringList gridRows;    // "<rows>|<first header>" at each box
    QList<QImage> pictures;  // the grid as painted then
    int message(const QString& text, int style, const QString& title) override {
        if (grid) {
            const QAbstractItemModel* m = grid->model();
            gridRows << QStringLiteral("%1|%2").arg(m->rowCount()).arg(m->headerData(0, Qt::Horizontal).toString());
            pictures << grid->grab().toImage();
        }
        return RecordingPresenter::message(text, style, title);
    }
};

// The colours of a picture's stretch `area`.
QSet<QRgb> coloursIn(const QImage& picture, const QRect& area) {
    QSet<QRgb> out;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) out.insert(picture.pixel(x, y));
    return out;
}

// One ▶ in the table view while another program holds the plant past the
// wait: the graph's read waits and is refused, and that is the press's one
// wait and one box, whole (the sentence that the plant could not be
// locked before the folder's fault, the icon); the table reads nothing
// more and says its rows could not be read, already while the box stands
// over it: the grid is emptied before the box comes.
TEST_F(FlushWaitWindowTest, OnePressInTheTableViewBehindAHeldPlantWaitsOnceAndTellsOnce) {
    QPointer<GraphWindow> g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    g->VerTabla();
    const auto idle = [&] {
        return g->state().readsRunning == 0 && !g->state().reloading && !g->controller().reloadPressWaiting() &&
               !g->state().probes.tableStale();
    };
    ASSERT_TRUE(test::pumpUntil(idle, 30000));
    const auto atTheBox = std::make_shared<GridAtTheBox>();
    atTheBox->grid = g->controls().flxData;
    setMessagePresenter(atTheBox);
    presenter = atTheBox;
    ASSERT_GT(g->controls().flxData->model()->rowCount(), 0);

    const test::OtherFolderLock other(plant->folder(), LOCK_EX);
    // The reads the press makes, seen from the window's timers (they run in
    // the reads' waits).
    int reads = 0;
    bool reading = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool now = g && g->state().readsRunning > 0;
        if (now && !reading) ++reads;
        reading = now;
    });
    watch.start(0);
    g->controls().btnRefreshAll->click();
    // Each wait lasts a minute; the deadline leaves room for three.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return g && g->state().readsRunning == 0 && !g->state().reloading && !g->controller().reloadPressWaiting() &&
                     !presenter->shown.isEmpty(); },
        240000));
    test::pump(200);
    watch.stop();
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(presenter->shown.size(), 1) << presenter->shown.join("\n").toStdString();
    const QString box = presenter->shown[0];
    EXPECT_TRUE(box.startsWith("64|")) << box.toStdString();
    EXPECT_TRUE(box.contains(tr_("GRAPHIC", "307") + "\n" + plant->plant() + ": ")) << box.toStdString();
    EXPECT_FALSE(box.contains(tr_("GRAPHIC", "921"))) << box.toStdString();
    QTableView* grid = g->controls().flxData;
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), tr_("GRAPHIC", "922"));
    // Under the box: the emptied grid, its rows area one colour (no text of
    // the earlier period's rows).
    ASSERT_EQ(atTheBox->gridRows.size(), 1);
    EXPECT_EQ(atTheBox->gridRows[0].toStdString(), ("0|" + tr_("GRAPHIC", "922")).toStdString());
    const QImage& painted = atTheBox->pictures[0];
    const QRect rowsArea(grid->viewport()->geometry());
    EXPECT_EQ(coloursIn(painted, rowsArea).size(), 1);
    // Still due: the next showing or click builds it.
    EXPECT_TRUE(g->state().probes.tableStale());
}

}  // namespace
}  // namespace tarsel::viewer
