#include "platform/ui/leavinginput.h"

#include <QApplication>
#include <QInputEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <memory>
#include <vector>

namespace tarsel::ui {

namespace {

// A copy of `e`, which came to `window`, to deliver later. A pointer
// event's points are shared with the device's record of them, which the
// next events change: the copy of a press, a release, a move, a wheel turn
// or an entry is made anew from where it happened in the window.
QEvent* copyOf(const QEvent* e, const QWindow* window) {
    const auto global = [window](const QPointF& at) { return window->mapToGlobal(at); };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* m = static_cast<const QMouseEvent*>(e);
        auto* out = new QMouseEvent(m->type(), m->position(), m->position(), global(m->position()), m->button(),
                                    m->buttons(), m->modifiers(), m->pointingDevice());
        out->setTimestamp(m->timestamp());
        return out;
    }
    case QEvent::Wheel: {
        const auto* w = static_cast<const QWheelEvent*>(e);
        auto* out = new QWheelEvent(w->position(), global(w->position()), w->pixelDelta(), w->angleDelta(), w->buttons(),
                                    w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
        out->setTimestamp(w->timestamp());
        return out;
    }
    case QEvent::Enter: {
        const auto* n = static_cast<const QEnterEvent*>(e);
        return new QEnterEvent(n->position(), n->position(), global(n->position()), n->pointingDevice());
    }
    default: return e->clone();
    }
}

// The application's filter for one wait: input reaches the program at its
// windows (the window system's events go to a QWindow first), where it is
// taken aside, but for the ways out of the waiting window.
class WaitGate : public QObject {
public:
    WaitGate(QWidget* window, QWidget* back)
        : window_(window), back_(back), level_(QThread::currentThread()->loopLevel()) {}

    struct Held {
        QPointer<QObject> to;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held;

protected:
    bool eventFilter(QObject* to, QEvent* e) override {
        // A box that a way out opened runs its own loop: all of it goes.
        if (QThread::currentThread()->loopLevel() != level_ || !holds(to, e)) return false;
        auto* window = qobject_cast<QWindow*>(to);
        held.push_back({to, std::unique_ptr<QEvent>(window ? copyOf(e, window) : e->clone())});
        return true;
    }

private:
    bool ofWindow(const QObject* to) const {
        return window_ && (to == window_.data() || to == window_->windowHandle());
    }

    // Whether a mouse button event on the window `to` falls on Back.
    bool onBack(QWindow* to, const QEvent* e) const {
        if (!back_ || !ofWindow(to) || !back_->isVisible()) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: break;
        default: return false;
        }
        const QPoint at = static_cast<const QMouseEvent*>(e)->position().toPoint();
        const QWidget* hit = window_->childAt(at);
        return hit && (hit == back_.data() || back_->isAncestorOf(hit));
    }

    bool holds(QObject* to, QEvent* e) const {
        // The window system's close (the close button, Alt+F4): the waiting
        // window's goes, another window's waits.
        if (e->type() == QEvent::Close) return e->spontaneous() && !ofWindow(to);
        // A shortcut the keys made.
        if (e->type() == QEvent::Shortcut) return true;
        auto* window = qobject_cast<QWindow*>(to);
        if (!window || !dynamic_cast<QInputEvent*>(e)) return false;
        return !onBack(window, e);
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> back_;
    int level_;
};

}  // namespace

void runWaitEvents(QWidget* window, QWidget* back) {
    if (!QCoreApplication::instance()) return;
    WaitGate gate(window, back);
    QCoreApplication::instance()->installEventFilter(&gate);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&gate);
    // Back in the queue, in the order it came: delivered after the read (a
    // next wait takes it aside again).
    for (WaitGate::Held& h : gate.held)
        if (h.to) QCoreApplication::postEvent(h.to, h.event.release());
}

}  // namespace tarsel::ui
