#pragma once
// What a press, a move and a release of the mouse over the graph surface
// do to the window state and the application context, without widgets;
// the graph window shows the outcome (graphwindow/ui/areamouse.h). Positions
// are twips on the graph surface; the maths is viewer/mousemaths.h.
//
// - A right click of a window started with a /GX geometry is the size and
//   header toggle; the table grid answers it too.
// - Ctrl (Shift exactly 2) with any button starts a measurement.
// - In zoom or delete mode a press starts a selection; the release zooms
//   into it, or hands the span to the delete confirmation. Both ends are
//   read by the drawn frame's period; a delete drag is held inside the plot.
#include "shell/context.h"
#include "viewer/mousemaths.h"

#include <Qt>

#include <functional>
#include <optional>

namespace tarsel::viewer {

// Buttons and the Shift argument as the platform's bit masks.
inline constexpr int kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
// The Shift argument of a key or mouse event's modifiers.
inline int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShiftMask : 0) | (m & Qt::ControlModifier ? kCtrlMask : 0) |
           (m & Qt::AltModifier ? kAltMask : 0);
}
// Where a selection must travel, twips (that far does nothing).
inline constexpr double kMinSelection = 200;

// A press that belongs to the size and header toggle of a window started
// with a /GX geometry (see toggleSize in viewer/windowcommands.h): the
// right button, gGXWidth not 0, Ctrl not held. It ends the press, also
// when its Shift value toggles nothing.
bool sizeTogglePress(const AppContext& c, int button, int shift);

// ---- press, move, release ----------------------------------------------------

struct PressOutcome {
    bool sizeToggle = false;             // the press ended there: the window toggles its size
    bool measuring = false;              // Ctrl press: start panel, difference panel and line
    MeasureStart start;                  // the start point's texts (kept only inside the plot)
    bool selecting = false;              // zoom or delete mode: a selection began at dragStartX
};
// Area_MouseDown: sets the measuring start, the dragged span's start and
// dragStartX/Y.
PressOutcome areaMouseDown(GraphState& st, const AppContext& c, int button, int shift, double x, double y);

// The selection rectangle for a move while one is shown (Ctrl not held, a
// mode on, the pointer not left of the plot); nullopt leaves it as it is.
std::optional<QRectF> moveSelectionRect(const GraphState& st, int shift, double x);

enum class ReleaseAction {
    None,       // nothing selected (a short zoom drag, no mode)
    Zoom,       // the zoom texts and period tags hold the span: repaint
    Delete,     // ask to delete `span`, then end delete mode
    EndDelete,  // a short delete drag: end delete mode, nothing asked
};
struct ReleaseOutcome {
    ReleaseAction action = ReleaseAction::None;
    SelectedSpan span;  // Zoom, Delete
};
// Area_MouseUp's choice: a drag of more than 200 twips in zoom mode (Ctrl
// not held) or in delete mode sets the dragged span's end, the zoom texts and the period
// tags to the ordered span.
ReleaseOutcome areaMouseUp(GraphState& st, int shift, double x);

// ---- the laboratory tooltip ----------------------------------------------

// DameLeyenda: the names of the legend rows (the selected probes, in list
// order) drawn in exactly `colour`, joined by " / "; "" for none.
QString DameLeyenda(const GraphState& st, quint32 colour);

// What the tooltip shows after a move: the colours around the pointer
// (x - 1 .. x + 1, y - 1 .. y + 1 twips) looked up in the painted picture;
// a white point blanks and hides it, a probe's colour names it and shows
// it 200 twips right of and 300 below the pointer.
struct LabTip {
    QString text;
    bool visible = false;
    double left = 0, top = 0;
};
LabTip labTooltip(const LabTip& current, double x, double y, const std::function<quint32(double, double)>& colourAt,
                  const std::function<QString(quint32)>& names);

}  // namespace tarsel::viewer
