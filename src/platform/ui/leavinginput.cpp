#include "platform/ui/leavinginput.h"

#include <QApplication>
#include <QInputEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

namespace tarsel::ui {

namespace {

// The delivery, later, of `e`, which came to `to`. A pointer event shares
// its point with the device's record of it, which the next pointer event
// made overwrites (where it happened in the window, on the screen): a
// press, a release, a move, a wheel turn or an entry is made anew from its
// place in the window when it is delivered. Any other event is copied.
std::function<void()> laterDelivery(QObject* to, const QEvent* e) {
    QPointer<QObject> target(to);
    auto* window = qobject_cast<QWindow*>(to);
    const auto send = [target](QEvent& ev) {
        if (target) QCoreApplication::sendEvent(target, &ev);
    };
    if (window) switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* m = static_cast<const QMouseEvent*>(e);
            return [=, type = m->type(), at = m->position(), button = m->button(), buttons = m->buttons(),
                    mods = m->modifiers(), device = m->pointingDevice(), time = m->timestamp()] {
                if (!target) return;
                QMouseEvent ev(type, at, at, window->mapToGlobal(at), button, buttons, mods, device);
                ev.setTimestamp(time);
                send(ev);
            };
        }
        case QEvent::Wheel: {
            const auto* w = static_cast<const QWheelEvent*>(e);
            return [=, at = w->position(), pixels = w->pixelDelta(), angle = w->angleDelta(), buttons = w->buttons(),
                    mods = w->modifiers(), phase = w->phase(), inverted = w->inverted(), source = w->source(),
                    device = w->pointingDevice(), time = w->timestamp()] {
                if (!target) return;
                QWheelEvent ev(at, window->mapToGlobal(at), pixels, angle, buttons, mods, phase, inverted, source, device);
                ev.setTimestamp(time);
                send(ev);
            };
        }
        case QEvent::Enter: {
            const auto* n = static_cast<const QEnterEvent*>(e);
            return [=, at = n->position(), device = n->pointingDevice()] {
                if (!target) return;
                QEnterEvent ev(at, at, window->mapToGlobal(at), device);
                send(ev);
            };
        }
        default: break;
        }
    std::shared_ptr<QEvent> copy(e->clone());
    return [send, copy] {
        const std::unique_ptr<QEvent> ev(copy->clone());
        send(*ev);
    };
}

// The application's filter for one wait: input reaches the program at its
// windows (the window system's events go to a QWindow first), where it is
// taken aside, but for the ways out of the waiting window.
class WaitGate : public QObject {
public:
    WaitGate(QWidget* window, QWidget* back)
        : window_(window), back_(back), level_(QThread::currentThread()->loopLevel()) {}

    // What was taken aside, each to be delivered later, in the order it came.
    std::vector<std::function<void()>> held;

protected:
    bool eventFilter(QObject* to, QEvent* e) override {
        // A box that a way out opened runs its own loop: all of it goes.
        if (QThread::currentThread()->loopLevel() != level_ || !holds(to, e)) return false;
        held.push_back(laterDelivery(to, e));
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
    for (std::function<void()>& deliver : gate.held)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(deliver), Qt::QueuedConnection);
}

}  // namespace tarsel::ui
