// The scales' arithmetic without a surface: the time axis's step table and
// labels, the Y ticks and labels, the mapping of times and values to twips
// and the lane rows.
#include "chart/scales.h"
#include "support/timezone.h"

#include <gtest/gtest.h>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>

namespace tarsel::chart {
namespace {

// Checks the scales' arithmetic as plain functions: the step chosen for a period, the time axis's
// step and label count, the clock and elapsed labels, the Y tick plan and value labels, the
// mapping of times and values to twips, the lane rows and half-to-even rounding. at() builds UTC
// date-times, and every check that reads a clock runs inside test::inEachTimeZone, so a result
// that shifted with the local zone would fail in at least one zone.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(StepTable, EachRowAndItsUpperBound) {
    const struct {
        long n;
        double step;
    } rows[] = {{1, 1.0 / 20}, {2, 1.0 / 12}, {3, 0.5},     {10, 0.5},    {11, 1},     {20, 1},
                {21, 2},       {60, 2},       {61, 5},      {120, 5},     {121, 10},   {240, 10},
                {241, 30},     {600, 30},     {601, 60},    {1560, 60},   {1561, 120}, {3120, 120},
                {3121, 240},   {6240, 240},   {6241, 720},  {10080, 720}};
    // The rows come in pairs, each giving the lowest and highest period length that maps to a step
    // (10 gives 0.5, 11 gives 1), so moving any boundary by one breaks a row.
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(stepForPeriod(r.n), r.step) << r.n;
}

TEST(TimeAxisPlan, PeriodLengths) {
    const struct {
        const char* what;
        double spanDays;
        int xStep;
        double step;
        double count;
    } cases[] = {
        {"one day", 1.0, 0, 60, 25},
        {"seven days", 7.0, 0, 720, 15},
        {"seven days and a minute", 7.0 + 1.0 / 1440, 0, 10081.0 / 12, 13},
        {"empty period", 0.0, 0, 1.0 / 20, 1},
        {"100 minutes, step 15", 100.0 / 1440, 15, 15, 100.0 / 15 + 1},
        {"step typed on more than 7 days is ignored", 8.0, 30, 8.0 * 1440 / 12, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One day is 1440 minutes; at step 60 that gives 1440 / 60 + 1 = 25 labels. Past seven
        // days the step becomes a twelfth of the span with 13 labels, and a typed xStep has no
        // effect there.
        const TimeAxisPlan p = planTimeAxis(c.spanDays, c.xStep);
        EXPECT_NEAR(p.stepMinutes, c.step, 1e-9);
        EXPECT_NEAR(p.labelCount, c.count, 1e-9);
        // The seconds flag is expected exactly when the step is under a minute, which only the
        // empty period's 1/20 step reaches.
        EXPECT_EQ(p.seconds, c.step < 1);
    }
    // A reversed period: one minute before the start gives a count below zero.
    EXPECT_LT(planTimeAxis(-1.0 / 1440, 0).labelCount, 0);
}

TEST(TimeLabels, ClockTimesDoNotDependOnTheZone) {
    test::inEachTimeZone([] {
        // The spring-forward day of Berlin: 02:00 exists on the wall clock of the recorder.
        const QDateTime start = at(2024, 3, 31);
        EXPECT_EQ(timeLabel(start, 2, 60, false, 999).top, "02:00");
        EXPECT_EQ(timeLabel(start, 2, 60, false, 999).bottom, "31/03/24");
        EXPECT_EQ(timeLabel(start, 24, 60, false, 999).top, "00:00");
        EXPECT_EQ(timeLabel(start, 24, 60, false, 999).bottom, "01/04/24");
        // Label 3 at 1/20 of a minute is 3 × 3 seconds, so the label shows the seconds field.
        EXPECT_EQ(timeLabel(start, 3, 1.0 / 20, true, 999).top, "00:00:09");
        // A twelfth of a long period rounds to whole seconds.
        EXPECT_EQ(timeLabel(start, 1, 10081.0 / 12, false, 999).top, "14:00");
        // Both days span four hours and give 240 in every zone, whatever the local clock does on
        // those dates.
        EXPECT_DOUBLE_EQ(minutesBetween(start, at(2024, 3, 31, 4)), 240);
        EXPECT_DOUBLE_EQ(minutesBetween(at(2024, 10, 27), at(2024, 10, 27, 4)), 240);
    });
}

TEST(TimeLabels, ElapsedTimes) {
    // The text grows with the amount: under a minute two digits, under an hour mm:ss, otherwise
    // hh:mm:ss, and whole days are dropped from this row.
    EXPECT_EQ(elapsedText(0), "00");
    EXPECT_EQ(elapsedText(30), "30");
    EXPECT_EQ(elapsedText(300), "05:00");
    EXPECT_EQ(elapsedText(3600), "01:00:00");
    EXPECT_EQ(elapsedText(86400 + 60), "01:00");  // whole days go to the second row
    const QDateTime start = at(2024, 3, 1, 7, 13);
    EXPECT_EQ(timeLabel(start, 1, 30, false, 0).top, "30:00");
    EXPECT_EQ(timeLabel(start, 0, 720, false, 5).bottom, "Día: 0");
    EXPECT_EQ(timeLabel(start, 3, 720, false, 5).bottom, "Día: 1");
    // A negative origin counts up from it.
    EXPECT_EQ(timeLabel(start, 0, 60, false, -2).top, "-02:00:00");
    EXPECT_EQ(timeLabel(start, 1, 60, false, -2).top, "-01:00:00");
    EXPECT_EQ(timeLabel(start, 3, 60, false, -2).top, "01:00:00");
}

TEST(YTicks, CountsAndTheUndrawableIncrement) {
    const struct {
        const char* what;
        float span, inc;
        int count;
        float usedInc;
        bool defaulted;
    } cases[] = {
        {"span 2, step 0.5", 2, 0.5f, 5, 0.5f, false},
        {"step larger than the span", 2, 5, 2, 5, false},
        {"0 to 44 by 4", 44, 4, 12, 4, false},
        {"step 0", 44, 0, 11, 4.4f, true},
        {"a million ticks", 1000, 0.001f, 11, 100, true},
        {"not a number", 10, std::numeric_limits<float>::quiet_NaN(), 11, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a usable increment the count is span / increment + 1 (2 / 0.5 + 1 = 5, 44 / 4 + 1 =
        // 12). Zero, NaN or a million ticks fall back to span / 10 with 11 ticks and set defaulted
        // (44 gives 4.4, 1000 gives 100, 10 gives 1).
        const YTicks t = planYTicks(c.span, c.inc, 4400);
        EXPECT_EQ(t.count, c.count);
        EXPECT_FLOAT_EQ(t.increment, c.usedInc);
        EXPECT_EQ(t.defaulted, c.defaulted);
    }
}

TEST(YTicks, ValueLabels) {
    // Labels keep at most two decimals, use the separator passed in, print a float at its shortest
    // form and drop the sign of a value that rounds to zero.
    EXPECT_EQ(axisValueLabel(-10, "."), "-10");
    EXPECT_EQ(axisValueLabel(2.5, "."), "2.5");
    EXPECT_EQ(axisValueLabel(1.0 / 3, "."), "0.33");
    EXPECT_EQ(axisValueLabel(20.5f, ","), "20,5");
    EXPECT_EQ(axisValueLabel(0.3f, "."), "0.3");  // single precision 0.30000001
    EXPECT_EQ(axisValueLabel(-0.001, "."), "0");
}

TEST(Mapping, TimesAndValuesToTwips) {
    viewer::PlotGeometry g;
    g.plotLeft = 500;
    g.plotRight = 9400;
    g.plotWidth = 8900;
    g.plotHeight = 4400;
    g.axisRect[0] = {500, 500, 700, 5100};
    test::inEachTimeZone([&] {
        const QDateTime start = at(2024, 3, 31), end = at(2024, 4, 1);
        EXPECT_EQ(timeToX(g, 1440, start, start), 500);
        EXPECT_EQ(timeToX(g, 1440, start, end), 9400);
        // 500 + 180 / 1440 × 8900 = 1612.5, which rounds to the even 1612.
        EXPECT_EQ(timeToX(g, 1440, start, at(2024, 3, 31, 3)), 1612);  // 1612.5 to even
        // Before the start: mirrored right by the analog painters, left by the digital one.
        EXPECT_EQ(timeToX(g, 1440, start, at(2024, 3, 30, 23)), 871);
        // One hour early is 370.83 twips off the start: the lane mapping gives 500 - 370.83 = 129,
        // while timeToX above gives 500 + 370.83 = 871.
        EXPECT_EQ(laneTimeToX(g, 1440, start, at(2024, 3, 30, 23)), 129);
        // The digital painter rounds to whole minutes first (half to even).
        EXPECT_EQ(laneTimeToX(g, 1440, start, start.addSecs(30)), 500);
        // 30 seconds is 0.5 minute, which rounds to 0 and gives 500; 90 seconds rounds to 2
        // minutes, 500 + 2 / 1440 × 8900 = 512.4, which gives 512.
        EXPECT_EQ(laneTimeToX(g, 1440, start, start.addSecs(90)), 512);
    });
    EXPECT_EQ(valueToY(g, 0, 0, 44, 0), 5100);
    EXPECT_EQ(valueToY(g, 44, 0, 44, 0), 700);
    EXPECT_EQ(valueToY(g, 22, 0, 44, 0), 2900);
    EXPECT_EQ(valueToY(g, 22, 0, 44, 2), 2700);
    // The results fit 5100 - (v - a) / b × 4400, with a and b the third and fourth arguments: (-10
    // + 50) / 100 × 4400 = 1760, giving 3340. A last argument of 2 moves the point up 200.
    EXPECT_EQ(valueToY(g, -10, -50, 100, 0), 3340);
}

TEST(LaneRows, StripHeights) {
    const LaneRows a = laneRows(0, 1550);
    EXPECT_EQ(a.offset, 100);
    // With unit = height / 15.5 (100 here), the rows fall in groups of three, one unit apart, and
    // each group starts 3.5 units after the one before: 1.5, 2.5, 3.5, then 5, 6, 7 units.
    const double expected[] = {150, 250, 350, 500, 600, 700, 850, 950, 1050, 1200, 1300, 1400};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.row[i], expected[i], 1e-3) << i;

    const LaneRows b = laneRows(1000, 1530);
    const double u = 1530.0 / 15.5;
    // 1530 / 15.5 is 98.71, which rounds to the offset 99.
    EXPECT_EQ(b.offset, 99);
    EXPECT_NEAR(b.row[0], 1000 + 1.5 * u, 1e-3);  // the rows keep the unrounded unit
    EXPECT_NEAR(b.row[11], 1000 + 3.5 * u * 3 + 3.5 * u, 1e-3);
}

TEST(Rounding, HalfToEven) {
    EXPECT_EQ(roundEven(0.5), 0);
    EXPECT_EQ(roundEven(1.5), 2);
    EXPECT_EQ(roundEven(2.5), 2);
    EXPECT_EQ(roundEven(-2.5), -2);
    // Non-finite input gives 0, and values past the range of long clamp to its limits.
    EXPECT_EQ(roundEven(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(roundEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(roundEven(1e300), std::numeric_limits<long>::max());
    EXPECT_EQ(roundEven(-1e300), std::numeric_limits<long>::min());
    // Every value rounds as nearbyint does, on both sides of 2^51 and 2^52.
    const double big = 2251799813685248.0;  // 2^51
    for (double v : {-0.5, -0.49999999999999994, 0.49999999999999994, 3.5, -3.5, 1e6 + 0.5, 1e6 + 1.5, 123456.789,
                     -98765.4321, big - 0.5, big - 1.5, big, big + 1, -big + 0.5, 2 * big + 1, 4 * big + 2})
        EXPECT_EQ(roundEven(v), long(std::nearbyint(v))) << std::setprecision(17) << v;
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> any(-1e7, 1e7);
    for (int i = 0; i < 10000; ++i) {
        // Doubling, rounding and halving puts each value on a half-integer grid, so many are exact
        // ties, and the fixed seed keeps the run repeatable.
        const double v = std::round(any(gen) * 2) / 2;  // many exact halves
        ASSERT_EQ(roundEven(v), long(std::nearbyint(v))) << std::setprecision(17) << v;
    }
}

}  // namespace
}  // namespace tarsel::chart
