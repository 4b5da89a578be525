#include "chart/frame.h"

#include "chart/axislayout.h"
#include "chart/primitives.h"
#include "chart/scales.h"
#include "platform/messages.h"
#include "shell/language.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tarsel::chart {

using viewer::kMaxAxes;
using viewer::kRectY1;
using viewer::kRectY2;

double rightMargin(int numAxes) {
    if (numAxes > 3) return kMarginRight + kFourthAxisMargin;
    if (numAxes == 3) return kMarginRight + kThirdAxisMargin;
    return kMarginRight;
}

QDateTime periodTextToDate(const QString& text) {
    const QString t = text.trimmed();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy/MM/dd"));
    const QString rest = t.mid(11);
    QTime time = QTime::fromString(rest, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("HH:mm"));
    if (!d.isValid() || !time.isValid() || t.size() < 16 || t.at(10) != QLatin1Char(' ')) return QDateTime();
    return QDateTime(d, time, Qt::UTC);
}

namespace {

// The width of `text` in Arial of `size` points (bold when asked) on `t`.
double textWidth(Surface& t, const QString& text, int size, bool bold) {
    t.setFontName(QStringLiteral("Arial"));
    t.setFontSize(size);
    t.setFontBold(bold);
    return t.textWidth(text);
}

void label(Surface& t, const QString& text, int size, bool bold, quint32 colour, double x, double y, int align) {
    drawText(text, t, QStringLiteral("Arial"), size, bold, colour, x, y, align, kWhite);
}

// One row of time labels, centred on their ticks: a text fits when it starts
// at least a blank's width (60 twips) after the end of the last text that
// fitted; fits() takes it as the row's new end.
struct LabelRow {
    double end = -1.0e18;
    bool fits(Surface& t, const QString& text, double centre) {
        t.setFontName(QStringLiteral("Arial"));
        t.setFontSize(8);
        t.setFontBold(false);
        const double half = t.textWidth(text) / 2;
        if (centre - half < end + 60) return false;
        end = centre + half;
        return true;
    }
};

// One frame as it is drawn: the input, the rectangle and the result, and
// what each step plans for the steps after it. The steps run in the order
// plotArea names them; each reads what the steps before it left here.
struct FrameDraft {
    FrameDraft(Surface& t, const PaintInput& i, double x0, double y0, double w0, double h0, bool spaced)
        : target(t), in(i), x(x0), y(y0), w(w0), h(h0), spacedLabels(spaced) {}
    Surface& target;
    const PaintInput& in;
    double x, y, w, h;
    bool spacedLabels;
    FrameResult res;
    long top = 0;                          // the axes' top
    std::array<YTicks, kMaxAxes> ticks{};  // the value steps of each axis
    std::array<QStringList, kMaxAxes> values;
    std::array<QString, kMaxAxes> captions;
    AxisPlacement place;

    // Axis 0 always, the others when in use.
    bool drawn(int k) const { return k == 0 || in.numAxes > k; }
};

// The geometry's data extremes before any curve, the period and the title.
void startFrame(FrameDraft& d) {
    viewer::PlotGeometry& g = d.res.geometry;
    for (int k = 0; k < kMaxAxes; ++k) {
        g.dataMax[k] = -1000000.f;
        g.dataMin[k] = 1000000.f;
    }
    d.res.period = d.in.period;
    label(d.target, d.in.view.graphTitle, 11, true, kBlack, d.x + d.w / 2, d.y + 200, kAlignCentre);
}

// Heights first, as the tick plan needs the axis height; then each axis'
// ticks, its maximum repaired when it is not above its minimum, and the
// message naming the drawn axes whose increment fell back to default ticks.
void planAxisTicks(FrameDraft& d) {
    FrameResult& res = d.res;
    viewer::PlotGeometry& g = res.geometry;
    g.plotBottom = roundEven(d.y + d.h - kMarginBottom);
    d.top = roundEven(d.y + kMarginTop);
    QStringList defaulted;
    for (int k = 0; k < kMaxAxes; ++k) {
        res.unitBox[k] = QStringLiteral("-");
        float axisMax = d.in.axisMax[k];
        if (axisMax <= d.in.axisMin[k]) res.repairedMax[k] = axisMax = d.in.axisMin[k] + 2;
        g.axisSpan[k] = axisMax - d.in.axisMin[k];
        d.ticks[k] = planYTicks(g.axisSpan[k], d.in.axisInc[k], double(g.plotBottom - d.top));
        res.ticksDefaulted[k] = d.ticks[k].defaulted;
        if (d.ticks[k].defaulted && d.drawn(k)) defaulted << QString::number(k + 1);
    }
    if (defaulted.isEmpty()) return;
    const QString axes = defaulted.join(QStringLiteral(", "));
    const QString text = Translate(QStringLiteral("GRAPHIC"), QStringLiteral("901"));
    res.message = text.contains(QLatin1String("%1")) ? text.arg(axes) : text + QStringLiteral(" (") + axes + QLatin1Char(')');
}

// Then across: the value labels and unit captions of the drawn axes, and
// the room each axis takes for them; the plot's left and right ends.
void placeAxisTexts(FrameDraft& d) {
    const QString sep = QLocale().decimalPoint();
    std::array<AxisTextWidths, kMaxAxes> widths{};
    int axesDrawn = 0;
    for (int k = 0; k < kMaxAxes; ++k) {
        if (!d.drawn(k)) continue;
        axesDrawn = k + 1;
        d.captions[k] = QStringLiteral("[") + d.in.axisUnit[k] + QStringLiteral("]");
        widths[k].captionWidth = textWidth(d.target, d.captions[k], 9, true);
        for (int i = 0; i < d.ticks[k].count; ++i) {
            d.values[k] << axisValueLabel(d.in.axisMin[k] + float(i) * d.ticks[k].increment, sep);
            widths[k].labelWidth = std::max(widths[k].labelWidth, textWidth(d.target, d.values[k].last(), 8, false));
        }
    }
    d.place = placeAxes(axesDrawn, widths);
    viewer::PlotGeometry& g = d.res.geometry;
    g.plotLeft = roundEven(d.x + d.place.left);
    g.plotRight = roundEven(d.x + d.w - d.place.right);
    g.plotWidth = double(g.plotRight - g.plotLeft);
}

// The time axis' line and the Y axes' lines with their unit captions.
void drawAxisLines(FrameDraft& d) {
    viewer::PlotGeometry& g = d.res.geometry;
    d.target.setDashStyle(DashStyle::Solid);
    d.target.line(g.plotLeft, g.plotBottom, g.plotRight, g.plotBottom, kBlack);
    for (int k = 0; k < kMaxAxes; ++k) {
        if (!d.drawn(k)) continue;
        const long x1 = k == 0 ? g.plotLeft
                        : k == 1 ? g.plotRight
                                 : g.axisRect[k - 1][0] + roundEven(d.place.step[k - 1]);
        g.axisRect[k] = {x1, x1, d.top, g.plotBottom};
        d.target.line(x1, d.top, x1, g.plotBottom, kBlack);
        label(d.target, d.captions[k], 9, true, kBlue, k == 0 ? x1 - kLeftCaptionOffset : x1 + kRightCaptionOffset,
              d.y + 350, kAlignCentreBoth);
        d.res.unitBox[k] = d.in.axisUnit[k];
    }
    g.plotY2 = g.axisRect[0][kRectY1];
    g.plotHeight = double(g.axisRect[0][kRectY2] - g.axisRect[0][kRectY1]);
}

// The time axis: its steps for the period, its ticks and its two rows of
// labels (spaced on request: see frame.h).
void drawTimeAxis(FrameDraft& d) {
    viewer::PlotGeometry& g = d.res.geometry;
    const viewer::ViewSettings& view = d.in.view;
    const TimeAxisPlan plan = planTimeAxis(d.in.period.spanDays, view.xStepMinutes, view.xDivisions);
    double count = plan.labelCount;
    if (count == 1) count = view.xDivisions >= 2 ? view.xDivisions : 13;
    g.labelSpacing = roundEven(double(g.plotRight - g.plotLeft) / (count - 1));
    g.labelCount = int(std::trunc(std::max(count, -1.0e9)));
    g.stepMinutes = plan.stepMinutes;

    QString lastBottom;
    LabelRow topRow, bottomRow;
    for (int i = 0; i < g.labelCount; ++i) {
        const double lx = double(g.plotLeft) + double(i) * double(g.labelSpacing);
        d.target.line(lx, g.plotBottom, lx, g.plotBottom + 75, kBlack);
        const TimeLabel tl = timeLabel(d.in.period.start, i, plan.stepMinutes, plan.seconds, view.xAxisOrigin);
        if (!d.spacedLabels || topRow.fits(d.target, tl.top, lx))
            label(d.target, tl.top, 8, false, kBlack, lx, g.plotBottom + 225, kAlignCentreBoth);
        if ((i == 0 || tl.bottom != lastBottom) && (!d.spacedLabels || bottomRow.fits(d.target, tl.bottom, lx))) {
            label(d.target, tl.bottom, 8, false, kBlack, lx, g.plotBottom + 375, kAlignCentreBoth);
            lastBottom = tl.bottom;
        }
    }
}

// Y ticks and value labels: each axis' labels stand as far out as its
// widest one needs (see axislayout.h), mirrored left of axis 0.
void drawValueTicks(FrameDraft& d) {
    viewer::PlotGeometry& g = d.res.geometry;
    for (int k = 0; k < kMaxAxes; ++k) {
        g.tickCount[k] = 0;
        g.tickSpacing[k] = 0;
        if (!d.drawn(k)) continue;
        const long x1 = g.axisRect[k][0], y1 = g.axisRect[k][kRectY1], y2 = g.axisRect[k][kRectY2];
        const int n = d.ticks[k].count;
        const long sp = roundEven(double(y2 - y1) / (n - 1));
        g.tickCount[k] = n;
        g.tickSpacing[k] = sp;
        const double labelX = k == 0 ? double(x1) - d.place.labelOffset[k] : double(x1) + d.place.labelOffset[k];
        for (int i = 0; i < n; ++i) {
            const double ty = double(y2) - double(i) * double(sp);
            if (k == 0)
                d.target.line(x1 - kTickLength, ty, x1, ty, kBlack);
            else
                d.target.line(x1, ty, x1 + kTickLength, ty, kBlack);
            label(d.target, d.values[k].value(i), 8, false, kBlack, labelX, ty, kAlignCentreBoth);
        }
    }
}

// The grids the view settings ask for, dotted grey: one line per inner
// time label (the last one left out where a right axis stands) and one per
// inner value tick of axis 0.
void drawGrids(FrameDraft& d) {
    const viewer::PlotGeometry& g = d.res.geometry;
    const long gy1 = g.axisRect[0][kRectY1], gy2 = g.axisRect[0][kRectY2];
    if (d.in.view.xGrid) {
        d.target.setDashStyle(DashStyle::Dotted);
        const int last = d.in.numAxes > 1 ? g.labelCount - 2 : g.labelCount - 1;
        for (int i = 1; i <= last; ++i) {
            const double gx = double(g.plotLeft) + double(i) * double(g.labelSpacing);
            d.target.line(gx, gy1, gx, gy2, kGridGrey);
        }
    }
    if (d.in.view.yGrid) {
        d.target.setDashStyle(DashStyle::Dotted);
        for (int i = 0; i <= d.ticks[0].count - 2; ++i) {
            const double gy = double(gy1) + double(i) * double(g.tickSpacing[0]);
            d.target.line(g.plotLeft, gy, g.plotRight, gy, kGridGrey);
        }
    }
}

}  // namespace

FrameResult plotArea(Surface& target, const PaintInput& st, double x, double y, double w, double h,
                     bool spacedLabels) {
    FrameDraft d(target, st, x, y, w, h, spacedLabels);
    startFrame(d);
    planAxisTicks(d);
    placeAxisTexts(d);
    drawAxisLines(d);
    drawTimeAxis(d);
    drawValueTicks(d);
    drawGrids(d);
    return d.res;
}

void tellFrameMessage(const FrameResult& frame) {
    if (!frame.message.isEmpty()) myMsg(frame.message, 64, QString());
}

void plotArea2(Surface& target, viewer::PlotGeometry& g, double x, double y, double w, double h) {
    Q_UNUSED(x);
    Q_UNUSED(w);
    const LaneRows r = laneRows(y, h);
    g.digitalOffset = r.offset;
    g.digitalRow = r.row;
    target.setDashStyle(DashStyle::Solid);
    const double half = r.unit / 2;
    const double labelX = double(g.plotLeft) - 150;
    for (int n = 0; n < viewer::kDigitalLanes; ++n) {
        target.line(g.plotLeft, r.row[3 * n], g.plotRight, r.row[3 * n], kBlack);
        label(target, QStringLiteral("1"), 7, false, kBlack, labelX, r.row[3 * n] + half, kAlignCentreBoth);
        target.line(g.plotLeft, r.row[3 * n + 1], g.plotRight, r.row[3 * n + 1], kBlack);
        label(target, QStringLiteral("0"), 7, false, kBlack, labelX, r.row[3 * n + 1] + half, kAlignCentreBoth);
        target.line(g.plotLeft, r.row[3 * n + 2], g.plotRight, r.row[3 * n + 2], kBlack);
    }
}

}  // namespace tarsel::chart
