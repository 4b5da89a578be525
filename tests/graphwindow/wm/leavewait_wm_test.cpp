// The graph window under a real window manager (Xvfb with Openbox), where
// the user's clicks and keys come from the window system: while a view of
// the window (the graph, the table, the statistics) waits for a plant that
// another program holds, the user's input waits for the end of the read,
// but Back and the window manager's close (Alt+F4) end the wait at once:
// the window goes, nothing is read or told, and the other program still
// holds the plant.
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/profilepanel.h"
#include "shell/ui/buttonbar.h"
#include "support/demowindow.h"
#include "support/folderholder.h"
#include "support/windowmanager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>

namespace tarsel::viewer {
namespace {

class LeavingAWaitTest : public test::DemoWindowTest {
protected:
    LeavingAWaitTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
};

// Waits until the window manager has made `w` the active window, asking
// again every second (a loaded machine may let the first request go).
bool becomesActive(QWidget* w) {
    int asked = 0;
    return test::pumpUntil(
        [&] {
            if (QApplication::activeWindow() == w) return true;
            if (++asked % 50 == 1) {
                w->raise();
                w->activateWindow();
            }
            return false;
        },
        20000);
}

enum class View { Graph, Table, TableReload, Statistics };
enum class Leave { Back, CloseKeys };

// The scenario, in the child on the X display: for each view and way out,
// the window opened on the demo profile, the plant held by another
// program, the view's read started; once it waits, the user leaves with
// the real mouse or keys.
void scenario(std::unique_ptr<test::ModelScope>& scope, const std::shared_ptr<test::RecordingPresenter>& presenter,
              const QString& folder) {
    const struct {
        const char* what;
        View view;
        Leave leave;
    } cases[] = {
        {"the graph's reload, Back", View::Graph, Leave::Back},
        {"the graph's reload, Alt+F4", View::Graph, Leave::CloseKeys},
        {"the table's build, Back", View::Table, Leave::Back},
        {"the table's build, Alt+F4", View::Table, Leave::CloseKeys},
        {"▶ in the table view, Back", View::TableReload, Leave::Back},
        {"the statistics, Back", View::Statistics, Leave::Back},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The program's windows afresh (the close of its last window ended it).
        scope.reset();
        scope = std::make_unique<test::ModelScope>();
        QPointer<GraphWindow> g = test::openGraphFromMenu();
        ASSERT_NE(g, nullptr);
        g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
        const auto settled = [&] {
            return g->state().readsRunning == 0 && !g->state().reloading && !g->controller().reloadPressWaiting();
        };
        ASSERT_TRUE(test::pumpUntil(settled, 30000));
        if (c.view == View::TableReload) {
            g->VerTabla();
            ASSERT_TRUE(test::pumpUntil(settled, 30000));
        }
        ASSERT_TRUE(becomesActive(g));
        presenter->shown.clear();

        test::OtherFolderLock other(folder, LOCK_EX);
        // The user leaves once the read has waited a few turns of the
        // window's events (this timer runs in them).
        int turnsInWait = 0;
        bool left = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (left || !g || g->state().readsRunning == 0 || ++turnsInWait < 5) return;
            left = true;
            if (c.leave == Leave::Back) {
                QWidget* back = g->buttons().button(0);
                const QPoint at = back->mapToGlobal(back->rect().center());
                test::run(QStringLiteral("xdotool"),
                          {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
            } else {
                test::run(QStringLiteral("xdotool"), {"key", "alt+F4"});
            }
        });
        user.start(10);
        const std::function<void()> start = [&] {
            switch (c.view) {
            case View::Graph:
            case View::TableReload: g->controls().btnRefreshAll->click(); return;
            case View::Table: g->VerTabla(); return;
            case View::Statistics: g->controller().statistics(); return;
            }
        };
        QTimer::singleShot(0, g, start);
        // A wait that holds the window's way out ends only when the plant's
        // wait of a minute has passed.
        const bool ended = test::pumpUntil(
            [&] { return left && (!g || (g->state().readsRunning == 0 && !g->state().reloading)); }, 45000);
        user.stop();
        EXPECT_TRUE(left);
        EXPECT_TRUE(ended) << "the read went on after the user left";
        EXPECT_TRUE(!g || !g->isVisible());
        EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join('\n').toStdString();
        other.letGo();
        test::pump(200);
    }
}

TEST_F(LeavingAWaitTest, BackAndTheCloseKeysEndAViewsWaitAtOnce) {
    if (!qEnvironmentVariableIsSet(test::kChildVariable)) {
        test::runUnderWindowManager("LeavingAWaitTest.BackAndTheCloseKeysEndAViewsWaitAtOnce", QSize(1280, 1024));
        return;
    }
    scenario(scope, presenter, plant->folder());
}

}  // namespace
}  // namespace tarsel::viewer
