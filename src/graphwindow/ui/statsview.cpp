#include "graphwindow/ui/statsview.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/ui/tarselwindow.h"
#include "tables/statslayout.h"
#include "tables/statsource.h"
#include "tables/ui/statspanelwidget.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace tarsel::viewer::ui {

StatsView::StatsView(QWidget* window, GraphControls& c, GraphController& controller, tables::ui::StatsPanelWidget* widget)
    : QObject(window), controller_(controller), view_(std::as_const(controller).state().view), window_(window), c_(c),
      panel_(widget) {
    setObjectName(QStringLiteral("statsView"));
    controller_.translateStatsCaptions();
    panel_->refresh();
    c_.imgEstad->installEventFilter(this);
    window_->installEventFilter(this);
}

bool StatsView::eventFilter(QObject* watched, QEvent* event) {
    // Only an explicit hide: the frame also hears of its window hiding.
    if (watched == c_.imgEstad && event->type() == QEvent::Hide && c_.imgEstad->isHidden())
        controller_.closeStats();
    // The window put away (back to the menu): the next opening starts closed.
    if (watched == window_ && event->type() == QEvent::Hide && window_->isHidden()) c_.imgEstad->hide();
    return QObject::eventFilter(watched, event);
}

void StatsView::Statistics() {
    if (c_.imgEstad->isHidden()) controller_.closeStats();
    if (view_.statsShown) {
        controller_.closeStats();
        c_.imgEstad->hide();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c_.frameRegenerando->show();
    c_.frameRegenerando->raise();
    c_.frameRegenerando->repaint();
    // The notice paints; a click waits for the run to end. A window closed
    // meanwhile (deleted later) or put away (Back, the window system's
    // close) ends the run.
    QPointer<QWidget> alive(window_);
    const bool shown = window_->isVisible();
    const auto goes = [alive, shown] { return !alive || (shown && !alive->isVisible()); };
    const std::function<void()> events = waitEvents ? waitEvents : [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    events();
    if (goes()) {
        QApplication::restoreOverrideCursor();
        if (alive) c_.frameRegenerando->hide();
        return;
    }
    // Between slices of rows the window repaints (clicks and keys wait for
    // the end).
    viewer::ReadPacing slices = pacing;
    slices.since = viewer::sliceClockMs();
    slices.wait = [events, goes] {
        events();
        return !goes();
    };
    const tables::StatsRun run = controller_.openStats(c_.Area->width() * tarsel::ui::kTwipsPerPixel,
                                                       c_.Area->height() * tarsel::ui::kTwipsPerPixel, slices);
    if (!alive || run.abandoned) {
        QApplication::restoreOverrideCursor();
        if (alive) c_.frameRegenerando->hide();
        return;
    }
    panel_->refresh();
    c_.imgEstad->raise();
    c_.frameRegenerando->hide();
    QApplication::restoreOverrideCursor();
    const QString message = tables::statsRunMessage(run);
    if (!message.isEmpty()) platformMessage(message);
}

}  // namespace tarsel::viewer::ui
