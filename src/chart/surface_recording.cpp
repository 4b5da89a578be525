/*
 * Answers queries over the recorded call list: it filters by kind, collects the non-empty Print
 * texts, or renders every call through SurfaceCall::toString(). Each query keeps the recorded
 * order.
 */
#include "chart/surface_recording.h"

namespace tarsel::chart {

QList<SurfaceCall> RecordingSurface::calls(SurfaceCall::Kind kind) const {
    QList<SurfaceCall> out;
    for (const SurfaceCall& c : calls_)
        if (c.kind == kind) out.append(c);
    return out;
}

QStringList RecordingSurface::texts() const {
    QStringList out;
    for (const SurfaceCall& c : calls_)
        if (c.kind == SurfaceCall::Print && !c.text.isEmpty()) out << c.text;
    return out;
}

QStringList RecordingSurface::lines() const {
    QStringList out;
    for (const SurfaceCall& c : calls_) out << c.toString();
    return out;
}

}  // namespace tarsel::chart
