/*
 * Carries out the graph window's button-bar commands and keeps the widgets that show their modes.
 * The constructor creates the lab timer, the zoom and delete markers and the zoom icon over the
 * surface, and filters mouse events of bar elements 0 and 14; clicks arrive through MiBtn_Click by
 * index. Zoom and delete mode each ask the controller to toggle. Then they either lock the
 * selection panel with a marker and a pointer through lockFor, or undo that lock. Graph state is
 * only read through state(), while the window's geometry, pointer and widgets are changed here.
 */
#include "graphwindow/ui/buttoncommands.h"

#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/ui/tarselwindow.h"
#include "shell/ui/windowmodel.h"
#include "graphwindow/graphcontroller.h"
#include "graphwindow/ui/periodpanel.h"
#include "viewer/viewmodes.h"
#include "viewer/windowcommands.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace tarsel::viewer::ui {
namespace {

using tarsel::ui::kTwipsPerPixel;
// The lab file that MaximizaLaboratorio creates is removed after this many milliseconds.
constexpr int kLabSignalMs = 5000;
const QColor kPanelGrey(0xE0, 0xE0, 0xE0);

// Rounds to the nearest pixel. If the factor is 15, 22 twips is 1.47, which gives 1 px.
int toPx(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

// A red bold mode marker at 6, 4 px on the surface, sized to its text and hidden until lockFor
// shows it.
QLabel* marker(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; background: transparent;"));
    l->adjustSize();
    l->move(6, 4);
    l->hide();
    return l;
}

// Mouse button and Shift state as the handlers take them.
int buttonNumber(Qt::MouseButton b) { return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 1; }

}  // namespace

ButtonCommands::ButtonCommands(QWidget* window, GraphControls& c, GraphController& controller, tarsel::ui::ButtonBar& bar,
                               PeriodPanel& period, std::function<void()> screenAdjust)
    : QObject(window), controller_(controller), window_(window), c_(c), bar_(bar), period_(period),
      screenAdjust_(std::move(screenAdjust)) {
    Timer_lab = new QTimer(this);
    Timer_lab->setObjectName(QStringLiteral("Timer_lab"));
    Timer_lab->setInterval(kLabSignalMs);
    connect(Timer_lab, &QTimer::timeout, this, &ButtonCommands::Timer_lab_Timer);

    lblZoomOn = marker(c_.Area, QStringLiteral("lblZoomOn"), Translate(QStringLiteral("GRAPHIC"), QStringLiteral("8")));
    lblDeleteOn = marker(c_.Area, QStringLiteral("lblDeleteOn"), Translate(QStringLiteral("GENERAL"), QStringLiteral("8")));
    // The zoom icon stands beside the zoom marker, clear of the coordinate
    // readout wherever that is.
    imgZoomMode = new QLabel(c_.Area);
    imgZoomMode->setObjectName(QStringLiteral("imgZoomMode"));
    imgZoomMode->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    // The icon stands 5 px right of the marker, on the same top, 18 px square.
    imgZoomMode->setGeometry(lblZoomOn->geometry().right() + 5, lblZoomOn->y(), 18, 18);
    imgZoomMode->hide();

    // Press, move and release of the close button and the drag handle.
    for (int i : {0, 14})
        if (QWidget* b = bar_.button(i)) b->installEventFilter(this);
}

// Only bar elements 0 and 14 are handled; other objects pass. Positions are scaled to twips
// without rounding.
bool ButtonCommands::eventFilter(QObject* watched, QEvent* event) {
    const int index = watched == bar_.button(0) ? 0 : watched == bar_.button(14) ? 14 : -1;
    if (index < 0) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPointF p = m->position() * kTwipsPerPixel;
        MiBtn_MouseDown(index, buttonNumber(m->button()), p.x(), p.y());
        // The right button on the close button has ended the program.
        return index == 0 && m->button() == Qt::RightButton;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPointF p = m->position() * kTwipsPerPixel;
        MiBtn_MouseMove(index, p.x(), p.y());
        return false;  // the bar's hover highlight follows
    }
    case QEvent::MouseButtonRelease: MiBtn_MouseUp(index); return false;
    default: return QObject::eventFilter(watched, event);
    }
}

// A right click on element 0 ends the program with a reason and code 0. A press on element 14
// records where the drag started.
void ButtonCommands::MiBtn_MouseDown(int index, int button, double x, double y) {
    if (index == 0 && button == 2) {
        WindowModel::instance().endProgram(QStringLiteral("close button, right click"), 0);
        return;
    }
    if (index == 14) controller_.beginWindowDrag(x, y);
}

// Moves the window by the offset between the recorded press point and the current point inside the
// handle, converted to pixels. A press at x 300 with the pointer now at 450 twips moves the window
// right by toPx(150). Because the handle travels with the window, later moves measure from the
// same press point.
void ButtonCommands::MiBtn_MouseMove(int index, double x, double y) {
    const GraphState& st = state();
    if (index != 14 || !st.mouse.windowDragActive) return;
    window_->move(window_->x() - toPx(st.mouse.windowDragX - x), window_->y() - toPx(st.mouse.windowDragY - y));
}

void ButtonCommands::MiBtn_MouseUp(int index) {
    if (index == 14) controller_.endWindowDrag();
}

void ButtonCommands::MiBtn_Click(int index) {
    const GraphState& st = state();
    // Whether the table is shown decides what export writes and whether zoom is allowed.
    const bool tableShown = !c_.flxData->isHidden();
    switch (index) {
    case 3: legendToggle(); return;
    case 5: controller_.exportView(tableShown); return;
    case 6: controller_.print(); return;
    case 7:
        if (zoomAllowed(st, tableShown)) Zoom();
        return;
    case 8: MaximizaLaboratorio(); return;
    case 10: helpToggle(); return;
    case 11: controller_.statistics(); return;
    case 12:
        // Delete mode is toggled only when the rules and the context's delete permission allow it.
        // Unlisted indices do nothing.
        if (deleteAllowed(st, ctx().gAllowDelete)) AskDeleteData();
        return;
    default: return;
    }
}

// Flips the legend's visibility. When it lies beyond the area's width, it moves to the corner and
// frameMeter, if found, goes directly below it.
void ButtonCommands::legendToggle() {
    QFrame* legend = c_.Leyenda;
    legend->setVisible(legend->isHidden());
    if (!legendBeyondArea(legend->x(), legend->width(), c_.Area->width())) return;
    legend->move(0, 0);
    if (auto* meter = window_->findChild<QWidget*>(QStringLiteral("frameMeter")))
        meter->move(legend->x(), legend->y() + legend->height());
}

void ButtonCommands::helpToggle() {
    QLabel* icon = c_.top[10].picture;
    // When the controller reports help mode on, the prompt is shown and then the what's-this
    // pointer and a boxed icon mark the mode; when off, both are restored.
    if (controller_.toggleHelpMode()) {
        myMsg(QStringLiteral("Seleccione el elemento del que desea ayuda"), 65, QStringLiteral("Ayuda Online"));
        window_->setCursor(Qt::WhatsThisCursor);
        icon->setFrameShape(QFrame::Box);
    } else {
        window_->unsetCursor();
        icon->setFrameShape(QFrame::NoFrame);
    }
}

void ButtonCommands::repaint() {
    // In table view the table is rebuilt; in any other view the graph is repainted.
    if (state().viewMode == viewer::ViewMode::Table) controller_.rebuildTable();
    else controller_.repaint();
}

void ButtonCommands::Zoom() {
    // The period panel's axis texts are taken before the controller toggles zoom.
    period_.takeAxisTexts();
    // True means zoom mode is now on: icon, marker, cross pointer and locked panel. False undoes
    // all of these and repaints.
    if (controller_.zoom()) {
        imgZoomMode->show();
        imgZoomMode->raise();
        lockFor(lblZoomOn, Qt::CrossCursor);
        return;
    }
    c_.Area->unsetCursor();
    lblZoomOn->hide();
    imgZoomMode->hide();
    EnablePanel();
    controller_.repaint();
}

void ButtonCommands::AskDeleteData() {
    period_.takeAxisTexts();
    // Same toggle as zoom, with a horizontal-resize pointer, but leaving delete mode does not
    // repaint.
    if (controller_.toggleDeleteMode()) {
        lockFor(lblDeleteOn, Qt::SizeHorCursor);
        return;
    }
    EnablePanel();
    c_.Area->unsetCursor();
    lblDeleteOn->hide();
}

// DisablePanel only disables, so the grey is applied here. EnablePanel removes it.
void ButtonCommands::lockFor(QLabel* marker, Qt::CursorShape pointer) {
    c_.Area->setCursor(pointer);
    marker->show();
    marker->raise();
    DisablePanel();
    greyPanel(true);
}

// Resets the pointer, marker and panel, then tells the controller the mode has ended.
void ButtonCommands::leaveDeleteMode() {
    EnablePanel();
    c_.Area->unsetCursor();
    lblDeleteOn->hide();
    controller_.endDeleteMode();
}

void ButtonCommands::greyPanel(bool grey) {
    QPalette p = c_.InnerPict->palette();
    // Only the InnerPict background changes: grey while locked, white otherwise.
    p.setColor(QPalette::Window, grey ? kPanelGrey : QColor(Qt::white));
    c_.InnerPict->setPalette(p);
}

void ButtonCommands::EnablePanel() {
    setPanelEnabled(true);
    greyPanel(false);
}

void ButtonCommands::DisablePanel() { setPanelEnabled(false); }

void ButtonCommands::setPanelEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{c_.txtProfile, c_.cmbQuickSel, c_.txtFrom, c_.txtTo, c_.txtNetwork,
                                                      c_.InnerPict, c_.btnRefresh, c_.btnRefreshAll})
        w->setEnabled(on);
    // The range buttons follow the rest of the panel.
    on ? rangesEnabled() : rangesDisabled();
}

void ButtonCommands::rangesEnabled() {
    for (QToolButton* b : c_.btnRange) b->setEnabled(true);
}

void ButtonCommands::rangesDisabled() {
    for (QToolButton* b : c_.btnRange) b->setEnabled(false);
}

void ButtonCommands::CargaFrameConfig() {
    QFrame* f = c_.frameConfig;
    // Centred horizontally, keeping its current top.
    f->move(centredLeft(window_->width(), f->width()), f->y());
    // Its boxes show the settings when the controller is told it opened.
    const bool lab = ctx().gType == QLatin1String("LAB");
    // These four widgets show only in LAB windows, and any that are not found are skipped.
    for (const char* name : {"txtAxisXDif", "lblAxisXDif", "txtOrderby", "lblOrderby"})
        if (auto* w = f->findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(lab);
}

void ButtonCommands::MaximizaLaboratorio() {
    lab_.create(ctx().gDataPath);  // an existing file stays as it is
    // Starting a running QTimer restarts it, so a second press keeps the file for another full
    // interval.
    Timer_lab->start();
}

void ButtonCommands::Timer_lab_Timer() {
    // Stopped at its first timeout, so the file is removed once per start.
    Timer_lab->stop();
    lab_.remove();
}

void ButtonCommands::toggleSize(int shift) {
    const AppContext& c = ctx();
    // This is a reference, so toggledGeometry reads the flags as controller_.toggleSize has just
    // changed them.
    const WindowFlags& w = state().window;
    switch (controller_.toggleSize(shift)) {
    case SizeToggle::Resized: {
        const QRect r = toggledGeometry(w, c);
        // The toggled geometry is in twips, and each edge is converted to pixels separately.
        window_->setGeometry(toPx(r.left()), toPx(r.top()), toPx(r.width()), toPx(r.height()));
        if (screenAdjust_) screenAdjust_();
        repaint();
        return;
    }
    case SizeToggle::HeaderSwitched: repaint(); return;  // the header follows at the next layout pass
    case SizeToggle::None: return;
    }
}

}  // namespace tarsel::viewer::ui
