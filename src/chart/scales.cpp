/*
 * Turns periods into time-axis steps and labels, axis spans into tick counts and value labels, and
 * times or values into twip positions from the plot geometry. Each function depends only on its
 * arguments.
 */
#include "chart/scales.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace tarsel::chart {

double stepForPeriod(long n) {
    struct Row {
        long upTo;
        double step;
    };
    static constexpr Row table[] = {{1, 1.0 / 20}, {2, 1.0 / 12}, {10, 0.5}, {20, 1},     {60, 2},     {120, 5},
                                    {240, 10},     {600, 30},     {1560, 60}, {3120, 120}, {6240, 240}, {10080, 720}};
    // The first row whose limit reaches n wins: 90 minutes falls in the 120 row, a 5-minute step.
    for (const Row& r : table)
        if (n <= r.upTo) return r.step;
    return double(n) / 12;
}

TimeAxisPlan planTimeAxis(double spanDays, int xStepMinutes, int divisions) {
    TimeAxisPlan p;
    const double minutes = spanDays * 1440;
    if (divisions < 2) divisions = 13;
    p.labelCount = divisions;
    p.stepMinutes = minutes / (divisions - 1);
    long n = roundEven(minutes);
    // An empty or reversed period still reads the table's first row.
    if (n < 1) n = 1;
    // Up to 10080 minutes (7 days) the table step wins; one day gives n 1440, step 60, labelCount
    // 25.
    if (n <= 10080) {
        p.stepMinutes = stepForPeriod(n);
        if (xStepMinutes > 0) p.stepMinutes = xStepMinutes;
        p.labelCount = minutes / p.stepMinutes + 1;
    }
    // Only the two sub-minute table rows (3 s and 5 s steps) switch the labels to seconds.
    p.seconds = p.stepMinutes < 1;
    return p;
}

QString elapsedText(qint64 seconds) {
    if (seconds < 0) seconds = -seconds;
    const qint64 s = seconds % 86400;
    QString t = QStringLiteral("%1:%2:%3")
                    .arg(s / 3600, 2, 10, QLatin1Char('0'))
                    .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'));
    // At most two strips leave the seconds: 300 s gives "05:00", 45 s gives "45".
    for (int i = 0; i < 2 && t.startsWith(QLatin1String("00:")); ++i) t = t.mid(3);
    return t;
}

TimeLabel timeLabel(const QDateTime& start, int i, double stepMinutes, bool seconds, int xAxisOrigin) {
    // Whole seconds: a step of a twelfth of a long period is no whole minute.
    const qint64 offset = qint64(std::llround(double(i) * stepMinutes * 60.0));
    TimeLabel l;
    if (xAxisOrigin == 999) {
        const QDateTime t = start.addSecs(offset);
        l.top = t.toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        l.bottom = t.toString(QStringLiteral("dd/MM/yy"));
        return l;
    }
    qint64 e = offset;
    // Origin -2: the label one hour in has e = -3600, so "-01:00:00" and, as integer division
    // truncates toward zero, "Día: 0".
    if (xAxisOrigin < 0) e += qint64(xAxisOrigin) * 3600;
    l.top = (e < 0 ? QStringLiteral("-") : QString()) + elapsedText(e);
    l.bottom = QStringLiteral("Día: %1").arg(e / 86400);
    return l;
}

YTicks planYTicks(float span, float increment, double heightTwips) {
    YTicks t;
    t.increment = increment;
    const double raw = std::isfinite(increment) && increment != 0 ? double(span) / increment + 1 : NAN;
    const double most = std::floor(heightTwips / 15.0) + 1;  // one tick per screen pixel
    // Span 100 with increment 10 gives 11 ticks; increment 0.1 on a 3000-twip axis asks for 1001,
    // above 201, so ten steps of 10.
    if (!std::isfinite(raw) || raw > std::max(most, double(kDefaultTickSteps + 1))) {
        t.defaulted = true;
        t.increment = span / kDefaultTickSteps;
        t.count = kDefaultTickSteps + 1;
        return t;
    }
    t.count = int(std::max(2L, roundEven(raw)));
    return t;
}

QString axisValueLabel(double value, const QString& decimalSeparator) {
    double r = std::nearbyint(value * 100) / 100;
    // -0.001 rounds to -0, which compares equal to 0 and is replaced by +0.
    if (r == 0) r = 0;  // no "-0"
    QString s = QString::number(r, 'f', 2);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s.replace(QLatin1Char('.'), decimalSeparator);
}

double minutesBetween(const QDateTime& start, const QDateTime& d) {
    return double(start.msecsTo(d)) / 60000.0;
}

long timeToX(const viewer::PlotGeometry& g, double spanMinutes, const QDateTime& start, const QDateTime& d) {
    const double m = minutesBetween(start, d);
    return roundEven(std::fabs(g.plotWidth / spanMinutes * m) + g.plotLeft);
}

long laneTimeToX(const viewer::PlotGeometry& g, double spanMinutes, const QDateTime& start, const QDateTime& d) {
    const double m = double(roundEven(minutesBetween(start, d)));
    return roundEven(g.plotWidth / spanMinutes * m + g.plotLeft);
}

long valueToY(const viewer::PlotGeometry& g, float value, float axisMin, float span, float offset) {
    const double y2 = double(g.axisRect[0][viewer::kRectY2]);
    // Example: plotHeight 3000, span 100, value 50, minimum 0 and no offset lie 1500 twips above
    // the axis bottom.
    return roundEven(y2 - g.plotHeight / double(span) * (double(value) - double(axisMin) + double(offset)));
}

LaneRows laneRows(double y, double h) {
    LaneRows r;
    // h 1550 gives u 100: lane 1 starts 350 below y, its lines at 500, 600 and 700.
    const float u = float(h) / 15.5f;
    r.unit = u;
    r.offset = int(roundEven(u));
    for (int n = 0; n < viewer::kDigitalLanes; ++n) {
        const double b = y + 3.5 * double(u) * n;
        r.row[3 * n] = b + 1.5 * double(u);
        r.row[3 * n + 1] = b + 2.5 * double(u);
        r.row[3 * n + 2] = b + 3.5 * double(u);
    }
    return r;
}

}  // namespace tarsel::chart
