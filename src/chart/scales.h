#pragma once
// The arithmetic of the graph's scales, free of any surface: the time
// axis's step table and labels, the Y ticks and their labels, the mapping of
// a time or a value to twips, and the rows of the digital lanes.
//
// Conversions to whole twips, counts and minutes round half to even.
// Dates are naive wall-clock values (Qt::UTC spec); no time zone enters.
#include "viewer/plotgeometry.h"

#include <QDateTime>
#include <QString>
#include <cfloat>
#include <cmath>
#include <limits>

namespace tarsel::chart {

// Half to even, as every conversion to whole twips or minutes. Inline: it
// runs for every row drawn.
inline long roundEven(double v) {
    // Below 2^51 adding and taking away 1.5 x 2^52 leaves the nearest whole
    // number, halves to the even one, as nearbyint does in the default
    // rounding mode, without a library call.
#if FLT_EVAL_METHOD == 0
    constexpr double kShift = 6755399441055744.0;
    if (std::fabs(v) < 2251799813685248.0) return long((v + kShift) - kShift);
#endif
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);
    if (r >= double(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
    if (r <= double(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
    return long(r);
}

// ---- time axis --------------------------------------------------------------
// The label step in minutes for a period of `n` whole minutes (n <= 10080).
double stepForPeriod(long n);

struct TimeAxisPlan {
    double stepMinutes = 0;
    double labelCount = 0;   // before the cut to whole labels
    bool seconds = false;    // the first label row shows seconds
};
// Step and label count of a period of `spanDays` (end minus start, before
// an empty or reversed period is corrected): up to 7 days the step table,
// replaced by `xStepMinutes` when above 0, and one label per step; beyond,
// `divisions` labels one (divisions - 1)th of the period apart.
TimeAxisPlan planTimeAxis(double spanDays, int xStepMinutes, int divisions = 13);

// Label i of the time axis: the first row and the candidate second row
// (shown only when it differs from the last one shown). `xAxisOrigin` 999
// gives clock times ("HH:MM" or "HH:MM:SS", date "dd/MM/yy"); any other
// value elapsed times ("HH:MM:SS" without leading "00:" parts, "Día: "
// and the whole days). A negative origin o counts from o hours: the labels
// before the period's -o th hour read "-" and the time left to zero.
struct TimeLabel {
    QString top;
    QString bottom;
};
TimeLabel timeLabel(const QDateTime& start, int i, double stepMinutes, bool seconds, int xAxisOrigin);
// An elapsed time as the elapsed labels show it: "HH:MM:SS" of the hours of
// the day, with a leading "00:" removed up to twice (300 s -> "05:00").
QString elapsedText(qint64 seconds);

// ---- Y axes -----------------------------------------------------------------
struct YTicks {
    int count = 2;          // ticks drawn, at least 2
    float increment = 0;    // value step between labels
    bool defaulted = false; // the increment could not be drawn: ten equal steps instead
};
inline constexpr int kDefaultTickSteps = 10;
// Ticks of an axis spanning `span` (> 0) with label step `increment` on
// an axis `heightTwips` high: span / increment + 1 rounded, at least 2. An
// increment of 0 (or not a number), or more ticks than one per screen
// pixel of the axis, gives ten equal steps and `defaulted`.
YTicks planYTicks(float span, float increment, double heightTwips);
// A Y label: the value rounded to 2 decimals in its shortest form, with
// `decimalSeparator` (-10, 2.5, 0.33).
QString axisValueLabel(double value, const QString& decimalSeparator);

// ---- mapping ----------------------------------------------------------------
// Minutes from `start` to `d` (negative before the start).
double minutesBetween(const QDateTime& start, const QDateTime& d);
// X of a time for the analog and energy painters: a time before the start
// lies as far right of plotLeft as it lies before it.
long timeToX(const viewer::PlotGeometry& g, double spanMinutes, const QDateTime& start, const QDateTime& d);
// X of a time for the digital painter: minutes rounded first, no mirror.
long laneTimeToX(const viewer::PlotGeometry& g, double spanMinutes, const QDateTime& start, const QDateTime& d);
// Y of a value on an axis with minimum `axisMin`, span `span` and the
// typed offset `offset`, measured up from the bottom of axis 0.
long valueToY(const viewer::PlotGeometry& g, float value, float axisMin, float span, float offset);

// ---- digital lanes ------------------------------------------------------------
struct LaneRows {
    std::array<double, viewer::kDigitalRows> row{};
    int offset = 0;      // the row unit rounded
    double unit = 0;     // h / 15.5
};
// The lane lines of a strip at `y`, `h` twips high: lane n starts at
// y + 3.5 u n with u = h / 15.5; its "1", "0" and bottom lines lie 1.5 u,
// 2.5 u and 3.5 u below that.
LaneRows laneRows(double y, double h);

}  // namespace tarsel::chart
