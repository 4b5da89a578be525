#include "viewer/ui/graphwindow.h"

#include "platform/trace.h"
#include "shell/commandline.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/windowmodel.h"
#include "viewer/viewerload.h"
#include "viewer/viewerwork.h"

#include <QWindow>

namespace tarsel::viewer {

GraphWindow::GraphWindow()
    : PlaceholderWindow(window::kGraph, [this] {
          return Translate(QStringLiteral("MAIN"), viewMode_ == QLatin1String("TABLE") ? QStringLiteral("4")
                                                                                       : QStringLiteral("3"));
      }) {
    // Load step: the plant of a command-line start.
    ImportedPlant(commandLine());
}

void GraphWindow::CopyDataMdb() { viewer::CopyDataMdb(graphViewer().state); }

void GraphWindow::setViewMode(const QString& mode) {
    viewMode_ = mode;
    trace::line(QStringLiteral("VIEW %1 %2").arg(windowName(), mode));
    refresh();
}

void GraphWindow::VerTabla() { setViewMode(QStringLiteral("TABLE")); }

void GraphWindow::VerGrafico() { setViewMode(QStringLiteral("GRAPHIC")); }

void GraphWindow::embedInto(qint32 parentHandle) {
    if (parentHandle <= 0) return;
    // The host window of another program; a platform that cannot reach it
    // leaves the window on its own.
    if (QWindow* host = QWindow::fromWinId(static_cast<WId>(parentHandle))) {
        winId();
        if (windowHandle()) windowHandle()->setParent(host);
    }
}

void GraphWindow::showEvent(QShowEvent* e) {
    const AppContext& c = ctx();
    if (c.gNoHeader) {
        // The small size of an embedded start, without the header bar.
        barraTop()->hide();
        setGeometry(ui::px(c.gGXLeft), ui::px(c.gGXTop), ui::px(c.gGXWidth), ui::px(c.gGXHeight));
    }
    PlaceholderWindow::showEvent(e);
}

void GraphWindow::back() {
    if (!commandLine().isEmpty()) {
        // Started for another program: there is no menu to go back to.
        unload();
        return;
    }
    WindowModel::instance().showMainMenu();
    hide();
}

void registerViewerWindows() {
    WindowModel::instance().registerWindow(window::kGraph, [] { return new GraphWindow; });
}

}  // namespace tarsel::viewer
