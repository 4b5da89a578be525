/*
 * Turns Qt mouse events on the graph surface and on the table grid into twip-based handler calls,
 * and shows what the controller decides. AreaOverlay keeps the measuring line and the selection
 * band in twips and repaints only the pixel rectangles they cover, old and new, through an overlay
 * callback of the surface. AreaMouse filters press, move and release on the surface and presses on
 * the table viewport. A press asks the controller for a PressOutcome, a move refreshes the
 * readouts, the tooltip and the band, and a release asks for a ReleaseOutcome that ends in a zoom
 * fit, a confirmed deletion or nothing. Graph state is only read through state(); its changes are
 * requested from the controller or from ButtonCommands.
 */
#include "graphwindow/ui/areamouse.h"

#include <QApplication>
#include <utility>

#include "graphwindow/ui/buttoncommands.h"
#include "graphwindow/ui/controlarrays.h"
#include "graphwindow/ui/periodpanel.h"
#include "shell/ui/buttonbar.h"
#include "graphwindow/graphcontroller.h"

#include "platform/messages.h"
#include "shell/buttonbar.h"
#include "shell/context.h"
#include "shell/ui/fullwindow.h"
#include "shell/ui/tarselwindow.h"
#include "viewer/axissettings.h"
#include "viewer/datadeletion.h"
#include "viewer/graphmouse.h"
#include "viewer/period.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace tarsel::viewer::ui {
namespace {

constexpr double kTwipsPerPx = tarsel::ui::kTwipsPerPixel;
// The surface overlay of the line and the band.
constexpr int kMouseOverlay = 50;
// Rounds to whole twips. If the factor is 15, a position of 3.4 px gives 51 twips.
double twipsOf(double px) { return std::round(px * kTwipsPerPx); }
// Converts each of the four twip values on its own, so the width and height are rounded
// independently of the position.
QRect pxRect(double left, double top, double width, double height) {
    return QRect(pxOfTwips(left), pxOfTwips(top), pxOfTwips(width), pxOfTwips(height));
}

// The platform's Button and Shift arguments of a Qt mouse event.
int buttonOf(Qt::MouseButtons b) {
    // Each Qt button maps to its own platform bit and the bits are ORed. A move with the left and
    // right buttons held gives kButtonLeft | kButtonRight. Any other button adds 0.
    return (b & Qt::LeftButton ? kButtonLeft : 0) | (b & Qt::RightButton ? kButtonRight : 0) |
           (b & Qt::MiddleButton ? kButtonMiddle : 0);
}

// Accepts a null label and writes only a text that differs from the one shown.
void setCaption(QLabel* l, const QString& text) {
    if (l && l->text() != text) l->setText(text);
}

}  // namespace

// ---- the line and the band ----------------------------------------------------

AreaOverlay::AreaOverlay(Surface* area) : area_(area) {
    // The callback holds this, so the surface draws through this object for as long as the overlay
    // stays registered.
    area->setOverlay(kMouseOverlay, [this](QPainter& p) { draw(p); });
}

// Both ends are turned into pixels and normalized, because p2 may lie left of or above p1. The
// rectangle is then widened by 2 px on each side to cover the 1 px pen and the rounding, so even a
// horizontal line gets a rectangle 4 px high.
QRect AreaOverlay::lineRect() const {
    const QPointF a = line_.p1() / kTwipsPerPx, b = line_.p2() / kTwipsPerPx;
    return QRectF(a, b).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
}

// Same 2 px margin as the line, around the band's pixel rectangle.
QRect AreaOverlay::bandRect() const {
    const QRectF r(band_.topLeft() / kTwipsPerPx, band_.size() / kTwipsPerPx);
    return r.toAlignedRect().adjusted(-2, -2, 2, 2);
}

// Invalidates the old place before the change and the new place after it, so the old line is
// erased and the new one drawn. While hidden, the line is only stored.
void AreaOverlay::setLine(const QLineF& twips) {
    if (twips == line_) return;
    if (lineShown_) area_->update(lineRect());
    line_ = twips;
    if (lineShown_) area_->update(lineRect());
}

// Invalidates in both directions: showing must draw the line and hiding must erase it.
void AreaOverlay::setLineShown(bool on) {
    if (on == lineShown_) return;
    lineShown_ = on;
    area_->update(lineRect());
}

// Same old-then-new invalidation as setLine.
void AreaOverlay::setBand(const QRectF& twips) {
    if (twips == band_) return;
    if (bandShown_) area_->update(bandRect());
    band_ = twips;
    if (bandShown_) area_->update(bandRect());
}

void AreaOverlay::setBandShown(bool on) {
    if (on == bandShown_) return;
    bandShown_ = on;
    area_->update(bandRect());
}

// Draws in pixels. The band is drawn first as a dotted outline, 1 px short on the right and bottom
// so it stays inside its rectangle. It is skipped while its width is 0, as it is right after a
// press, even when shown. The line is drawn over it.
void AreaOverlay::draw(QPainter& p) const {
    if (bandShown_ && band_.width() > 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(QRectF(band_.topLeft() / kTwipsPerPx, band_.size() / kTwipsPerPx).adjusted(0, 0, -1, -1));
    }
    if (lineShown_) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QLineF(line_.p1() / kTwipsPerPx, line_.p2() / kTwipsPerPx));
    }
}

// ---- the handlers -------------------------------------------------------------

AreaMouse::AreaMouse(QWidget* window, GraphControls& c, GraphController& controller, ButtonCommands& commands,
                     PeriodPanel& period, CoordLegend& legend, tarsel::ui::ButtonBar& bar)
    : QObject(window), window_(window), c_(c), controller_(controller), commands_(commands), period_(period), legend_(legend),
      bar_(bar) {
    setObjectName(QStringLiteral("AreaMouse"));
    Surface* area = c.Area;
    // The overlay draws on the same surface whose events this object filters.
    overlay = std::make_unique<AreaOverlay>(area);
    // The default colour source takes the picture's pixel that contains the twip point; floor
    // keeps a point inside a pixel with that pixel. Outside the image it gives kWhite. Red goes to
    // the low byte and blue to the high byte, so pure red (255, 0, 0) gives 0x0000FF.
    pictureColour = [area](double x, double y) {
        const QImage& shown = area->picture();
        const QPoint at(int(std::floor(x / kTwipsPerPx)), int(std::floor(y / kTwipsPerPx)));
        if (!shown.valid(at)) return kWhite;
        const QRgb c = shown.pixel(at);
        return quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
    };

    // The legend's three readout frames, whose frames and labels the handlers show and write.
    coord = legend.Leyenda();
    start = legend.frameIniPoint();
    diff = legend.frameMeter();
    // The tooltip is a child of the surface, placed in surface pixels and hidden until showTooltip
    // decides otherwise.
    lblToolTip = tarsel::ui::plainLabel(QString(), area, QStringLiteral("lblToolTip"));
    lblToolTip->setWordWrap(true);
    lblToolTip->setAutoFillBackground(true);
    lblToolTip->setFrameShape(QFrame::Box);
    QPalette tip = lblToolTip->palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    lblToolTip->setPalette(tip);
    lblToolTip->hide();

    // Tracking delivers moves with no button held, so the readout follows the pointer at all
    // times.
    area->setMouseTracking(true);
    area->installEventFilter(this);
    c.flxData->viewport()->installEventFilter(this);
}

// Only press, move and release are handled: the position becomes twips and the modifiers become
// the Shift sum. Surface events are consumed after their handler. Table presses run
// flxData_MouseDown and then go on to the grid.
bool AreaMouse::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, e);
    auto* m = static_cast<QMouseEvent*>(e);
    const double x = twipsOf(m->position().x()), y = twipsOf(m->position().y());
    const int shift = shiftOf(m->modifiers());
    if (watched == c_.Area) {
        // A press or release reports the one button that changed; a move reports all the buttons
        // held.
        if (t == QEvent::MouseButtonPress) Area_MouseDown(buttonOf(m->button()), shift, x, y);
        else if (t == QEvent::MouseMove) Area_MouseMove(buttonOf(m->buttons()), shift, x, y);
        else Area_MouseUp(buttonOf(m->button()), shift, x, y);
        return true;
    }
    if (watched == c_.flxData->viewport() && t == QEvent::MouseButtonPress)
        flxData_MouseDown(buttonOf(m->button()), shift, x, y);
    return QObject::eventFilter(watched, e);
}

void AreaMouse::Area_MouseDown(int button, int shift, double x, double y) {
    // This is a reference to the controller's state, so the reads after areaPress see what that
    // call stored.
    const GraphState& st = state();
    const PressOutcome out = controller_.areaPress(button, shift, x, y);
    // A size-toggle press does nothing else: no measuring and no band change.
    if (out.sizeToggle) {
        commands_.toggleSize(shift);
        return;
    }
    if (out.measuring) {
        diff.frame->show();
        start.frame->show();
        overlay->setLine(QLineF(x, y, x, y));
        overlay->setLineShown(true);
        // Panels pushed above the surface come down, stacked from the top.
        if (start.frame->y() < 0) {
            // Restacks from 10 twips down: the start panel, then the legend just below it, then
            // the difference panel below that.
            start.frame->move(start.frame->x(), pxOfTwips(10));
            c_.Leyenda->move(c_.Leyenda->x(), start.frame->geometry().bottom() + 1);
            diff.frame->move(diff.frame->x(), c_.Leyenda->geometry().bottom() + 1);
        }
        // Start captions are written only for the axes that exist, at most four. A press outside
        // the plot shows " - " as the X difference instead.
        if (out.start.inside) {
            for (int i = 0; i < 4; ++i)
                if (i < st.numAxes()) setCaption(start.y[i], out.start.startY[i]);
            setCaption(start.x, out.start.startX);
        } else {
            setCaption(diff.x, QStringLiteral(" - "));
        }
        legend_.fitReadout();
    }
    // Every press collapses the old band to width 0, keeping its top and height, so draw skips it.
    overlay->setBand(QRectF(overlay->band().topLeft(), QSizeF(0, overlay->band().height())));
    if (!out.selecting) return;
    // A selecting press restarts the band at the controller's drag-start X with no size;
    // moveSelectionRect grows it as the mouse moves.
    overlay->setBand(QRectF(st.mouse.dragStartX, overlay->band().top(), 0, 0));
    overlay->setBandShown(true);
}

// The coordinate captions are written for all four Y slots, but the difference captions only for
// existing axes. The line's far end follows the pointer while its start stays at the press point;
// this happens even while the line is hidden, where it is only stored.
void AreaMouse::showReadout(double x, double y) {
    const GraphState& st = state();
    const viewer::Readout r = controller_.readoutAt(x, y);
    for (int i = 0; i < 4; ++i) setCaption(coord.y[i], r.coordY[i]);
    setCaption(coord.x, r.coordX);
    overlay->setLine(QLineF(overlay->line().p1(), QPointF(x, y)));
    for (int i = 0; i < 4 && i < st.numAxes(); ++i) setCaption(diff.y[i], r.diffY[i]);
    setCaption(diff.x, r.diffX);
    legend_.fitReadout();
}

void AreaMouse::showTooltip(double x, double y) {
    LabTip now{lblToolTip->text(), lblToolTip->isVisible(), 0, 0};
    const auto colour = [this](double px, double py) { return pictureColour ? pictureColour(px, py) : kWhite; };
    // labTooltip gets the current text and visibility, the point, a sampler that falls back to
    // white when pictureColour is empty, and DameLeyenda to name a colour.
    const LabTip tip = labTooltip(now, x, y, colour, [this](quint32 c) { return DameLeyenda(c); });
    lblToolTip->setText(tip.text);
    if (!tip.visible) {
        lblToolTip->hide();
        return;
    }
    const QFontMetrics fm(window_->font());
    // Half of the text advance plus 200 twips. If the factor is 15, a 100 px text gives (1500 +
    // 200) / 2 = 850 twips.
    const double w = (fm.horizontalAdvance(tip.text) * kTwipsPerPx + 200) / 2;
    // Three font lines high.
    const double h = 3 * fm.height() * kTwipsPerPx;
    lblToolTip->setGeometry(pxRect(tip.left, tip.top, w, h));
    lblToolTip->show();
    lblToolTip->raise();
}

void AreaMouse::Area_MouseMove(int, int shift, double x, double y) {
    // The tooltip is shown only for LAB windows, and the readout is refreshed on every move.
    if (ctx().gType == QLatin1String("LAB")) showTooltip(x, y);
    showReadout(x, y);
    const GraphState& st = state();
    if (overlay->bandShown())
        if (const auto band = moveSelectionRect(st, shift, x)) overlay->setBand(*band);
    // Each move over the graph clears the bar's hover highlight.
    bar_.pintaBtn(kNoButton);
}

void AreaMouse::hideMeasure() {
    diff.frame->hide();
    start.frame->hide();
    overlay->setLineShown(false);
}

void AreaMouse::Area_MouseUp(int, int shift, double x, double) {
    const GraphState& st = state();
    // The band and the measuring panels go away whatever the outcome.
    overlay->setBandShown(false);
    const ReleaseOutcome out = controller_.areaRelease(shift, x);
    hideMeasure();
    if (out.action == ReleaseAction::Zoom) {
        controller_.fitAxes();
        return;
    }
    // Every action other than Zoom, Delete and EndDelete ends here.
    if (out.action != ReleaseAction::Delete && out.action != ReleaseAction::EndDelete) return;
    bool deleted = false;
    if (out.action == ReleaseAction::Delete) {
        // myMsg waits for an answer, and this object may be destroyed meanwhile. The QPointer
        // shows that, and nothing afterwards touches members once it is gone.
        QPointer<AreaMouse> self(this);
        const int answer = myMsg(deleteQuestion(out.span), 20, kDeleteTitle);
        if (!self) return;
        if (answer == kAnswerYes) {
            // The plant the window shows, whatever the context names now. A
            // window closed meanwhile (deleted later) ends the deletion's
            // wait for the reads of other programs: nothing is deleted.
            // The wait shows the working notice and the wait pointer, as the
            // views' waits do.
            const QPointer<QWidget> window(window_);
            // Visibility at the start: a window hidden then keeps waiting while hidden, while one
            // shown then ends the wait once it is hidden or destroyed.
            const bool shown = window_->isVisible();
            bool waited = false;
            // Pairs the override pointer with the notice. The notice is called only while both
            // this object and the window still exist.
            const auto showWait = [&](bool on) {
                if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
                else QApplication::restoreOverrideCursor();
                if (self && window && notice) notice(on);
            };
            const DeleteResult r = DeleteData(ctx().gDataPath, st.plantData.plantId, out.span.from, out.span.to,
                                              kDeleteBusyTimeoutMs, [&, window, shown] {
                                                  // The first wait call switches the wait display on,
                                                  // once. Returning false ends the wait.
                                                  if (!waited) showWait(waited = true);
                                                  return window && (!shown || window->isVisible());
                                              });
            // Restores the override pointer exactly once, and only if it was set.
            if (waited) showWait(false);
            if (!self) return;
            // Done marks the rows deleted. Stopped, the wait ended above, passes silently; any
            // other outcome shows its message.
            if (r.outcome == DeleteOutcome::Done) {
                deleted = true;
            } else if (r.outcome != DeleteOutcome::Stopped) {
                platformMessage(deleteMessage(r));
                if (!self) return;
            }
        }
    }
    // Reached after a yes or a no, after a failed deletion and on EndDelete, so delete mode ends
    // with a redraw.
    endDeleteDrag(deleted);
}

// Delete mode is left first. rowsDeleted runs only after a deletion, and the redraw runs in both
// cases.
void AreaMouse::endDeleteDrag(bool deleted) {
    commands_.leaveDeleteMode();
    // The stored rows changed: the redraw reloads them all (table and
    // continuity included).
    if (deleted) controller_.rowsDeleted();
    controller_.redraw();
}

void AreaMouse::flxData_MouseDown(int button, int shift, double, double) {
    // The size and header toggles rebuild the table themselves; any other
    // press builds it when a probe was selected or the period reloaded
    // since it was built.
    if (sizeTogglePress(ctx(), button, shift)) commands_.toggleSize(shift);
    else controller_.ensureTable();
}

// std::as_const selects the const overload of state(), so this read-only path never calls a
// mutating accessor.
const GraphState& AreaMouse::state() const { return std::as_const(controller_).state(); }

// Delegates to the viewer's rule with the current state.
QString AreaMouse::DameLeyenda(quint32 colour) const { return viewer::DameLeyenda(state(), colour); }

}  // namespace tarsel::viewer::ui
