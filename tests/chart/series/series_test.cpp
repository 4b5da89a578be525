// The curve painter's row rules on the recording surface, then the same
// painting on pictures: colours at segment midpoints, background in a gap,
// a digital bar in the lane strip, and the per-pixel-column reduction
// against the full drawing.
#include "chart/surface_image.h"
#include "support/proberowedit.h"
#include "chart/surface_recording.h"
#include "seriesfixture.h"
#include "support/guiapp.h"
#include "support/timezone.h"

#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

using test::sample;
using test::secs;
using test::SeriesFixture;

// Analog lines drawn in `colour` (reference lines and frame excluded).
QList<SurfaceCall> curveLines(const RecordingSurface& s, quint32 colour) {
    QList<SurfaceCall> out;
    for (const SurfaceCall& c : s.calls(SurfaceCall::Line))
        if (c.colour == colour) out << c;
    return out;
}

TEST(RowRules, ValuesAndRange) {
    struct Case {
        double value;
        bool energy;
        bool drawn;
    };
    const Case cases[] = {
        {999996, false, false}, {999997, false, false}, {999998, false, false}, {999999, false, false},
        {999995.5, false, false},  // below 999996: valid, but above 32000 out of range
        {32767, false, false},    // valid number, out of range
        {32767, true, false},     // a counter's 32767 is a fault code
        {999990, true, false},    {999989, true, true},  {40000, true, true},
        {32000, false, true},     {-32000, false, true}, {-32000.5, false, false}, {-3276.8, false, false},
        {-3276.8, true, false},   {21.5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.energy ? " energy" : ""));
        RowRules rules;
        rules.energy = c.energy;
        const std::optional<float> v = rowValue(sample(0, c.value), rules);
        const bool drawn = v && inRange(*v, c.energy);
        EXPECT_EQ(drawn, c.drawn);
    }
    SeriesRow text;  // a NULL or text value
    EXPECT_FALSE(rowValue(text, RowRules{}));
    SeriesRow bad = sample(0, 5);
    bad.badState = true;  // ZHQ/WNC state 3 or more
    EXPECT_FALSE(rowValue(bad, RowRules{}));
    RowRules minaro;
    minaro.minaro = true;
    EXPECT_FALSE(rowValue(sample(0, -2000), minaro));
    EXPECT_TRUE(rowValue(sample(0, -1999.9), minaro));
}

TEST(RowRules, DerivedConvertedOnlyAfterTheValidityTest) {
    QList<float> seen;
    std::function<std::optional<float>(float)> conv = [&](float p) -> std::optional<float> {
        seen << p;
        if (p > 50) return std::nullopt;  // outside the table
        return p * 2;
    };
    RowRules rules;
    rules.derived = true;
    rules.toDegrees = &conv;
    EXPECT_EQ(rowValue(sample(0, 3), rules), std::optional<float>(6));
    EXPECT_FALSE(rowValue(sample(0, 999999), rules));
    EXPECT_FALSE(rowValue(sample(0, 999996), rules));
    EXPECT_FALSE(rowValue(sample(0, 60), rules));
    EXPECT_EQ(seen, (QList<float>{3, 60}));
}

class Series : public ::testing::Test {
protected:
    SeriesFixture f;
    RecordingSurface plot{10000, 5700}, lanes{10000, 1550};

    SeriesReport paint() {
        f.in.reduce = false;  // one line per segment, to count them
        SeriesReport r = f.paint(plot, lanes);
        return r;
    }
};

TEST_F(Series, GapRuleAgainstThePreviousStep) {
    struct Case {
        const char* name;
        std::vector<qint64> times;
        long segments;
    };
    const Case cases[] = {
        // 10:02-10:06 is four minutes after one-minute steps: a gap.
        {"gap", {secs(1, 10, 0), secs(1, 10, 1), secs(1, 10, 2), secs(1, 10, 6)}, 3},
        {"no gap", {secs(1, 10, 0), secs(1, 10, 1), secs(1, 10, 2), secs(1, 10, 4)}, 4},
        // Two-second samples count as ten: 31 s breaks, 29 s does not.
        {"31 s", {secs(1, 10, 0, 0), secs(1, 10, 0, 2), secs(1, 10, 0, 4), secs(1, 10, 0, 35)}, 3},
        {"29 s", {secs(1, 10, 0, 0), secs(1, 10, 0, 2), secs(1, 10, 0, 4), secs(1, 10, 0, 33)}, 4},
        // Equal times: the step becomes one day, so only 3 days break.
        {"equal, 2 days", {secs(1, 10), secs(1, 10), secs(3, 10)}, 3},
        {"equal, 3 days", {secs(1, 10), secs(1, 10), secs(4, 10)}, 2},
        // The first interval is measured against one day.
        {"first 3 days", {secs(1, 10), secs(4, 10)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::resizeRows(f.st.probes, 0);
        f.rows.clear();
        const int p = f.addProbe("Cold", "C", kRed);
        for (qint64 t : c.times) f.rows[p].push_back(sample(t, 10));
        plot.forget();
        const SeriesReport r = paint();
        ASSERT_EQ(r.probes.size(), 1u);
        EXPECT_EQ(r.probes[0].rows, long(c.times.size()));
        EXPECT_EQ(r.probes[0].segments, c.segments);
        EXPECT_EQ(curveLines(plot, kRed).size(), c.segments);
    }
}

TEST_F(Series, LineRestartsAfterAnInvalidValue) {
    const int p = f.addProbe("Cold", "C", kRed);
    f.rows[p] = {sample(secs(1, 10, 0), 5), sample(secs(1, 10, 1), 40000), sample(secs(1, 10, 2), 6),
                 sample(secs(1, 10, 3), 7)};
    const SeriesReport r = paint();
    const QList<SurfaceCall> lines = curveLines(plot, kRed);
    ASSERT_EQ(lines.size(), 3);  // the point at 10:00, the point at 10:02, 10:02-10:03
    EXPECT_EQ(lines[0].x1, lines[0].x2);
    EXPECT_EQ(lines[1].x1, lines[1].x2);
    EXPECT_LT(lines[2].x1, lines[2].x2);
    EXPECT_FLOAT_EQ(r.dataMax[0], 7);
    EXPECT_FLOAT_EQ(r.dataMin[0], 5);
}

TEST_F(Series, ExtremesPerAxisAndPfRange) {
    const int a = f.addProbe("Cold", "C", kRed);
    const int b = f.addProbe("Power", "kWh", kBlue, "probe1");
    f.st.energyPeriod = 0;
    f.rows[a] = {sample(secs(1, 1), 3, 500), sample(secs(1, 2), 999999, 400), sample(secs(1, 3), -4, 700)};
    f.rows[b] = {sample(secs(1, 1), 50, 900), sample(secs(1, 2), 32767, 100)};
    f.in.energyEnabled = false;  // kWh is then a plain unit: 32767 is out of range
    SeriesReport r = paint();
    EXPECT_FLOAT_EQ(r.dataMax[0], 3);
    EXPECT_FLOAT_EQ(r.dataMin[0], -4);
    EXPECT_FLOAT_EQ(r.dataMax[1], 50);
    EXPECT_FLOAT_EQ(r.dataMin[1], 50);
    EXPECT_FLOAT_EQ(r.dataMax[2], -10000000);
    EXPECT_EQ(r.pf, (viewer::PfRange{100, 900}));

    // The supervision products' rows carry no PF.
    f.in.source = viewer::DataSource::Zhq;
    plot.forget();
    r = paint();
    EXPECT_EQ(r.pf, (viewer::PfRange{999999999, 0}));
}

TEST_F(Series, EnergyIncrementsEveryHour) {
    const int p = f.addProbe("Power", "kWh", kBlue);
    f.st.energyPeriod = 1;
    struct Case {
        int lastMinute, lastSecond;
        long increments;
    };
    // 59 min 58 s is below 1/24.01 day (59 min 58.5 s): nothing yet.
    for (const Case& c : {Case{59, 58, 0}, Case{59, 59, 1}}) {
        SCOPED_TRACE(c.lastSecond);
        f.rows[p] = {sample(secs(1, 10, 0), 100), sample(secs(1, 10, 30), 110),
                     sample(secs(1, 10, c.lastMinute, c.lastSecond), 125)};
        plot.forget();
        const SeriesReport r = paint();
        EXPECT_EQ(r.probes[0].segments, c.increments);
        if (c.increments) {
            // The increment spans the whole hour: 125 - 100.
            EXPECT_FLOAT_EQ(r.dataMax[1], 25);
            EXPECT_FLOAT_EQ(r.dataMin[1], 0);
        }
    }
}

TEST_F(Series, EnergyFaultCodesMakeNoSpike) {
    const int p = f.addProbe("Power", "kWh", kBlue);
    f.st.energyPeriod = 1;
    f.rows[p] = {sample(secs(1, 10), 32767),  sample(secs(1, 11), 100), sample(secs(1, 12), 999999),
                 sample(secs(1, 13), 130),    sample(secs(1, 14), 32767), sample(secs(1, 15), 150)};
    const SeriesReport r = paint();
    EXPECT_EQ(r.probes[0].segments, 2);  // 11:00-13:00 (30) and 13:00-15:00 (20)
    EXPECT_FLOAT_EQ(r.dataMax[1], 30);
    EXPECT_FLOAT_EQ(r.dataMin[1], 0);
}

TEST_F(Series, EnergyPeriodZeroDrawsTheCounter) {
    const int p = f.addProbe("Power", "kWh", kBlue);
    f.rows[p] = {sample(secs(1, 10), 40000), sample(secs(1, 11), 40010)};
    f.st.setAxis(1, f.st.axisMin(1), 50000, 5000, f.st.axisTexts(1));
    const SeriesReport r = paint();
    EXPECT_EQ(r.probes[0].segments, 2);  // no upper limit for a counter
    EXPECT_FLOAT_EQ(r.dataMax[1], 40010);
}

TEST(EnergyButtons, PeriodCyclesAndModeToggles) {
    viewer::GraphState st;
    EXPECT_EQ(btnIncEner_Click(st), "1");
    EXPECT_EQ(btnIncEner_Click(st), "24");
    EXPECT_EQ(btnIncEner_Click(st), "0");
    EXPECT_EQ(st.energyPeriod, 0);
    st.energyPeriod = 5;
    EXPECT_EQ(btnIncEner_Click(st), "5");
    EXPECT_FALSE(st.energyBarMode);
    btnModeEner_Click(st);
    EXPECT_TRUE(st.energyBarMode);
    btnModeEner_Click(st);
    EXPECT_FALSE(st.energyBarMode);
}

TEST_F(Series, DigitalLanesAndTheirGaps) {
    const int d = f.addProbe("Door", "D", kBlue, "digit0");
    f.st.probes.setLaneTag(d, "1");
    f.rows[d] = {sample(secs(1, 10, 0), 0), sample(secs(1, 10, 1), 1), sample(secs(1, 10, 2), 999999),
                 sample(secs(1, 10, 3), 1), sample(secs(1, 10, 4), 0), sample(secs(1, 10, 10), 0)};
    SeriesReport r = paint();
    // 10:00 (zero length), 10:00-01, 10:03-04; not next to the invalid value, not across the gap.
    EXPECT_EQ(r.probes[0].segments, 3);
    EXPECT_FALSE(lanes.calls(SurfaceCall::FilledBox).isEmpty());
    for (const SurfaceCall& c : plot.calls(SurfaceCall::FilledBox)) EXPECT_NE(c.colour, kBlue);

    // The Minaro mode draws across invalid values and gaps.
    f.in.source = viewer::DataSource::Minaro;
    lanes.forget();
    r = paint();
    EXPECT_EQ(r.probes[0].segments, 6);
}

TEST_F(Series, NoDataTextOnlyWhenNoProbeReturnedARow) {
    paint();  // nothing selected
    EXPECT_TRUE(plot.texts().contains("No data"));

    const int a = f.addProbe("Empty", "C", kRed);
    const int b = f.addProbe("Cold", "C", kBlue, "probe1");
    f.rows[a] = {};
    f.rows[b] = {sample(secs(1, 10), 4)};
    plot.forget();
    paint();
    EXPECT_FALSE(plot.texts().contains("No data"));
}

TEST_F(Series, MissingFileSkipsOnlyThatProbe) {
    const int a = f.addProbe("Gone", "C", kRed);
    const int b = f.addProbe("Cold", "C", kBlue, "probe1");
    f.status[a] = RowOpen::FileMissing;
    f.rows[b] = {sample(secs(1, 10), 4), sample(secs(1, 10, 1), 5)};
    const SeriesReport r = paint();
    EXPECT_EQ(r.missingFiles, QStringList{"Gone"});
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(curveLines(plot, kBlue).size(), 2);

    // A broken source is named and left out; the others are drawn.
    f.status[a] = RowOpen::Failed;
    plot.forget();
    const SeriesReport broken = paint();
    EXPECT_EQ(broken.error, "broken");
    EXPECT_EQ(broken.failed, QStringList{"broken"});
    EXPECT_EQ(curveLines(plot, kBlue).size(), 2);

    // Minaro without its data file: nothing, not even the no-data text.
    f.status[a] = RowOpen::SourceMissing;
    plot.forget();
    EXPECT_TRUE(paint().sourceMissing);
    EXPECT_FALSE(plot.texts().contains("No data"));
}

TEST_F(Series, ReferenceLinesOnAxisZero) {
    f.st.view.refOn = {true, true};
    f.st.view.refValue = {22, 0};
    paint();
    const QList<SurfaceCall> red = curveLines(plot, kRed), blue = curveLines(plot, kBlue);
    ASSERT_EQ(red.size(), 1);
    ASSERT_EQ(blue.size(), 1);
    EXPECT_EQ(red[0].dash, DashStyle::Dotted);
    EXPECT_EQ(red[0].y1, red[0].y2);
    EXPECT_LT(red[0].y1, blue[0].y1);  // 22 lies above 0
}

TEST_F(Series, DatesDoNotDependOnTheZone) {
    const int p = f.addProbe("Cold", "C", kRed);
    f.rows[p] = {sample(secs(1, 10), 5), sample(secs(1, 11), 6)};
    QList<SurfaceCall> first;
    test::inEachTimeZone([&] {
        plot.forget();
        paint();
        const QList<SurfaceCall> lines = curveLines(plot, kRed);
        if (first.isEmpty()) first = lines;
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1].x1, first[1].x1);
        EXPECT_EQ(lines[1].x2, first[1].x2);
        EXPECT_EQ(lines[1].x1, 4208);  // 10:00 of a day 8900 twips wide from 500
    });
}

// ---- on pictures ---------------------------------------------------------

class SeriesPicture : public ::testing::Test {
protected:
    void SetUp() override { test::ensureGuiApp(); }
    SeriesFixture f;
};

TEST_F(SeriesPicture, CurveGapAndDigitalBar) {
    ImageSurface plot(667, 380), lanes(667, 104);
    const int a = f.addProbe("Cold", "C", kRed);
    const int d = f.addProbe("Door", "D", kBlue, "digit0");
    f.st.probes.setLaneTag(d, "0");
    // 06:00-12:00 hourly at 22, then nothing until 18:00 (a gap), then 18:00-20:00.
    for (int h = 6; h <= 12; ++h) f.rows[a].push_back(sample(secs(1, h), 22));
    for (int h = 18; h <= 20; ++h) f.rows[a].push_back(sample(secs(1, h), 22));
    for (int h = 6; h <= 12; ++h) f.rows[d].push_back(sample(secs(1, h), 1));
    f.paint(plot, lanes);
    const auto& g = f.st.plot;
    auto px = [&](double hours) { return int((g.plotLeft + g.plotWidth * hours / 24) / 15); };
    const int y = int(std::lround((g.plotBottom - g.plotHeight * 22 / 44) / 15.0));
    // Midpoint of 08:00-09:00, and any of the three rows a 2-pixel line covers.
    auto curveAt = [&](int x) {
        for (int dy = -1; dy <= 1; ++dy)
            if (plot.pixel(x, y + dy) == kRed) return true;
        return false;
    };
    EXPECT_TRUE(curveAt(px(8.5)));
    EXPECT_TRUE(curveAt(px(19.5)));
    EXPECT_FALSE(curveAt(px(15)));  // the gap shows the background
    EXPECT_EQ(plot.pixel(px(15), y), kWhite);
    // The door's "1" bar in lane 0 of the strip.
    const int barY = int((g.digitalRow[1] - 10 - g.digitalOffset + 5) / 15);
    bool bar = false;
    for (int dy = -1; dy <= 1; ++dy) bar = bar || lanes.pixel(px(9), barY + dy) == kBlue;
    EXPECT_TRUE(bar);
}

// Every curve pixel of one picture lies within one pixel of a curve pixel
// of the other.
int pixelsFarFrom(const QImage& a, const QImage& b, QRgb colour) {
    int far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != colour) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    near = xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height() && b.pixel(xx, yy) == colour;
                }
            if (!near) ++far;
        }
    return far;
}

TEST_F(SeriesPicture, ReductionKeepsThePicture) {
    const int a = f.addProbe("Cold", "C", kRed);
    // A noisy day of 5-second samples with two gaps and an invalid value.
    quint32 seed = 7;
    for (qint64 t = secs(1, 0); t < secs(2, 0); t += 5) {
        if (t > secs(1, 9) && t < secs(1, 9, 30)) continue;
        if (t > secs(1, 17) && t < secs(1, 17, 1)) continue;
        seed = seed * 1103515245u + 12345u;
        const double v = 22 + 10 * std::sin(double(t) / 3000.0) + double(seed % 1000) / 200.0;
        f.rows[a].push_back(sample(t, t == secs(1, 12) ? 999999 : v));
    }
    ImageSurface full(667, 380), lanes1(667, 104), reduced(667, 380), lanes2(667, 104);
    RecordingSurface counted;
    f.in.reduce = false;
    const SeriesReport r1 = f.paint(full, lanes1);
    f.in.reduce = true;
    const SeriesReport r2 = f.paint(reduced, lanes2);
    EXPECT_EQ(r1.probes[0].segments, r2.probes[0].segments);
    const QRgb red = qRgb(255, 0, 0);
    const QImage i1 = full.image(), i2 = reduced.image();
    int redPixels = 0;
    for (int y = 0; y < i1.height(); ++y)
        for (int x = 0; x < i1.width(); ++x) redPixels += i1.pixel(x, y) == red;
    EXPECT_GT(redPixels, 1000);
    EXPECT_EQ(pixelsFarFrom(i1, i2, red), 0);
    EXPECT_EQ(pixelsFarFrom(i2, i1, red), 0);

    // And far fewer lines.
    RecordingSurface rp(10000, 5700), rl(10000, 1550);
    f.paint(rp, rl);
    EXPECT_LT(curveLines(rp, kRed).size(), 4 * 700);
    EXPECT_GT(r2.probes[0].segments, 16000);
}

// The drawing reads the rows of the probes selected when it began; a probe
// deselected in a wait between slices draws nothing more, and one
// deselected before its turn is not read at all.
TEST(SeriesWaits, AProbeDeselectedInAWaitDrawsNothingMore) {
    const struct {
        const char* what;
        int deselect;  // 0: the probe being read, 1: the next one
        long firstSegments, secondSegments;
        size_t probes;
    } cases[] = {
        {"the probe being read", 0, 5, 24, 2},
        {"the next probe", 1, 24, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeriesFixture f;
        f.in.reduce = false;  // one line per segment, to count them
        const int a = f.addProbe("A", "C", kRed, "probe0");
        const int b = f.addProbe("B", "C", kBlue, "probe1");
        for (int h = 0; h < 24; ++h) {
            f.rows[a].push_back(test::sample(test::secs(1, h), 10));
            f.rows[b].push_back(test::sample(test::secs(1, h), 20));
        }
        const int gone = c.deselect == 0 ? a : b;
        f.in.stillSelected = [&f](int row) { return f.st.probes[size_t(row)].selected(); };
        f.in.pacing.sliceRows = 6;
        f.in.pacing.wait = [&f, gone] {
            f.st.probes.setColour(size_t(gone), viewer::kWhite);
            return true;
        };
        RecordingSurface plot{10000, 5700}, lanes{10000, 1550};
        const SeriesReport r = f.paint(plot, lanes);
        ASSERT_EQ(r.probes.size(), c.probes);
        EXPECT_EQ(r.probes[0].row, a);
        EXPECT_EQ(r.probes[0].segments, c.firstSegments);
        if (c.probes > 1) {
            EXPECT_EQ(r.probes[1].segments, c.secondSegments);
        }
    }
}

}  // namespace
}  // namespace tarsel::chart
