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

}  // namespace

FrameResult plotArea(Surface& target, const PaintInput& st, double x, double y, double w, double h,
                     bool spacedLabels) {
    FrameResult res;
    viewer::PlotGeometry& g = res.geometry;
    for (int k = 0; k < kMaxAxes; ++k) {
        g.dataMax[k] = -1000000.f;
        g.dataMin[k] = 1000000.f;
    }
    const DrawnPeriod& period = st.period;
    res.period = period;

    label(target, st.view.graphTitle, 11, true, kBlack, x + w / 2, y + 200, kAlignCentre);

    // Heights first: the tick plan needs the axis height.
    g.plotBottom = roundEven(y + h - kMarginBottom);
    const long top = roundEven(y + kMarginTop);

    auto drawn = [&](int k) { return k == 0 || st.numAxes > k; };
    std::array<YTicks, kMaxAxes> ticks{};
    QStringList defaulted;
    for (int k = 0; k < kMaxAxes; ++k) {
        res.unitBox[k] = QStringLiteral("-");
        float axisMax = st.axisMax[k];
        if (axisMax <= st.axisMin[k]) res.repairedMax[k] = axisMax = st.axisMin[k] + 2;
        g.axisSpan[k] = axisMax - st.axisMin[k];
        ticks[k] = planYTicks(g.axisSpan[k], st.axisInc[k], double(g.plotBottom - top));
        res.ticksDefaulted[k] = ticks[k].defaulted;
        if (ticks[k].defaulted && drawn(k)) defaulted << QString::number(k + 1);
    }
    if (!defaulted.isEmpty()) {
        const QString axes = defaulted.join(QStringLiteral(", "));
        QString text = Translate(QStringLiteral("GRAPHIC"), QStringLiteral("901"));
        text = text.contains(QLatin1String("%1")) ? text.arg(axes) : text + QStringLiteral(" (") + axes + QLatin1Char(')');
        res.message = text;
    }

    // Then across: each axis takes the room its labels and caption need.
    const QString sep = QLocale().decimalPoint();
    std::array<QStringList, kMaxAxes> values;
    std::array<QString, kMaxAxes> captions;
    std::array<AxisTextWidths, kMaxAxes> widths{};
    int axesDrawn = 0;
    for (int k = 0; k < kMaxAxes; ++k) {
        if (!drawn(k)) continue;
        axesDrawn = k + 1;
        captions[k] = QStringLiteral("[") + st.axisUnit[k] + QStringLiteral("]");
        widths[k].captionWidth = textWidth(target, captions[k], 9, true);
        for (int i = 0; i < ticks[k].count; ++i) {
            values[k] << axisValueLabel(st.axisMin[k] + float(i) * ticks[k].increment, sep);
            widths[k].labelWidth = std::max(widths[k].labelWidth, textWidth(target, values[k].last(), 8, false));
        }
    }
    const AxisPlacement place = placeAxes(axesDrawn, widths);
    g.plotLeft = roundEven(x + place.left);
    g.plotRight = roundEven(x + w - place.right);

    // The period and the time axis.
    const TimeAxisPlan plan = planTimeAxis(period.spanDays, st.view.xStepMinutes, st.view.xDivisions);

    g.plotWidth = double(g.plotRight - g.plotLeft);
    target.setDashStyle(DashStyle::Solid);
    target.line(g.plotLeft, g.plotBottom, g.plotRight, g.plotBottom, kBlack);

    // Y axes: axis 0 always, the others when in use.
    for (int k = 0; k < kMaxAxes; ++k) {
        if (!drawn(k)) continue;
        const long x1 = k == 0 ? g.plotLeft
                        : k == 1 ? g.plotRight
                                 : g.axisRect[k - 1][0] + roundEven(place.step[k - 1]);
        g.axisRect[k] = {x1, x1, top, g.plotBottom};
        target.line(x1, top, x1, g.plotBottom, kBlack);
        label(target, captions[k], 9, true, kBlue, k == 0 ? x1 - kLeftCaptionOffset : x1 + kRightCaptionOffset, y + 350,
              kAlignCentreBoth);
        res.unitBox[k] = st.axisUnit[k];
    }

    g.plotY2 = g.axisRect[0][kRectY1];
    g.plotHeight = double(g.axisRect[0][kRectY2] - g.axisRect[0][kRectY1]);
    double count = plan.labelCount;
    if (count == 1) count = st.view.xDivisions >= 2 ? st.view.xDivisions : 13;
    g.labelSpacing = roundEven(double(g.plotRight - g.plotLeft) / (count - 1));
    g.labelCount = int(std::trunc(std::max(count, -1.0e9)));
    g.stepMinutes = plan.stepMinutes;

    // Time labels (spaced on request: see frame.h).
    QString lastBottom;
    LabelRow topRow, bottomRow;
    for (int i = 0; i < g.labelCount; ++i) {
        const double lx = double(g.plotLeft) + double(i) * double(g.labelSpacing);
        target.line(lx, g.plotBottom, lx, g.plotBottom + 75, kBlack);
        const TimeLabel tl = timeLabel(period.start, i, plan.stepMinutes, plan.seconds, st.view.xAxisOrigin);
        if (!spacedLabels || topRow.fits(target, tl.top, lx))
            label(target, tl.top, 8, false, kBlack, lx, g.plotBottom + 225, kAlignCentreBoth);
        if ((i == 0 || tl.bottom != lastBottom) && (!spacedLabels || bottomRow.fits(target, tl.bottom, lx))) {
            label(target, tl.bottom, 8, false, kBlack, lx, g.plotBottom + 375, kAlignCentreBoth);
            lastBottom = tl.bottom;
        }
    }

    // Y ticks and value labels: each axis' labels stand as far out as its
    // widest one needs (see axislayout.h), mirrored left of axis 0.
    for (int k = 0; k < kMaxAxes; ++k) {
        g.tickCount[k] = 0;
        g.tickSpacing[k] = 0;
        if (!drawn(k)) continue;
        const long x1 = g.axisRect[k][0], y1 = g.axisRect[k][kRectY1], y2 = g.axisRect[k][kRectY2];
        const int n = ticks[k].count;
        const long sp = roundEven(double(y2 - y1) / (n - 1));
        g.tickCount[k] = n;
        g.tickSpacing[k] = sp;
        const double labelX = k == 0 ? double(x1) - place.labelOffset[k] : double(x1) + place.labelOffset[k];
        for (int i = 0; i < n; ++i) {
            const double ty = double(y2) - double(i) * double(sp);
            if (k == 0)
                target.line(x1 - kTickLength, ty, x1, ty, kBlack);
            else
                target.line(x1, ty, x1 + kTickLength, ty, kBlack);
            label(target, values[k].value(i), 8, false, kBlack, labelX, ty, kAlignCentreBoth);
        }
    }

    // Grids, dotted grey.
    const long gy1 = g.axisRect[0][kRectY1], gy2 = g.axisRect[0][kRectY2];
    if (st.view.xGrid) {
        target.setDashStyle(DashStyle::Dotted);
        const int last = st.numAxes > 1 ? g.labelCount - 2 : g.labelCount - 1;
        for (int i = 1; i <= last; ++i) {
            const double gx = double(g.plotLeft) + double(i) * double(g.labelSpacing);
            target.line(gx, gy1, gx, gy2, kGridGrey);
        }
    }
    if (st.view.yGrid) {
        target.setDashStyle(DashStyle::Dotted);
        for (int i = 0; i <= ticks[0].count - 2; ++i) {
            const double gy = double(gy1) + double(i) * double(g.tickSpacing[0]);
            target.line(g.plotLeft, gy, g.plotRight, gy, kGridGrey);
        }
    }
    return res;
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
