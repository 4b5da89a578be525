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

StatsView::StatsView(QWidget* window, GraphControls& c, GraphState& state)
    : QObject(window), state_(state), window_(window), c_(c) {
    setObjectName(QStringLiteral("statsView"));
    panel_ = new tables::ui::StatsPanelWidget(c_.imgEstad, state_,
                                              tables::ui::StatsPanelWidget::Placement::FillsParent);
    tables::translateStatsCaptions(state_.statsPanel);
    panel_->refresh();
    c_.imgEstad->installEventFilter(this);
    window_->installEventFilter(this);
}

bool StatsView::eventFilter(QObject* watched, QEvent* event) {
    // Only an explicit hide: the frame also hears of its window hiding.
    if (watched == c_.imgEstad && event->type() == QEvent::Hide && c_.imgEstad->isHidden())
        state_.view.statsShown = false;
    // The window put away (back to the menu): the next opening starts closed.
    if (watched == window_ && event->type() == QEvent::Hide && window_->isHidden()) c_.imgEstad->hide();
    return QObject::eventFilter(watched, event);
}

void StatsView::Statistics() {
    GraphState& s = state_;
    if (c_.imgEstad->isHidden()) s.view.statsShown = false;
    if (s.view.statsShown) {
        s.view.statsShown = false;
        c_.imgEstad->hide();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c_.frameRegenerando->show();
    c_.frameRegenerando->raise();
    c_.frameRegenerando->repaint();
    // The notice paints; a click waits for the run to end.
    QPointer<QWidget> alive(window_);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!alive) {
        QApplication::restoreOverrideCursor();
        return;
    }
    tables::StatsOptions o = tables::StatsOptions::fromState(s);
    o.areaWidth = c_.Area->width() * tarsel::ui::kTwipsPerPixel;
    o.areaHeight = c_.Area->height() * tarsel::ui::kTwipsPerPixel;
    // Between slices of rows the window repaints (clicks and keys wait for
    // the end); a window closed meanwhile ends the run.
    o.pacing = pacing;
    o.pacing.since = monotonicMs();
    o.pacing.wait = [alive] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return bool(alive);
    };
    tables::translateStatsCaptions(s.statsPanel);
    s.view.statsShown = true;
    tables::StatsRun run;
    {
        viewer::ReadingScope reading(s.readsRunning);
        run = tables::computeStatistics(s, o);
    }
    if (!alive || run.abandoned) {
        QApplication::restoreOverrideCursor();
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
