#pragma once
// The statistics command of the graph window (button 11): the panel widget
// placed in the window's imgEstad frame, which floats in the chart area,
// and the toggle that closes the panel or computes and shows it. The
// figures, the panel's rules and its export live in src/tables; this file
// only plugs them into the window.
#include "graphwindow/graphcontroller.h"
#include "graphwindow/ui/graphcontrols.h"
#include "viewer/readpacing.h"

#include <QObject>
#include <functional>

namespace tarsel::tables::ui { class StatsPanelWidget; }

namespace tarsel::viewer::ui {

class StatsView : public QObject {
    Q_OBJECT
public:
    // The controller opens, computes and closes the panel (its state: the
    // rows, whether it shows); `widget` shows the panel in the controls'
    // imgEstad frame.
    StatsView(QWidget* window, GraphControls& c, GraphController& controller, tables::ui::StatsPanelWidget* widget);

    // Statistics: closes the panel when it is open (also when another part
    // hid the frame, as a zoom drag does); otherwise shows the busy notice,
    // lets queued paints run once (and again between slices of rows), computes every selected probe's row, the
    // average of averages and the ratio line, and shows the panel. Probes
    // that could not be read are told in one message; the rest is shown.
    void Statistics();

    tables::ui::StatsPanelWidget* panel() const { return panel_; }
    // The slices of the run's reads (the wait is the view's own: the window
    // repaints between them). Tests shorten them.
    viewer::ReadPacing pacing;
    // The events its waits run (see GraphPainter::waitEvents); by default
    // all but the user's input.
    std::function<void()> waitEvents;

protected:
    // Whoever hides the frame (the reload, a zoom drag) closes the panel in
    // the state too, so printing and the next toggle see it closed; the
    // window put away closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GraphController& controller_;
    const ViewSettings& view_;
    QWidget* window_;
    GraphControls& c_;
    tables::ui::StatsPanelWidget* panel_;
};


}  // namespace tarsel::viewer::ui
