/*
 * Turns pointer positions in twips into times, axis values and readout texts, using the geometry
 * and period of the frame drawn last as held in GraphState. timeUnder and valueUnder invert the
 * linear scales that mouseScaleX and mouseScaleY give, and readoutAt and startMeasure format the
 * results. startMeasure stores the measuring origin in st.mouse, which readoutAt then subtracts
 * for the difference texts. The selection helpers map drag ends to times over startDate..endDate
 * and build the drag rectangle and the delete prompt. Because mouseScaleY writes a zero axis span
 * back as 10, functions that take GraphState& may change st.plot.
 */
#include "viewer/mousemaths.h"

#include "viewer/datadeletion.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tarsel::viewer {
namespace {

// Shown where nothing can be read; the per-axis texts append the axis unit to it.
const QString kNone = QStringLiteral(" - ");

// The left edge is X1 of axis 0's rectangle rather than plotLeft; insidePlot tests against it,
// while selectionTime and selectionRect use plotLeft.
double plotLeftEdge(const PlotGeometry& plot) { return double(plot.axisRect[0][kRectX1]); }

// Formatted with the system locale, then upper-cased so the month abbreviation comes out in
// capitals.
QString upperTime(const QDateTime& dt) {
    return QLocale::system().toString(dt, QStringLiteral("dd/MMM HH:mm")).toUpper();
}

}  // namespace

double mouseScaleX(const GraphState& st) {
    return st.period.spanMinutes() != 0 ? double(st.plot.plotRight - st.plot.plotLeft) / st.period.spanMinutes() : 0.0;
}

double mouseScaleY(PlotGeometry& plot, int axis) {
    float& span = plot.axisSpan[axis];
    // The 10 is stored back into the plot, so every later reading of this axis uses the same span.
    if (span == 0) span = 10;
    const auto& r = plot.axisRect[axis];
    // Example: an axis rectangle from Y1 500 to Y2 3500 with a span of 60 gives 3000/60 = 50 twips
    // per unit.
    return double(r[kRectY2] - r[kRectY1]) / double(span);
}

bool insidePlot(const PlotGeometry& plot, double x, double y) {
    // There is no test against the top or the right, so a point above or to the right of the plot
    // still counts as inside.
    return x > plotLeftEdge(plot) && y < double(plot.plotBottom);
}

QDateTime timeUnder(const GraphState& st, double x) {
    const double sx = mouseScaleX(st);
    // With no scale or no valid start, the start date itself is returned, which may be invalid.
    if (sx == 0 || !st.period.startDate().isValid()) return st.period.startDate();
    // The offset is rounded to whole twips first; for example, 600 twips at 4.17 twips per minute
    // gives 144 minutes after the start.
    const double dx = std::round(x - plotLeftEdge(st.plot));
    return st.period.startDate().addMSecs(qint64(std::llround(dx / sx * 60000.0)));
}

double valueUnder(GraphState& st, int axis, double y) {
    const double sy = mouseScaleY(st.plot, axis);
    // Screen Y grows downward, so the value is measured up from the time axis; with plotBottom
    // 4000, y 3000 and 50 twips per unit, the result is axisMin plus 20.
    const double dy = std::round(double(st.plot.plotBottom) - y);
    return sy != 0 ? dy / sy + st.axisMin(axis) : double(st.axisMin(axis));
}

QString oneDecimal(double v) {
    QString t = QString::number(v, 'f', 1);
    // A small negative such as -0.04 rounds to "-0.0" and is shown as "0.0" before the decimal
    // point is localised.
    if (t == QLatin1String("-0.0")) t = QStringLiteral("0.0");
    return t.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QString timeDifferenceText(double days) {
    // Rounded to whole seconds with the sign dropped; for example, 1.08333 days gives 93600 s, so
    // rest is 7200 and the text is "1 02:00:00".
    const qint64 total = std::llround(std::fabs(days) * 86400.0);
    const qint64 rest = total % 86400;
    const QString hms = QStringLiteral("%1:%2:%3")
                            .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                            .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
                            .arg(rest % 60, 2, 10, QLatin1Char('0'));
    return total >= 86400 ? QString::number(total / 86400) + QLatin1Char(' ') + hms : hms;
}

Readout readoutAt(GraphState& st, double x, double y) {
    Readout r;
    const bool inside = insidePlot(st.plot, x, y);
    // Clamped so the arrays are never overrun; axes past the count keep " - " in coordY and an
    // empty diffY.
    const int axes = std::clamp(st.numAxes(), 0, kMaxAxes);
    r.coordY.fill(kNone);
    for (int i = 0; i < axes; ++i) {
        const double sy = mouseScaleY(st.plot, i);
        const bool readable = inside && sy != 0;
        // A readable value gets the unit appended, while a readable difference does not; an
        // unreadable axis gives " - " plus the unit in both texts.
        r.coordY[i] = readable ? oneDecimal(valueUnder(st, i, y)) + st.axisUnit()[i] : kNone + st.axisUnit()[i];
        r.diffY[i] = readable ? oneDecimal(valueUnder(st, i, y) - st.mouse.measureStartValue[i]) : kNone + st.axisUnit()[i];
    }
    if (inside) {
        const QDateTime t = timeUnder(st, x);
        r.coordX = upperTime(t);
        // Without a measure start the difference is 0 days, shown as "00:00:00".
        const double days = st.mouse.measureStartDate.isValid() ? st.mouse.measureStartDate.msecsTo(t) / 86400000.0 : 0.0;
        r.diffX = timeDifferenceText(days);
    } else {
        r.coordX = kNone;
        r.diffX = kNone;
    }
    return r;
}

MeasureStart startMeasure(GraphState& st, double x, double y) {
    MeasureStart m;
    m.inside = insidePlot(st.plot, x, y);
    // Outside the plot, st.mouse is left untouched, so a previous measure origin stays in force.
    if (!m.inside) return m;
    const int axes = std::clamp(st.numAxes(), 0, kMaxAxes);
    for (int i = 0; i < axes; ++i) {
        // Stored as float, so later differences subtract the float-rounded start value.
        st.mouse.measureStartValue[i] = float(valueUnder(st, i, y));
        m.startY[i] = oneDecimal(st.mouse.measureStartValue[i]);
    }
    // The date and clock fields are rebuilt as UTC without milliseconds, and the readout's time
    // difference runs from that second.
    const QDateTime t = timeUnder(st, x);
    // Held to whole seconds.
    st.mouse.measureStartDate = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()), Qt::UTC);
    m.startX = upperTime(st.mouse.measureStartDate);
    return m;
}

double selectionX(const GraphState& st, double x, bool deleting) {
    // Taking min and max keeps the clamp valid even when plotLeft is greater than plotRight; zoom
    // mode passes x through unchanged.
    const double left = double(std::min(st.plot.plotLeft, st.plot.plotRight));
    const double right = double(std::max(st.plot.plotLeft, st.plot.plotRight));
    return deleting ? std::clamp(x, left, right) : x;
}

QDateTime selectionTime(const GraphState& st, double x) {
    const long width = st.plot.plotRight - st.plot.plotLeft;
    // A zero-width plot or an invalid end returns startDate.
    if (width == 0 || !st.period.startDate().isValid() || !st.period.endDate().isValid()) return st.period.startDate();
    const double left = double(std::min(st.plot.plotLeft, st.plot.plotRight));
    const double dx = std::round(x - left);
    const double spanMs = double(st.period.startDate().msecsTo(st.period.endDate()));
    // Example: a 24-hour drawn period over 6000 twips maps dx 1500 to 6 hours after the start.
    return st.period.startDate().addMSecs(qint64(std::llround(spanMs / double(width) * dx)));
}

std::optional<QRectF> selectionRect(const GraphState& st, double x) {
    if (x < double(st.plot.plotLeft)) return std::nullopt;
    const double top = double(st.plot.axisRect[0][kRectY1]);
    const double height = std::fabs(top - double(st.plot.axisRect[0][kRectY2]));
    // The rectangle starts at the smaller of the two X values, and its width is their distance, so
    // dragging leftward works too.
    const double left = x >= st.mouse.dragStartX ? st.mouse.dragStartX : x;
    return QRectF(left, top, std::fabs(x - st.mouse.dragStartX), height);
}

// The test is strict: a drag of exactly 200 twips does not select.
bool selectionLongEnough(double dragStartX, double x) { return std::fabs(x - dragStartX) > 200; }

SelectedSpan orderedSpan(const QDateTime& a, const QDateTime& b) {
    // Equal times are returned in the order given.
    return b < a ? SelectedSpan{b, a} : SelectedSpan{a, b};
}

// A fixed format that does not depend on the locale, unlike the readout texts.
QString zoomText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

QString deleteQuestion(const SelectedSpan& span, const QLocale& locale) {
    // Both ends pass through wholeMinute before the locale formats them.
    const auto text = [&locale](const QDateTime& dt) { return locale.toString(wholeMinute(dt), QLocale::ShortFormat); };
    return QStringLiteral("¿Confirma eliminación de datos \n  Desde: ") + text(span.from) +
           QStringLiteral("\n  Hasta: ") + text(span.to) + QStringLiteral("?");
}

}  // namespace tarsel::viewer
