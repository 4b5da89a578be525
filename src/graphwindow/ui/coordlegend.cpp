/*
 * Builds the coordinate legend and its two companion frames as readout frames of one time label
 * and four value labels, and lays them out in three or four columns. It places the legend by the
 * chart's placement rule, keeps it inside the area, and hangs the start-point frame above it and
 * the meter frame below. Mouse events on the legend go through the event filter to the
 * controller's drag callbacks. A double-click resets the place through the controller and repaints
 * with the room kept from the last paint.
 */
#include "graphwindow/ui/coordlegend.h"

#include "chart/legend.h"
#include "shell/ui/fittext.h"
#include "shell/ui/fullwindow.h"
#include "graphwindow/ui/controlarrays.h"

#include <QMouseEvent>

namespace tarsel::viewer::ui {
namespace {

// Design sizes (twips).
constexpr double kWidth = 3030, kLegendHeight = 780, kMeterHeight = 735;
constexpr double kRowHeight = 300, kInset = 45;
constexpr int kMinReadoutPixels = 7;
// Room kept between the default place and the first right-hand axis.
constexpr double kAxisGap = 60;

Readout buildReadout(QFrame* frame, const QString& xName, const QString& yName, quint32 bgr) {
    Readout r;
    r.frame = frame;
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, colourOf(bgr));
    frame->setPalette(p);
    r.x = tarsel::ui::plainLabel(QString(), frame, xName);
    for (int k = 0; k < 4; ++k) r.y[k] = tarsel::ui::plainLabel(QString(), frame, QStringLiteral("%1(%2)").arg(yName).arg(k));
    // The labels ignore the mouse, so a press over a readout reaches the frame and, for the
    // legend, the event filter installed on it.
    for (QLabel* l : {r.x, r.y[0], r.y[1], r.y[2], r.y[3]}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return r;
}

// The time across the top row, the values in columns below it.
void layOut(const Readout& r, double widthTwips, int columns) {
    // Column width is the inner width divided by the column count: a 200-pixel frame with a
    // 3-pixel inset gets three 64-pixel columns (2 pixels left over) or four of 48. Only the width
    // is set; each frame keeps the height it was built with.
    const int w = pxOfTwips(widthTwips), inset = pxOfTwips(kInset), row = pxOfTwips(kRowHeight);
    r.frame->resize(w, r.frame->height());
    r.x->setGeometry(inset, inset, w - 2 * inset, row);
    const int col = (w - 2 * inset) / columns;
    for (int k = 0; k < 4; ++k) {
        r.y[k]->setGeometry(inset + k * col, inset + row, col, row);
        r.y[k]->setVisible(k < columns);
    }
}

QRect boxPx(const chart::PanelBox& b) {
    return QRect(pxOfTwips(b.left), pxOfTwips(b.top), pxOfTwips(b.width), pxOfTwips(b.height));
}
chart::PanelBox boxOf(const QWidget* w) {
    return {twipsOfPx(w->x()), twipsOfPx(w->y()), twipsOfPx(w->width()), twipsOfPx(w->height())};
}

}  // namespace

CoordLegend::CoordLegend(const ViewSettings& view, chart::PanelDrag drag, std::function<void()> toDefaultPlace,
                         const GraphControls& c, QObject* parent)
    : QObject(parent), view_(view), drag_(std::move(drag)), toDefaultPlace_(std::move(toDefaultPlace)), c_(c) {
    // The design place, converted from twips; pintaLeyendaCOOR moves it later.
    c_.Leyenda->setGeometry(boxPx({480, 1200, kWidth, kLegendHeight}));
    legend_ = buildReadout(c_.Leyenda, QStringLiteral("COORDX"), QStringLiteral("COORDY"), 0xE0E0E0);
    auto frame = [this](const QString& name, const chart::PanelBox& b) {
        // Parented to the area like the legend, so placeFrames can use the legend's geometry
        // directly.
        auto* f = new QFrame(c_.Area);
        f->setObjectName(name);
        f->setGeometry(boxPx(b));
        f->hide();
        return f;
    };
    // Through colourOf's byte order this is red 180, green 201, blue 203.
    const quint32 greyBlue = 180 + 201 * 256 + 203 * 65536;
    iniPoint_ = buildReadout(frame(QStringLiteral("frameIniPoint"), {7335, 45, kWidth, kLegendHeight}),
                             QStringLiteral("INICOORDX"), QStringLiteral("INICOORDY"), greyBlue);
    meter_ = buildReadout(frame(QStringLiteral("frameMeter"), {7335, 1620, kWidth, kMeterHeight}),
                          QStringLiteral("DIFCOORDX"), QStringLiteral("DIFCOORDY"), greyBlue);
    // Lays the three frames out once at construction, with a default-constructed layout.
    applyLayout({});
    c_.Leyenda->setMouseTracking(true);
    c_.Leyenda->setCursor(Qt::SizeAllCursor);
    c_.Leyenda->installEventFilter(this);
}

void CoordLegend::applyLayout(const chart::ValuePanelLayout& layout) {
    const int columns = layout.fourthColumn ? 4 : 3;
    for (const Readout* r : {&legend_, &iniPoint_, &meter_}) {
        layOut(*r, layout.width, columns);
        // The labels' font is the frame's; fitReadout makes it smaller
        // for a text that needs it.
        if (layout.labelFontSize > 0) {
            QFont f = r->frame->font();
            f.setPointSize(layout.labelFontSize);
            r->frame->setFont(f);
        }
    }
    // Refits after the widths and font changed, since both set how much text a label can show.
    fitReadout();
}

void CoordLegend::fitReadout() {
    for (const Readout* r : {&legend_, &iniPoint_, &meter_})
        tarsel::ui::fitLabels({r->x, r->y[0], r->y[1], r->y[2], r->y[3]}, r->frame->font(), kMinReadoutPixels);
}

void CoordLegend::pintaLeyendaCOOR(const LegendRoom& room) {
    // Kept so a double-click can place the legend again over the same drawing.
    room_ = room;
    const chart::CoordLegendPlace p = chart::pintaLeyendaCOOR(view_, twipsOfPx(c_.Area->width()), boxOf(c_.Leyenda),
                                                              boxOf(iniPoint_.frame), boxOf(meter_.frame));
    QRect r = boxPx(p.legend);
    // At its default place the legend stays left of the right-hand axes,
    // whose units and top values would be hidden under it.
    const bool defaultPlace = view_.legendX == 0 || view_.legendY == 0;
    // Only with more than one axis and after a drawing has set plotRight; the right edge then
    // stays one pixel left of the point 60 twips before the plot's right end.
    if (defaultPlace && room.axes > 1 && room.plotRight > 0)
        r.moveRight(std::min(r.right(), pxOfTwips(room.plotRight - kAxisGap) - 1));
    // Kept inside the area, whatever place was chosen on another screen.
    r.moveLeft(std::max(0, std::min(r.left(), c_.Area->width() - r.width())));
    r.moveTop(std::max(0, std::min(r.top(), c_.Area->height() - r.height())));
    c_.Leyenda->move(r.topLeft());
    placeFrames();
    c_.Leyenda->show();
    c_.Leyenda->raise();
}

void CoordLegend::placeFrames() {
    const QRect l = c_.Leyenda->geometry();
    // Both frames share the legend's left edge and touch it: the meter starts on the row below its
    // bottom, the start point ends on the row above its top.
    meter_.frame->move(l.left(), l.bottom() + 1);
    iniPoint_.frame->move(l.left(), l.top() - iniPoint_.frame->height());
}

void CoordLegend::Leyenda_DblClick() {
    // toDefaultPlace runs first, so the repaint reads whatever place it leaves in the view
    // settings.
    if (toDefaultPlace_) toDefaultPlace_();
    pintaLeyendaCOOR(room_);
}

void CoordLegend::hide() { c_.Leyenda->hide(); }

void CoordLegend::clearReadouts() {
    for (const Readout* r : {&legend_, &iniPoint_, &meter_})
        for (QLabel* l : {r->x, r->y[0], r->y[1], r->y[2], r->y[3]}) l->clear();
}

bool CoordLegend::eventFilter(QObject* watched, QEvent* event) {
    if (watched != c_.Leyenda) return QObject::eventFilter(watched, event);
    // Only a mouse event is a QMouseEvent: the cast waits for the type.
    const auto at = [event] {
        const QPointF p = static_cast<QMouseEvent*>(event)->position();
        return std::pair{twipsOfPx(int(p.x())), twipsOfPx(int(p.y()))};
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto [x, y] = at();
        // Press, move, release and double-click on the legend are consumed here; positions go to
        // the controller in twips, relative to the legend.
        if (drag_.press) drag_.press(chart::Panel::CoordLegend, x, y);
        return true;
    }
    case QEvent::MouseMove: {
        // Any move over the legend blanks its readout.
        legend_.x->clear();
        for (QLabel* l : legend_.y) l->clear();
        const auto [x, y] = at();
        // The controller keeps the new place in the view settings.
        const auto moved = drag_.move ? drag_.move(chart::Panel::CoordLegend, x, y, boxOf(c_.Leyenda),
                                                   twipsOfPx(c_.Area->width()), twipsOfPx(c_.Area->height()))
                                      : std::nullopt;
        if (moved) {
            // Only when the controller returns a new box is the legend moved, with its frames
            // following.
            c_.Leyenda->move(pxOfTwips(moved->left), pxOfTwips(moved->top));
            placeFrames();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (drag_.release) drag_.release(chart::Panel::CoordLegend);
        return true;
    case QEvent::MouseButtonDblClick:
        Leyenda_DblClick();
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace tarsel::viewer::ui
