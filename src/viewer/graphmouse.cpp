/*
 * Turns presses, moves and releases on the graph surface into changes of GraphState and outcomes
 * the window acts on. A press keeps the selection's start, its time in window.selFrom and its
 * position in mouse.dragStartX; moves draw the rectangle from there. The release writes the
 * ordered span to the zoom texts and the period boxes. The tooltip names the probes whose colours
 * are painted around the pointer.
 */
#include "viewer/graphmouse.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tarsel::viewer {
namespace {

double plotLeftmost(const GraphState& st) { return double(std::min(st.plot.plotLeft, st.plot.plotRight)); }

}  // namespace

bool sizeTogglePress(const AppContext& c, int button, int shift) {
    // Only a Shift of exactly kCtrlMask keeps the press from toggling, so Ctrl held with Shift or
    // Alt (3 or 6) still toggles.
    return button == kButtonRight && c.gGXWidth != 0 && shift != kCtrlMask;
}

PressOutcome areaMouseDown(GraphState& st, const AppContext& c, int button, int shift, double x, double y) {
    PressOutcome out;
    out.sizeToggle = sizeTogglePress(c, button, shift);
    if (out.sizeToggle) return out;
    // A measurement doesn't end the press: in zoom or delete mode the same press also starts a
    // selection.
    if (shift == kCtrlMask) {
        out.measuring = true;
        out.start = startMeasure(st, x, y);
    }
    if (!st.zoomMode && !st.deleteMode) return out;
    // Read by the drawn period; a delete drag starts inside the plot, a
    // zoom drag's start time may lie before the shown period.
    const double at = selectionX(st, x, st.deleteMode);
    st.window.selFrom = selectionTime(st, at);
    out.selecting = true;
    // The start position is held at the plot's left edge, so the rectangle and the release's
    // length test begin inside the plot; selFrom keeps the time read at the unclamped position.
    st.mouse.dragStartX = std::max(at, plotLeftmost(st));
    st.mouse.dragStartY = y;
    return out;
}

std::optional<QRectF> moveSelectionRect(const GraphState& st, int shift, double x) {
    if (shift == kCtrlMask || (!st.zoomMode && !st.deleteMode)) return std::nullopt;
    return selectionRect(st, selectionX(st, x, st.deleteMode));
}

ReleaseOutcome areaMouseUp(GraphState& st, int shift, double x) {
    ReleaseOutcome out;
    auto select = [&](double at) {
        st.window.selTo = selectionTime(st, at);
        out.span = orderedSpan(st.window.selFrom, st.window.selTo);
        st.period.setZoomRange(zoomText(out.span.from), zoomText(out.span.to));
        PeriodBox from = st.period.from(), to = st.period.to();
        from.setTagKeepingText(st.period.zoomFromText());
        to.setTagKeepingText(st.period.zoomToText());
        st.period.setBoxes(from, to);
    };
    // The zoom test uses the raw x, while the delete test below uses x held inside the plot. In
    // delete mode that branch runs second, so its action wins.
    if (shift != kCtrlMask && st.zoomMode && std::abs(x - st.mouse.dragStartX) > kMinSelection) {
        select(x);
        out.action = ReleaseAction::Zoom;
    }
    if (st.deleteMode) {
        const double at = selectionX(st, x, true);
        // Example: dragStartX 1000 and a release read at 1150 is a 150-twip drag, not over 200, so
        // delete mode just ends and nothing is asked.
        if (std::abs(at - st.mouse.dragStartX) > kMinSelection) {
            select(at);
            out.action = ReleaseAction::Delete;
        } else {
            out.action = ReleaseAction::EndDelete;
        }
    }
    return out;
}

QString DameLeyenda(const GraphState& st, quint32 colour) {
    QStringList names;
    for (int i : st.selectedRows())
        if (st.probes[i].colour == colour) names << st.probes[i].caption;
    return names.join(QStringLiteral(" / "));
}

LabTip labTooltip(const LabTip& current, double x, double y, const std::function<quint32(double, double)>& colourAt,
                  const std::function<QString(quint32)>& names) {
    LabTip tip = current;
    // Looks at a 3 by 3 block of points, column by column. A hit stops only its own column. A
    // white point in a later column hides the tip again, so the last column with a white point or
    // a named colour decides.
    for (double px = std::round(x - 1); px <= std::round(x + 1); ++px) {
        bool hit = false;
        for (double py = std::round(y - 1); py <= std::round(y + 1); ++py) {
            const quint32 c = colourAt(px, py);
            if (c == kWhite) {
                tip.text.clear();
                tip.visible = false;
                continue;
            }
            tip.text = names(c);
            if (!tip.text.isEmpty()) {
                hit = true;
                break;
            }
        }
        if (hit) {
            tip.visible = true;
            tip.left = x + 200;
            tip.top = y + 300;
        }
    }
    return tip;
}

}  // namespace tarsel::viewer
