#pragma once
// The drawing shared by the surfaces that paint with a QPainter (the
// picture and the printer): twips are mapped to device pixels by one
// factor, pens carry the width in device pixels and the dash style.
#include "chart/surface.h"

#include <QPainter>
#include <QPen>

namespace tarsel::chart {

class PainterSurface : public Surface {
protected:
    // `pixelsPerTwip`: device pixels per twip; `aliased`: no antialiasing,
    // and coordinates snap to whole pixels.
    PainterSurface(double pixelsPerTwip, bool aliased) : scale_(pixelsPerTwip), aliased_(aliased) {}

    // The painter to draw with, or nullptr when the device can't be painted.
    virtual QPainter* painter() = 0;
    // The device the fonts are measured on.
    virtual QPaintDevice* metricsDevice() const = 0;

    double dev(double twips) const;
    QPointF devPoint(double x, double y) const { return QPointF(dev(x), dev(y)); }
    QPen qpen(const Pen& pen) const;

    void paintText(const SurfaceFont& f, quint32 colour, double x, double y, const QString& text) override;
    void paintLine(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void paintBox(double x1, double y1, double x2, double y2, const Pen& pen, bool filled) override;
    void paintCircle(double cx, double cy, double r, const Pen& pen) override;
    double measureWidth(const SurfaceFont& f, const QString& text) const override;
    double measureHeight(const SurfaceFont& f) const override;

    double scale() const { return scale_; }

private:
    double scale_;
    bool aliased_;
};

}  // namespace tarsel::chart
