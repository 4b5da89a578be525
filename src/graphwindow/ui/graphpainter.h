#pragma once
// The graph window's repaint: paints the graph (chart::PintaGrafico) on two
// pictures the size of the Area and Area2 widgets and shows them there.
// Every repaint of the program (the load, a reload, a redraw, a profile or
// the settings applied, a new size of the surfaces) comes here through the
// controller's PintaGrafico step.
//
// The painting reads the controller's state, read-only; what it drew (the
// period, the axes' units and repairs, the geometry, the PF range and
// extremes read) the controller writes back once (applyPaintResult).
//
// What other parts of the window use:
// - painted(result) after every repaint, with the legend rows, the note
//   marks, the value panel's layout and the frame's result; lastResult()
//   holds the same between repaints.
// - areaImage() / area2Image(): the pictures as last painted (the state's
//   plot geometry matches them); Surface::setOverlay() on Area or Area2
//   draws over the picture without changing it (measuring line, rubber
//   band).
// - guard(): the one busy guard of repaints. A repaint asked for while a
//   repaint runs (from a message box's wait) runs after it, and what its
//   caller asked to follow the drawing (repaint(then): a reload's
//   continuity check) runs after that drawing, not at once.
//
// While it paints the pointer is the wait pointer; it is restored on every
// way out. A long read of rows (a year) goes in slices: between them the
// sources are closed and queued events run (the window repaints; clicks and
// keys wait for the end), and at the first of them the regenerating notice
// is shown and painted. Meanwhile a repaint asked for (a new size) follows
// the read, and a reload or timer tick is skipped (GraphState::readsRunning). The repaint's messages (probes whose file is missing, a failed
// read) are shown after the pictures, one box each.
#include "chart/graphpaint.h"
#include "chart/surface_image.h"
#include "graphwindow/graphcontroller.h"
#include "viewer/readpacing.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace tarsel::viewer::ui {

class Surface;

class GraphPainter : public QObject {
    Q_OBJECT
public:
    GraphPainter(GraphController& controller, Surface* area, Surface* area2, QObject* parent = nullptr);
    ~GraphPainter() override;

    // Repaints now, or after the running repaint (see guard()); then runs
    // `then` (may be empty).
    void repaint(std::function<void()> then = {});

    const chart::GraphPaintResult& lastResult() const { return result_; }
    // The pictures as last painted; null before the first repaint.
    QImage areaImage() const;
    QImage area2Image() const;
    // Repaints so far (tests and the parts that wait for a first picture).
    int repaints() const { return repaints_; }

    chart::PaintGuard& guard() { return guard_; }

    // How messages of a repaint are shown; by default myMsg (style 64).
    std::function<void(const QString&)> tell;
    // Shows (true: painted at once) or hides the regenerating notice.
    std::function<void(bool)> notice;
    // The events a wait of the read runs (the window's: its paints and
    // timers, and the ways out of it; the user's other input waits for the
    // end of the read). By default all but the user's input.
    std::function<void()> waitEvents;
    // The slices of a read; the wait is the painter's own. Tests shorten them.
    viewer::ReadPacing pacing;
    // Waits between slices of the last repaint.
    int lastPauses() const { return lastPauses_; }

signals:
    void painted(const chart::GraphPaintResult& result);

private:
    void paintNow();
    void surfaceResized();
    // The wait between two slices of a read; false when the painter or its
    // surfaces went away.
    bool betweenSlices(bool& noticeShown);
    void repaintAfterRead();
    // One repaint job: the follow-ups asked for so far, the drawing, then
    // they.
    void paintJob();

    GraphController& controller_;
    QPointer<Surface> area_, area2_;
    std::unique_ptr<chart::ImageSurface> areaPicture_, area2Picture_;
    chart::GraphPaintResult result_;
    chart::PaintGuard guard_;
    bool inPaintJob_ = false;
    bool resizePending_ = false;
    bool deferred_ = false;
    // What follows the next repaint job (asked for while one ran or a read
    // waited).
    std::vector<std::function<void()>> followUps_;
    int repaints_ = 0;
    int lastPauses_ = 0;
    // The first try of the painting that flushes keep starting over (slice
    // clock; 0: none under way): its time of letting the plant go for them
    // counts from there.
    qint64 firstTry_ = 0;
};

}  // namespace tarsel::viewer::ui
