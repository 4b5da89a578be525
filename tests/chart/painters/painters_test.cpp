// The segment painters on the recording surface, with a plot of one twip
// per minute (plotLeft 500, 1440 twips for one day) and lanes from a
// 1550-twip strip; then a curve and a gap on a picture.
#include "chart/frame.h"
#include "chart/painters.h"
#include "chart/surface_image.h"
#include "chart/surface_recording.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/timezone.h"

#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

using viewer::GraphState;

QDateTime at(int d, int h, int mi = 0, int s = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, mi, s), Qt::UTC); }

class Painters : public ::testing::Test {
protected:
    void SetUp() override {
        st.setNumAxes(2);
        st.setAxisUnit(0, "°C");
        st.setAxisUnit(1, "kWh");
        for (int k = 0; k < viewer::kMaxAxes; ++k) st.setAxis(k, 0, st.axisMax(k), st.axisInc(k), st.axisTexts(k));
        st.plot.axisSpan = {100, 1000, 0, 0, 0, 0};
        { auto drawn = st.period.drawn(); drawn.start = at(1, 0); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = at(2, 0); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.spanMinutes = 1440; st.period.setDrawn(drawn); }
        st.plot.plotLeft = 500;
        st.plot.plotRight = 1940;
        st.plot.plotWidth = 1440;
        st.plot.plotHeight = 1000;
        st.plot.axisRect[0] = {500, 500, 100, 1100};
        RecordingSurface strip;
        plotArea2(strip, st.plot, 0, 0, 0, 1550);
    }
    DrawPass pass(bool printing = false) { return DrawPass{plot, lanes, st.plot, printing}; }
    QStringList drawn(const RecordingSurface& s) const {
        QStringList out;
        for (const SurfaceCall& c : s.calls())
            if (c.kind == SurfaceCall::Line || c.kind == SurfaceCall::FilledBox || c.kind == SurfaceCall::Circle)
                out << c.toString();
        return out;
    }

    GraphState st;
    RecordingSurface plot, lanes;
};

TEST_F(Painters, AnalogSegments) {
    test::inEachTimeZone([&] {
        plot.forget();
        PintaTemp(pass(), paintInput(st), at(1, 0), at(2, 0), 10, 60, kDrawNormal, kRed, "°C");
        PintaTemp(pass(true), paintInput(st), at(1, 6), at(1, 7), 0, 100, kDrawNormal, kRed, "°C");
        PintaTemp(pass(), paintInput(st), at(1, 6), at(1, 7), 50, 50, kDrawDotted, kBlue, "°C");
        PintaTemp(pass(), paintInput(st), at(1, 6), at(1, 7), 50, 50, kDrawSkip, kBlue, "°C");
        // A time before the start lies as far right of plotLeft as before it.
        PintaTemp(pass(), paintInput(st), at(1, 0) .addSecs(-600), at(1, 0), 500, 500, kDrawNormal, kGreen, "kWh");
        EXPECT_EQ(drawn(plot), (QStringList{"line 500,1000 1940,500 #0000ff solid w2",
                                            "line 860,1100 920,100 #0000ff solid w7",
                                            "line 860,600 920,600 #ff0000 dotted w1",
                                            "line 510,600 500,600 #00ff00 solid w2"}));
        EXPECT_EQ(plot.lineWidth(), 1);
        EXPECT_EQ(plot.dashStyle(), DashStyle::Solid);  // mode 99 left at once, after the solid style
    });
}

TEST_F(Painters, OffsetsAndSampleMarkers) {
    st.view.axisOffset[0] = 10;
    st.view.showDataPoints = true;
    PintaTemp(pass(), paintInput(st), at(1, 1), at(1, 2), 40, 40, kDrawNormal, kRed, "°C");
    PintaTemp(pass(), paintInput(st), at(1, 1), at(1, 2), 40, 40, kDrawDotted, kRed, "°C");
    EXPECT_EQ(drawn(plot), (QStringList{"line 560,600 620,600 #0000ff solid w2",
                                        "circle 560,585 r30 #00ffff solid w1",
                                        "line 560,600 620,600 #0000ff dotted w1",
                                        "circle 560,585 r30 #00ff00 dotted w1"}));
}

TEST_F(Painters, AUnitWithoutAnAxisIsNotDrawn) {
    PintaTemp(pass(), paintInput(st), at(1, 1), at(1, 2), 1, 2, kDrawNormal, kRed, "bar");
    EnergyRun run{1, 1, 0};
    PintaTempEner(pass(), paintInput(st), run, at(1, 1), at(1, 2), 1, 2, kDrawNormal, kRed, "bar");
    EXPECT_TRUE(drawn(plot).isEmpty());
    EXPECT_EQ(plot.lineWidth(), 1);
}

TEST_F(Painters, EnergyBarsSideBySide) {
    st.energyBarMode = true;
    EnergyRun run;
    run.selected = 3;
    for (run.ordinal = 1; run.ordinal <= 3; ++run.ordinal)
        PintaTempEner(pass(), paintInput(st), run, at(1, 0), at(1, 10), 100, 300, kDrawNormal, kRed, "kWh");
    // 600 twips: bars of 0.8 x 600 / 3 = 160 at offsets 0, 160 and 320, from 0 to the increment 200.
    EXPECT_EQ(drawn(plot), (QStringList{"fill 500,1100 660,900 #0000ff", "fill 660,1100 820,900 #0000ff",
                                        "fill 820,1100 980,900 #0000ff"}));
    // No energy probe counted: drawn as if there were one.
    plot.forget();
    run = EnergyRun{0, 1, 0};
    PintaTempEner(pass(), paintInput(st), run, at(1, 0), at(1, 10), 100, 300, kDrawNormal, kRed, "kWh");
    EXPECT_EQ(drawn(plot), QStringList{"fill 500,1100 980,900 #0000ff"});
    EXPECT_FLOAT_EQ(run.previous, 0);  // bars don't chain
}

TEST_F(Painters, EnergyLinesChainTheIncrements) {
    EnergyRun run{1, 1, 0};
    PintaTempEner(pass(), paintInput(st), run, at(1, 0), at(1, 1), 100, 300, kDrawNormal, kRed, "kWh");
    PintaTempEner(pass(), paintInput(st), run, at(1, 1), at(1, 2), 300, 400, kDrawSkip, kRed, "kWh");
    PintaTempEner(pass(true), paintInput(st), run, at(1, 2), at(1, 3), 400, 450, kDrawNormal, kRed, "kWh");
    // 0 -> 200; the skipped 100 still becomes the previous increment; 100 -> 50.
    EXPECT_EQ(drawn(plot), (QStringList{"line 500,1100 560,900 #0000ff solid w2",
                                        "line 620,1000 680,1050 #0000ff solid w7"}));
    EXPECT_FLOAT_EQ(run.previous, 50);
}

TEST_F(Painters, CurvesStayInsideThePlot) {
    // The plot: x 500..1940, y 100 (top of axis 0) to 1100 (the time axis).
    const struct {
        float v1, v2;
        const char* drawn;  // "" = nothing
    } lines[] = {
        {50, 50, "line 560,600 620,600 #0000ff solid w2"},     // inside
        {50, 150, "line 560,600 590,100 #0000ff solid w2"},    // out over the top: cut at the frame
        {-50, 50, "line 590,1100 620,600 #0000ff solid w2"},   // from below the time axis
        {120, 200, ""},                                        // wholly above: over the title
        {-20, -80, ""},                                        // wholly below: over the time labels
    };
    for (const auto& c : lines) {
        plot.forget();
        PintaTemp(pass(), paintInput(st), at(1, 1), at(1, 2), c.v1, c.v2, kDrawNormal, kRed, "°C");
        EXPECT_EQ(drawn(plot).join(" | "), QString::fromLatin1(c.drawn)) << c.v1 << " " << c.v2;
    }
    // A marker only where the sample lies inside.
    st.view.showDataPoints = true;
    plot.forget();
    PintaTemp(pass(), paintInput(st), at(1, 1), at(1, 2), 150, 150, kDrawNormal, kRed, "°C");
    EXPECT_TRUE(drawn(plot).isEmpty());
    // Energy lines and bars too: an increment of 2000 on a 0..1000 axis.
    st.view.showDataPoints = false;
    plot.forget();
    EnergyRun run{0, 1, 0};
    PintaTempEner(pass(), paintInput(st), run, at(1, 0), at(1, 1), 0, 2000, kDrawNormal, kRed, "kWh");
    EXPECT_EQ(drawn(plot), QStringList{"line 500,1100 530,100 #0000ff solid w2"});
    plot.forget();
    st.energyBarMode = true;
    PintaTempEner(pass(), paintInput(st), run, at(1, 0), at(1, 10), 0, 2000, kDrawNormal, kRed, "kWh");
    EXPECT_EQ(drawn(plot), QStringList{"fill 500,1100 980,100 #0000ff"});
}

TEST_F(Painters, DigitalBarsOnTheirLines) {
    const DrawPass p = pass();
    // Lane 1: "1" line at 500, "0" line at 600.
    PintaDigi(p, paintInput(st), at(1, 1), at(1, 2), 0, 1, kDrawNormal, kRed, 1);
    for (float v : {1.f, -1.f, 0.5f}) PintaDigi(p, paintInput(st), at(1, 1), at(1, 2), v, 0, kDrawNormal, kRed, 1);
    PintaDigi(p, paintInput(st), at(1, 1), at(1, 2), 1, 0, kDrawSkip, kRed, 3);           // mode 99 draws
    PintaDigi(p, paintInput(st), at(1, 0).addSecs(-3600), at(1, 0), 1, 0, kDrawNormal, kRed, 0);  // left of plotLeft
    PintaDigi(p, paintInput(st), at(1, 1), at(1, 2), 1, 0, kDrawNormal, kRed, 4);         // no lane 4
    PintaDigi(p, paintInput(st), at(1, 1), at(1, 2), 1, 0, kDrawNormal, kRed, -1);
    EXPECT_EQ(drawn(lanes), (QStringList{"fill 560,590 620,600 #0000ff", "fill 560,490 620,500 #0000ff",
                                         "fill 560,490 620,500 #0000ff", "fill 560,490 620,500 #0000ff",
                                         "fill 560,1190 620,1200 #0000ff", "fill 440,140 500,150 #0000ff"}));
    EXPECT_TRUE(drawn(plot).isEmpty());

    lanes.forget();
    PintaDigi(p, paintInput(st), at(1, 1), at(1, 2), 1, 0, kDrawWide, kRed, 0);
    EXPECT_EQ(lanes.lines(), (QStringList{"linewidth 2", "fill 560,140 620,150 #0000ff", "linewidth 1"}));

    // A pass that drew no lane strip (the laboratory page and picture):
    // nothing at all, neither on the lanes' surface nor on the plot.
    lanes.forget();
    viewer::PlotGeometry noLanes = st.plot;
    noLanes.digitalRow = {};
    noLanes.digitalOffset = 0;
    for (int lane = 0; lane < 4; ++lane)
        PintaDigi(DrawPass{plot, lanes, noLanes, false}, paintInput(st), at(1, 1), at(1, 2), 1, 0, kDrawNormal, kRed, lane);
    EXPECT_TRUE(lanes.calls().isEmpty()) << lanes.lines().join(" | ").toStdString();
    EXPECT_TRUE(drawn(plot).isEmpty());
}

TEST(PaintersPicture, CurveColourAndGap) {
    test::ensureGuiApp();
    GraphState st = test::oneDayOneAxis();
    st.view.xGrid = st.view.yGrid = false;
    ImageSurface pic(667, 380);
    FrameResult frame = plotArea(pic, paintInput(st), 0, 0, 10000, 5700);
    const DrawPass p{pic, pic, frame.geometry, false};
    const quint32 colour = 0x4080C0;
    // 02:00 to 04:00 at 11, then a gap, then 08:00 to 10:00 at 33.
    PintaTemp(p, paintInput(st), at(1, 2), at(1, 4), 11, 11, kDrawNormal, colour, "C");
    PintaTemp(p, paintInput(st), at(1, 8), at(1, 10), 33, 33, kDrawNormal, colour, "C");
    auto px = [](double twips) { return int(twips / 15); };
    const double x3 = 500 + 8900.0 * 3 / 24, y11 = 5100 - 4400.0 / 4;
    EXPECT_EQ(pic.pixel(px(x3), px(y11)), colour);
    EXPECT_EQ(pic.pixel(px(500 + 8900.0 * 9 / 24), px(5100 - 4400.0 * 3 / 4)), colour);
    // The gap: at 06:00 nothing at either value.
    EXPECT_EQ(pic.pixel(px(500 + 8900.0 * 6 / 24), px(y11)), kWhite);
    EXPECT_EQ(pic.pixel(px(500 + 8900.0 * 6 / 24), px(5100 - 4400.0 * 3 / 4)), kWhite);
}

}  // namespace
}  // namespace tarsel::chart
