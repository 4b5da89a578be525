#include "platform/paintturns.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QEvent>

namespace tarsel {

PaintTurns::PaintTurns() : last_(monotonicMs()) {}

void PaintTurns::turnIfDue() {
    const qint64 t = monotonicMs();
    if (t - last_ < kPaintEveryMs) return;
    paintsOnly();
    last_ = monotonicMs();
}

void PaintTurns::paintsOnly() {
    // A widget's update() queues an update request on its window (one asked
    // for while the window paints comes as an update-later first, which
    // queues the request); the request paints the window's changed parts
    // and nothing more.
    if (!QCoreApplication::instance()) return;
    exposures_.deliver();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

}  // namespace tarsel
