#include "graphwindow/ui/graphpainter.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "graphwindow/ui/graphsurface.h"

#include <QApplication>
#include <QTimer>
#include <optional>

namespace tarsel::viewer::ui {
namespace {

// The wait pointer for the life of one repaint, whatever way it ends.
class WaitPointer {
public:
    WaitPointer() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            set_ = true;
        }
    }
    ~WaitPointer() { restore(); }
    void restore() {
        if (set_) QApplication::restoreOverrideCursor();
        set_ = false;
    }

private:
    bool set_ = false;
};

const QString kPaintJob = QStringLiteral("paint");

}  // namespace

GraphPainter::GraphPainter(GraphController& controller, Surface* area, Surface* area2, QObject* parent)
    : QObject(parent), controller_(controller), area_(area), area2_(area2) {
    tell = [](const QString& m) { myMsg(m, 64, QString()); };
    for (Surface* s : {area, area2})
        if (s) connect(s, &Surface::resized, this, &GraphPainter::surfaceResized);
}

GraphPainter::~GraphPainter() = default;

QImage GraphPainter::areaImage() const { return areaPicture_ ? areaPicture_->image() : QImage(); }
QImage GraphPainter::area2Image() const { return area2Picture_ ? area2Picture_->image() : QImage(); }

void GraphPainter::repaint(std::function<void()> then) {
    if (then) followUps_.push_back(std::move(then));
    // Asked for while rows are read (a new size, during a wait between
    // slices): painted once that read is over.
    if (std::as_const(controller_).state().readsRunning > 0) {
        repaintAfterRead();
        return;
    }
    // A repaint asked for from a wait inside a repaint (its message boxes)
    // follows it, its follow-ups with it; outside a repaint job that holds
    // the guard, it runs at once.
    if (guard_.busy() && !inPaintJob_) {
        paintJob();
        return;
    }
    QPointer<GraphPainter> self(this);
    guard_.run(kPaintJob, [self] {
        if (!self) return;
        self->inPaintJob_ = true;
        self->paintJob();
        if (self) self->inPaintJob_ = false;
    });
}

void GraphPainter::paintJob() {
    // The follow-ups asked for until now wait for this drawing; those asked
    // for while it paints wait for the next one.
    std::vector<std::function<void()>> then;
    then.swap(followUps_);
    QPointer<GraphPainter> self(this);
    paintNow();
    if (!self) return;
    for (const auto& f : then) f();
}

void GraphPainter::repaintAfterRead() {
    if (deferred_) return;
    deferred_ = true;
    QPointer<GraphPainter> self(this);
    QTimer::singleShot(20, this, [self] {
        if (!self) return;
        self->deferred_ = false;
        self->repaint();
    });
}

bool GraphPainter::betweenSlices(bool& noticeShown) {
    QPointer<GraphPainter> self(this);
    if (!noticeShown) {
        noticeShown = true;
        if (notice) notice(true);
    }
    // The window repaints; clicks and keys wait for the end of the read
    // (but the ways out of the window).
    if (waitEvents) waitEvents();
    else QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return self && self->area_ && self->area2_;
}

void GraphPainter::paintNow() {
    if (!area_ || !area2_) return;
    QStringList messages;
    QPointer<GraphPainter> self(this);
    {
        WaitPointer wait;
        // The controller outlives the window; this painter may be gone once
        // a wait between slices returns (its window deleted meanwhile).
        GraphController& controller = controller_;
        const GraphState& st = std::as_const(controller).state();
        chart::GraphPaintInput in = chart::screenPaintInput(st);
        in.message = [&messages](const QString& m) { messages << m; };
        bool noticeShown = false;
        int pauses = 0;
        in.series.pacing = pacing;
        in.series.pacing.since = viewer::sliceClockMs();
        if (firstTry_ == 0) firstTry_ = in.series.pacing.since;
        in.series.pacing.firstTry = firstTry_;
        // A window closed meanwhile (deleted later) ends the read, and so
        // does its wait for the plant held by another program.
        const bool shown = area_->window()->isVisible();
        in.series.pacing.wait = [self, &noticeShown, &pauses, shown] {
            ++pauses;
            return self && self->betweenSlices(noticeShown) && (!shown || self->area_->window()->isVisible());
        };
        std::shared_ptr<void> reading = controller.readingRows();
        chart::GraphPictures painted = chart::paintPictures(st, area_->size(), area2_->size(), in);
        reading.reset();
        // The one write of a repaint into the state: the controller's.
        controller.applyPaintResult(painted.result);
        if (!self) return;
        lastPauses_ = pauses;
        if (!painted.result.series.overtaken) firstTry_ = 0;
        if (noticeShown && notice) notice(false);
        if (painted.result.series.abandoned || !area_ || !area2_) {
            // A flush of this program changed the plant during a wait of
            // the read: what was drawn is dropped and the graph read again.
            if (painted.result.series.overtaken && area_ && area2_) repaintAfterRead();
            return;
        }
        areaPicture_ = std::move(painted.area);
        area2Picture_ = std::move(painted.area2);
        result_ = std::move(painted.result);
        area_->setPicture(areaPicture_->image());
        area2_->setPicture(area2Picture_->image());
        ++repaints_;
    }
    emit painted(result_);
    for (const QString& m : messages) {
        if (!self) return;
        if (tell) tell(m);
    }
}

void GraphPainter::surfaceResized() {
    // Only a graph already painted is painted again, once for a burst of
    // size changes (the layout moves both surfaces).
    if (!areaPicture_ || resizePending_) return;
    resizePending_ = true;
    QPointer<GraphPainter> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->resizePending_ = false;
        const bool same = self->area_ && self->area2_ && self->areaPicture_ &&
                          self->areaPicture_->image().size() == self->area_->size() &&
                          self->area2Picture_->image().size() == self->area2_->size();
        if (!same) self->repaint();
    });
}

}  // namespace tarsel::viewer::ui
