// The graph window's file dialogs under a real window manager (Xvfb with
// Openbox) on an 800 x 600 screen: while the export's dialog is open (the
// picture's in the graph view, the CSV file's in the table view), the
// window's button bar stays in view, every caption of it shown.
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/profilepanel.h"
#include "platform/filedialog.h"
#include "platform/ui/savedialog.h"
#include "support/demowindow.h"
#include "support/windowmanager.h"
#include "support/xscreen.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class FileDialogTest : public test::DemoWindowTest {
protected:
    FileDialogTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
};

#ifdef TARSEL_TEST_XCB

// Whether the screen shows the white text of a caption in `area`.
bool showsText(test::XScreen& screen, const QRect& area) {
    const QImage shown = screen.shown(area);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) > 200) return true;
    return false;
}

void scenario(GraphWindow* g) {
    test::XScreen screen;
    ASSERT_TRUE(screen.ok());
    setSaveFileWindow(platform::runSaveDialog);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    const auto settled = [&] {
        return g->state().readsRunning == 0 && !g->state().reloading && !g->controller().reloadPressWaiting();
    };
    ASSERT_TRUE(test::pumpUntil(settled, 30000));
    for (bool table : {false, true}) {
        SCOPED_TRACE(table ? "the table's export" : "the picture's export");
        if (table) {
            g->VerTabla();
            ASSERT_TRUE(test::pumpUntil([&] { return settled() && !g->state().probes.tableStale(); }, 30000));
        }
        const ui::GraphControls& c = g->controls();
        QList<QLabel*> captions;
        for (const ui::TopSlot& s : c.top)
            if (s.caption && s.caption->isVisible() && !s.caption->text().trimmed().isEmpty()) captions << s.caption;
        ASSERT_GE(captions.size(), 8);
        const auto onScreen = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        const auto allShown = [&] {
            return std::all_of(captions.begin(), captions.end(), [&](QLabel* l) { return showsText(screen, onScreen(l)); });
        };
        ASSERT_TRUE(test::pumpUntil(allShown, 20000)) << "the captions are not on the screen before the dialog";

        // Looked at once the window manager has framed the dialog.
        QRect dialogFrame;
        QStringList hidden;
        bool seen = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (seen || !d || !d->isVisible() || d->frameGeometry() == d->geometry()) return;
            seen = true;
            test::pump(300);
            dialogFrame = d->frameGeometry();
            for (QLabel* l : captions)
                if (dialogFrame.intersects(onScreen(l)) || !showsText(screen, onScreen(l))) hidden << l->text();
            d->reject();
        });
        look.start(50);
        g->MiBtn_Click(5);
        look.stop();
        ASSERT_TRUE(seen) << "no file dialog was shown";
        EXPECT_TRUE(hidden.isEmpty()) << "hidden by the dialog at (" << dialogFrame.x() << ", " << dialogFrame.y()
                                      << ", " << dialogFrame.width() << " x " << dialogFrame.height()
                                      << "): " << hidden.join(", ").toStdString();
        // The whole dialog on the screen.
        EXPECT_TRUE(QRect(0, 0, 800, 600).contains(dialogFrame));
    }
    setSaveFileWindow({});
}

#endif

TEST_F(FileDialogTest, TheExportsFileDialogLeavesTheButtonBarInView) {
#ifndef TARSEL_TEST_XCB
    GTEST_SKIP() << "built without xcb";
#else
    if (!qEnvironmentVariableIsSet(test::kChildVariable)) {
        test::runUnderWindowManager("FileDialogTest.TheExportsFileDialogLeavesTheButtonBarInView", QSize(800, 600));
        return;
    }
    QPointer<GraphWindow> g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    scenario(g);
#endif
}

}  // namespace
}  // namespace tarsel::viewer
