/*
 * Drawing shared by the QPainter-based surfaces. Each paint call fetches painter() and does
 * nothing when it is null. Twips are converted with dev(), and the pen is built by qpen from the
 * Surface's pen. Fonts are measured on metricsDevice, so text widths and heights in twips match
 * what paintText draws.
 */
#include "chart/surface_painter.h"

#include <QFontMetricsF>
#include <cmath>

namespace tarsel::chart {

// Twips times scale; when aliased, the result is rounded half up to a whole pixel. At 1/15, 500
// twips gives 33.33 and becomes 33, while 7.5 twips gives 0.5 and becomes 1.
double PainterSurface::dev(double twips) const {
    const double d = twips * scale_;
    return aliased_ ? std::floor(d + 0.5) : d;
}

QPen PainterSurface::qpen(const Pen& pen) const {
    QPen p(toQColor(pen.colour));
    p.setWidth(pen.width);
    p.setStyle(pen.dash == DashStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    // Pens wider than one pixel get round caps; one-pixel pens get square caps.
    p.setCapStyle(pen.width > 1 ? Qt::RoundCap : Qt::SquareCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void PainterSurface::paintText(const SurfaceFont& f, quint32 colour, double x, double y, const QString& text) {
    QPainter* p = painter();
    if (!p) return;
    const QFont font = makeQFont(f, aliased_);
    p->setFont(font);
    p->setPen(toQColor(colour));
    const QFontMetricsF fm(font, metricsDevice());
    // The Surface puts the text's top-left corner at the position, but drawText takes the
    // baseline, so the ascent in device pixels is added.
    p->drawText(QPointF(dev(x), dev(y) + fm.ascent()), text);
}

void PainterSurface::paintLine(double x1, double y1, double x2, double y2, const Pen& pen) {
    QPainter* p = painter();
    if (!p) return;
    p->setPen(qpen(pen));
    p->drawLine(devPoint(x1, y1), devPoint(x2, y2));
}

void PainterSurface::paintBox(double x1, double y1, double x2, double y2, const Pen& pen, bool filled) {
    QPainter* p = painter();
    if (!p) return;
    const QPointF a = devPoint(x1, y1), b = devPoint(x2, y2);
    if (filled) {
        // Both corners belong to the box.
        const QRectF r = QRectF(a, b).normalized();
        // A QRect built from two points includes both corner pixels. The unaliased QRectF spans
        // only the distance between the corners.
        if (aliased_)
            p->fillRect(QRect(r.topLeft().toPoint(), r.bottomRight().toPoint()), toQColor(pen.colour));
        else
            p->fillRect(r, toQColor(pen.colour));
        return;
    }
    p->setPen(qpen(pen));
    // The outline is drawn as four separate lines with the same pen.
    p->drawLine(QPointF(a.x(), a.y()), QPointF(b.x(), a.y()));
    p->drawLine(QPointF(b.x(), a.y()), QPointF(b.x(), b.y()));
    p->drawLine(QPointF(b.x(), b.y()), QPointF(a.x(), b.y()));
    p->drawLine(QPointF(a.x(), b.y()), QPointF(a.x(), a.y()));
}

void PainterSurface::paintCircle(double cx, double cy, double r, const Pen& pen) {
    QPainter* p = painter();
    if (!p) return;
    p->setPen(qpen(pen));
    p->setBrush(Qt::NoBrush);
    // The radius is scaled but not passed through dev(), so it is not snapped even when aliased.
    p->drawEllipse(devPoint(cx, cy), r * scale_, r * scale_);
}

double PainterSurface::measureWidth(const SurfaceFont& f, const QString& text) const {
    const QFontMetricsF fm(makeQFont(f, aliased_), metricsDevice());
    // Device measurements are divided by the scale to turn them back into twips.
    return fm.horizontalAdvance(text) / scale_;
}

double PainterSurface::measureHeight(const SurfaceFont& f) const {
    const QFontMetricsF fm(makeQFont(f, aliased_), metricsDevice());
    return fm.lineSpacing() / scale_;
}

}  // namespace tarsel::chart
