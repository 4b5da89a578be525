// The statistics of one probe: number texts, which readings count in each
// data-source mode, the one-pass figures, the mean kinetic temperature and
// the laboratory counts, derived "(*)" probes, the nominal-value ratio and
// the average of averages.
#include "tables/numbertext.h"
#include "tables/statistics.h"

#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>

using namespace tarsel::tables;

namespace {

ProbeAccumulator feed(std::initializer_list<double> values, DataSource source = DataSource::Ts1000,
                      GasConverter derived = {}) {
    ProbeAccumulator acc(source, std::move(derived));
    for (double v : values) acc.add(v);
    return acc;
}

ProbeFigures figures(const ProbeAccumulator& acc, bool lab = false, const char* mode = "TS1000",
                     const char* decimal = ".") {
    FigureOptions o;
    o.laboratory = lab;
    o.source = tarsel::viewer::dataSourceOf(QString::fromLatin1(mode));
    o.decimal = QString::fromLatin1(decimal);
    return figuresOf(acc, o);
}

TEST(StatNumbers, GeneralAndFixedForms) {
    EXPECT_EQ(singleText(23.45f, "."), "23.45");
    EXPECT_EQ(singleText(20.f, "."), "20");
    EXPECT_EQ(singleText(-5.2f, ","), "-5,2");
    EXPECT_EQ(singleText(1234567.f, "."), "1234567");
    EXPECT_EQ(singleText(1.0e7f, "."), "1E+07");
    EXPECT_EQ(singleText(0.00001f, "."), "1E-05");
    EXPECT_EQ(doubleText(0.1 + 0.2, "."), "0.3");
    // "0.0": halves away from zero on the value's 15-digit form.
    EXPECT_EQ(fixedText(23.45f, 1, "."), "23.5");
    EXPECT_EQ(fixedText(20, 1, "."), "20.0");
    EXPECT_EQ(fixedText(0.25, 1, "."), "0.3");
    EXPECT_EQ(fixedText(-0.25, 1, ","), "-0,3");
    EXPECT_EQ(fixedText(2.675, 2, "."), "2.68");
    EXPECT_EQ(fixedText(-0.04, 1, "."), "0.0");
    EXPECT_EQ(fixedText(0.004, 1, "."), "0.0");
    EXPECT_EQ(fixedText(9.96, 1, "."), "10.0");
    EXPECT_EQ(fixedText(123456.789, 2, "."), "123456.79");
    EXPECT_EQ(round5(1.234565), 1.23456);  // half to even (as the double holds it)
    EXPECT_EQ(round5(2.5e-6), 0.0);
    EXPECT_EQ(captionNumber("10,5", ","), 10.5);
    EXPECT_EQ(captionNumber("10.5", ","), 10.5);
    EXPECT_FALSE(captionNumber("--", "."));
    EXPECT_FALSE(captionNumber("", "."));
    EXPECT_FALSE(captionNumber("1/2", "."));
}

TEST(StatReadings, WhatCountsInEachMode) {
    const struct {
        DataSource source;
        double value;
        bool stateOk;
        bool valid;
    } cases[] = {
        {DataSource::Ts1000, 21.5, true, true},
        {DataSource::Ts1000, 999999, true, false},   // NoLnk
        {DataSource::Ts1000, 999998, true, false},   // Err
        {DataSource::Ts1000, 999997, true, false},   // ???
        {DataSource::Ts1000, 999990, true, false},
        {DataSource::Ts1000, 999989, true, true},
        {DataSource::Ts1000, 32536, true, false},
        {DataSource::Ts1000, 32767, true, false},
        {DataSource::Ts1000, 32768, true, false},
        {DataSource::Ts1000, 3276.8, true, false},
        {DataSource::Ts1000, -32768, true, false},   // NoLnk in the table
        {DataSource::Ts1000, -3276.8, true, false},  // NoLnk in the table
        {DataSource::Ts1000, -3276.7, true, true},
        {DataSource::Ts1000, -2500, true, true},
        {DataSource::Minaro, -2000, true, false},      // the table shows NoLnk
        {DataSource::Minaro, -1999.9, true, true},
        {DataSource::Minaro, 999999, true, false},
        {DataSource::Zhq, 5, false, false},    // state 3 or more
        {DataSource::Zhq, 5, true, true},
        {DataSource::Zhq, 32767, true, false},
        {DataSource::Wnc, 5, false, false},
        {DataSource::Wnc, 5, true, true},
        // KRVT reads like the recorder: 999999 is no maximum there either.
        {DataSource::Krvt, 999999, true, false},
        {DataSource::Krvt, -2500, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidReading(c.source, StatRow{c.value, true, c.stateOk}), c.valid)
            << int(c.source) << " " << c.value;
    EXPECT_FALSE(isValidReading(DataSource::Ts1000, StatRow{0, false, true}));
}

TEST(StatFigures, HandComputedSeries) {
    // Rows in date order: 20, 999999 (NoLnk), 22.5, -32768 (NoLnk), 19, 21.
    // Valid: 20, 22.5, 19, 21. Max 22.5, min 19, average 82.5 / 4 = 20.625
    // -> "20.6"; last 21 -> "21.0"; last minus first 21 - 20 = 1 -> "1.0".
    // MKT: T = v + 273.15 (single) = 293.15, 295.65, 292.15, 294.15;
    // exp(-10000 / T) = 1.53196e-15, 2.04418e-15, 1.36313e-15, 1.72033e-15,
    // mean 1.66490e-15, -ln(mean) = 33.9289, 10000 / 33.9289 = 294.8669 K
    // -> 20.7169 C -> "20.7".
    const ProbeFigures f = figures(feed({20, 999999, 22.5, -32768, 19, 21}));
    EXPECT_EQ(f.max, "22.5");
    EXPECT_EQ(f.min, "19");
    EXPECT_EQ(f.avg, "20.6");
    EXPECT_EQ(f.last, "21.0");
    EXPECT_EQ(f.dif, "1.0");
    EXPECT_EQ(f.mkt, "20.7");
    EXPECT_EQ(*f.statAvg, 20.625f);
    EXPECT_EQ(*f.statLast, 21.f);
}

TEST(StatFigures, GeneralFormAgainstOneDecimal) {
    const ProbeFigures a = figures(feed({23.45}));
    EXPECT_EQ(a.max, "23.45");
    EXPECT_EQ(a.avg, "23.5");
    const ProbeFigures b = figures(feed({20}), false, "TS1000", ",");
    EXPECT_EQ(b.max, "20");
    EXPECT_EQ(b.avg, "20,0");
    EXPECT_EQ(b.dif, "0,0");
    const ProbeFigures c = figures(feed({4.5, 3.25}), false, "TS1000", ",");
    EXPECT_EQ(c.max, "4,5");
    EXPECT_EQ(c.dif, "-1,3");  // 3.25 - 4.5 = -1.25, halves away from zero
}

TEST(StatFigures, NoValidReadingShowsDashesWithoutStopping) {
    for (const auto& acc : {feed({-32768, -32768, -32768}), feed({}), feed({-3276.8, 32767, 999998})}) {
        const ProbeFigures f = figures(acc);
        EXPECT_EQ(f.max, "--");
        EXPECT_EQ(f.min, "--");
        EXPECT_EQ(f.avg, "--");
        EXPECT_EQ(f.last, "--");
        EXPECT_EQ(f.dif, "--");
        EXPECT_EQ(f.mkt, "--");  // 0/0 in the MKT is "--", not an error
        EXPECT_FALSE(f.statMax);
    }
}

TEST(StatFigures, FirstAndLastFollowTheRowOrder) {
    // The source delivers rows in date order; first and last are the first
    // and last valid rows of that order, whatever came in between.
    const ProbeFigures f = figures(feed({5, 100, -3, 32767, 7.25}));
    EXPECT_EQ(f.last, "7.3");
    EXPECT_EQ(f.dif, "2.3");  // 7.25 - 5
    EXPECT_EQ(f.max, "100");
    EXPECT_EQ(f.min, "-3");
}

TEST(StatMkt, WindowAndWorkedValues) {
    EXPECT_EQ(figures(feed({20, 30})).mkt, "26.3");  // 26.2599
    EXPECT_EQ(figures(feed({25, 25, 25})).mkt, "25.0");
    // Exactly 3000 and -273.15 lie outside the window; just below 3000 counts.
    const ProbeAccumulator edge = feed({3000, -273.15, 25});
    EXPECT_EQ(edge.mktCount, 1);
    EXPECT_EQ(figures(edge).mkt, "25.0");
    EXPECT_EQ(feed({2999.9}).mktCount, 1);
    // Only readings outside the window: the MKT alone shows "--".
    const ProbeFigures hot = figures(feed({3500, 4000}));
    EXPECT_EQ(hot.mkt, "--");
    EXPECT_EQ(hot.max, "4000");
    EXPECT_NEAR(*meanKineticTemperature(feed({20, 30}).mktSum, 2), 26.2599, 1e-4);
}

TEST(StatMkt, LaboratoryCounts) {
    // Counts in the MKT place: invalid "/" valid, each reading once.
    const ProbeAccumulator acc = feed({20, 999999, 999998, 999997, 21, 32767, -32768});
    EXPECT_EQ(figures(acc, true, "TS1000").mkt, "5/2");
    EXPECT_EQ(figures(feed({}), true, "TS1000").mkt, "0/0");
    // Other sources in the laboratory variant: the cell is left as it was.
    for (const char* mode : {"KRVT", "MINARO", "ZHQ", "WNC"}) EXPECT_FALSE(figures(acc, true, mode).mkt) << mode;
}

// A gas table for the tests: pressure p bar -> 10 p - 40 degrees, defined
// for 0 <= p <= 100 (nullopt outside, as a pressure off the table).
std::optional<float> testGas(float p) {
    if (p < 0 || p > 100) return std::nullopt;
    return 10 * p - 40;
}

TEST(StatDerived, FiguresConvertTheirResultMktEachReading) {
    // Pressures 2 and 4: average pressure 3 -> 10 * 3 - 40 = -10.
    const ProbeAccumulator acc = feed({2, 4}, DataSource::Ts1000, testGas);
    const ProbeFigures f = figures(acc);
    EXPECT_EQ(f.avg, "-10.0");
    EXPECT_EQ(f.max, "0");      // 4 bar
    EXPECT_EQ(f.min, "-20");    // 2 bar
    EXPECT_EQ(f.last, "0.0");
    EXPECT_EQ(f.dif, "20.0");   // 0 - (-20)
    // The MKT of the converted temperatures -20 and 0, not of the pressures.
    EXPECT_EQ(f.mkt, figures(feed({-20, 0})).mkt);
    EXPECT_NE(f.mkt, figures(feed({2, 4})).mkt);
    // A pressure off the table: the figures it decides show "--".
    const ProbeFigures off = figures(feed({2, 500}, DataSource::Ts1000, testGas));
    EXPECT_EQ(off.max, "--");
    EXPECT_EQ(off.min, "-20");
    EXPECT_EQ(off.mkt, figures(feed({-20})).mkt);
}

TEST(StatRatio, NominalAndText) {
    EXPECT_EQ(nominalValue("4,5"), 4.5);
    EXPECT_EQ(nominalValue("4.5"), 4.5);
    EXPECT_EQ(nominalValue(" 7abc"), 7);
    EXPECT_EQ(nominalValue(""), 0);
    EXPECT_EQ(nominalValue("x"), 0);
    EXPECT_EQ(nominalValue("4.1"), 4.1);  // the single's text, not 4.0999999

    auto ratio = [](double nominal, std::initializer_list<double> values) {
        RatioCounter c;
        c.nominal = nominal;
        for (double v : values) c.add(StatRow{v, true, true});
        return ratioText(c.above, c.atOrBelow);
    };
    EXPECT_EQ(ratio(4.5, {5, 6, 4}), "66% - 34%");
    EXPECT_EQ(ratio(4.5, {5, 6}), "100% - 0%");
    EXPECT_EQ(ratio(4.5, {1, 2}), "0% - 100%");
    EXPECT_EQ(ratio(4.5, {4.5, 5}), "50% - 50%");  // equal counts at or below
    EXPECT_EQ(ratio(4.5, {999997, 999999, -32768, 5}), "100% - 0%");
    EXPECT_EQ(ratio(4.5, {}), "--");
    EXPECT_EQ(ratio(4.5, {32767}), "--");
    EXPECT_EQ(ratioText(29, 71), "29% - 71%");  // integers: not 28%
    EXPECT_EQ(ratioText(57, 43), "57% - 43%");
    EXPECT_EQ(ratioText(1, 2), "33% - 67%");
}

TEST(StatRatio, InternalProbeTag) {
    for (const char* ok : {"probe0", "PROBE7", "digit1", "device012-2"}) EXPECT_TRUE(isProbeFileTag(ok)) << ok;
    for (const char* bad : {"", "probe", "../probe1", "probe1.mdb", "probe1;x", "device12-2", "config"})
        EXPECT_FALSE(isProbeFileTag(bad)) << bad;
}

TEST(StatSuper, AverageOfAverages) {
    EXPECT_EQ(superAverage({{"10.0"}, {"11.0"}}, "."), "10.50");
    EXPECT_EQ(superAverage({{"10,0"}, {"11,0"}}, ","), "10,50");
    EXPECT_EQ(superAverage({{"10.0", kExcludedBack}, {"11.0"}}, "."), "11.00");
    EXPECT_EQ(superAverage({{"10.0", kExcludedBack}}, "."), "--");
    EXPECT_EQ(superAverage({{"--"}, {""}}, "."), "--");
    EXPECT_EQ(superAverage({{"10.0", 0x00FF00}, {"--"}}, "."), "10.00");  // other colours count
    EXPECT_EQ(superAverage({}, "."), "--");
}

}  // namespace

namespace {

TEST(StatMkt, RepeatedAndCollidingReadingsGiveTheExactSum) {
    // Many distinct readings (slots collide) and repeats: the sum is the
    // plain sum of the terms.
    ProbeAccumulator acc(DataSource::Ts1000);
    double expected = 0;
    for (int i = 0; i < 20000; ++i) {
        const double v = (i * 7919 % 6000) / 10.0 - 100;  // -100.0 .. 499.9, each many times
        acc.add(v);
        const float kelvin = float(v + kMktT0);
        expected += std::exp(-kMktDeltaH / (double(kelvin) * kMktR));
    }
    EXPECT_EQ(acc.mktCount, 20000);
    EXPECT_EQ(acc.mktSum, expected);
}

}  // namespace
