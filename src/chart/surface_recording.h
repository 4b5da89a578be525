#pragma once
// Drawing surface that keeps every call with its arguments instead of
// drawing, for tests. Its metrics are fixed so positions come out exact: a
// character is 10 twips per point wide (80 twips at 8 points), a line 24
// twips per point high (192 twips at 8 points).
#include "chart/surface.h"

#include <QList>
#include <QStringList>

namespace tarsel::chart {

class RecordingSurface : public Surface {
public:
    explicit RecordingSurface(double widthTwips = 10000, double heightTwips = 5700)
        : width_(widthTwips), height_(heightTwips) {}

    double scaleWidth() const override { return width_; }
    double scaleHeight() const override { return height_; }

    const QList<SurfaceCall>& calls() const { return calls_; }
    // The calls of one kind, in order.
    QList<SurfaceCall> calls(SurfaceCall::Kind kind) const;
    // The printed texts, in order.
    QStringList texts() const;
    // Every call as one line (SurfaceCall::toString()).
    QStringList lines() const;
    void forget() { calls_.clear(); }

protected:
    void note(const SurfaceCall& c) override { calls_.append(c); }
    void paintText(const SurfaceFont&, quint32, double, double, const QString&) override {}
    void paintLine(double, double, double, double, const Pen&) override {}
    void paintBox(double, double, double, double, const Pen&, bool) override {}
    void paintCircle(double, double, double, const Pen&) override {}
    void paintClear(quint32) override {}
    double measureWidth(const SurfaceFont& f, const QString& text) const override { return text.size() * f.size * 10; }
    double measureHeight(const SurfaceFont& f) const override { return f.size * 24; }

private:
    double width_, height_;
    QList<SurfaceCall> calls_;
};

}  // namespace tarsel::chart
