// The analog frame and the digital-lane strip, on the recording surface
// with exact twip coordinates (8-point texts are 80 twips a character wide
// and 192 high there), and on a picture for the pixels.
#include "chart/axislayout.h"
#include "chart/frame.h"
#include "chart/scales.h"
#include "chart/surface_image.h"
#include "chart/surface_printer.h"
#include "chart/surface_recording.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/msgrecorder.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "support/timezone.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

using viewer::GraphState;
using viewer::PlotGeometry;

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        msgs_ = std::make_shared<test::LineRecorder>();
        setMessagePresenter(msgs_);
        st = test::oneDayOneAxis();
    }
    void TearDown() override { setMessagePresenter(nullptr); }

    void period(const QString& from, const QString& to) {
        st.period.setFrom({st.period.from().text, from});
        st.period.setTo({st.period.to().text, to});
    }
    // Draws the frame from the state and keeps what it returned in `drawn`
    // (its geometry also in st.plot, where these tests read it).
    FrameResult draw(double w = 10000, double h = 5700, bool spaced = false) {
        drawn = plotArea(rec, paintInput(st), 0, 0, w, h, spaced);
        st.plot = drawn.geometry;
        return drawn;
    }

    QList<SurfaceCall> linesIn(quint32 colour) const {
        QList<SurfaceCall> out;
        for (const SurfaceCall& c : rec.calls(SurfaceCall::Line))
            if (c.colour == colour) out << c;
        return out;
    }
    // The printed call of `text`, or a default call when absent.
    SurfaceCall printed(const QString& text, int nth = 0) const {
        for (const SurfaceCall& c : rec.calls(SurfaceCall::Print))
            if (c.text == text && nth-- == 0) return c;
        ADD_FAILURE() << "not printed: " << text.toStdString();
        return {};
    }
    static bool isLine(const SurfaceCall& c, double x1, double y1, double x2, double y2) {
        return c.x1 == x1 && c.y1 == y1 && c.x2 == x2 && c.y2 == y2;
    }

    test::TempAppDir app_;
    GraphState st;
    FrameResult drawn;
    RecordingSurface rec;
    std::shared_ptr<test::LineRecorder> msgs_;
};

TEST_F(Frame, OneDayGeometryAxesAndLabels) {
    test::inEachTimeZone([&] {
        rec.forget();
        st.view.graphTitle = "Cold room";
        draw();
        const PlotGeometry& g = st.plot;
        EXPECT_EQ(g.plotLeft, 500);
        EXPECT_EQ(g.plotRight, 9400);
        EXPECT_EQ(g.plotBottom, 5100);
        EXPECT_EQ(g.plotY2, 700);
        EXPECT_DOUBLE_EQ(g.plotWidth, 8900);
        EXPECT_DOUBLE_EQ(g.plotHeight, 4400);
        EXPECT_EQ(g.axisRect[0], (std::array<long, 4>{500, 500, 700, 5100}));
        EXPECT_DOUBLE_EQ(drawn.period.spanDays, 1);
        EXPECT_DOUBLE_EQ(drawn.period.spanMinutes, 1440);
        EXPECT_EQ(g.labelCount, 25);
        EXPECT_EQ(g.labelSpacing, 371);  // 8900 / 24
        EXPECT_DOUBLE_EQ(g.stepMinutes, 60);

        // Title: 11 points bold, centred on x + w / 2 with its top at 200.
        const SurfaceCall title = printed("Cold room");
        EXPECT_DOUBLE_EQ(title.x1, 5000 - 9 * 110 / 2.0);
        EXPECT_DOUBLE_EQ(title.y1, 200);
        EXPECT_TRUE(title.font.bold);
        // Time axis first, then axis 0; both black and solid.
        const QList<SurfaceCall> black = linesIn(kBlack);
        ASSERT_GE(black.size(), 2);
        EXPECT_TRUE(isLine(black[0], 500, 5100, 9400, 5100));
        EXPECT_TRUE(isLine(black[1], 500, 700, 500, 5100));
        EXPECT_EQ(black[0].dash, DashStyle::Solid);
        // Unit label "[C]" 9 points bold blue, centred at (300, 350).
        const SurfaceCall unit = printed("[C]");
        EXPECT_DOUBLE_EQ(unit.x1, 300 - 135);
        EXPECT_DOUBLE_EQ(unit.y1, 350 - 108);
        EXPECT_EQ(unit.colour, kBlue);
        EXPECT_TRUE(unit.font.bold);

        // 25 time labels, the date under the first and the last only.
        EXPECT_DOUBLE_EQ(printed("00:00").x1, 500 - 200);
        EXPECT_DOUBLE_EQ(printed("00:00").y1, 5100 + 225 - 96);
        EXPECT_DOUBLE_EQ(printed("23:00").x1, 500 + 23 * 371 - 200);
        EXPECT_DOUBLE_EQ(printed("00:00", 1).x1, 500 + 24 * 371 - 200);
        EXPECT_DOUBLE_EQ(printed("01/03/24").y1, 5100 + 375 - 96);
        EXPECT_DOUBLE_EQ(printed("02/03/24").x1, 500 + 24 * 371 - 320);
        EXPECT_EQ(rec.texts().filter("/03/24").size(), 2);
        int ticks = 0;
        for (const SurfaceCall& c : black)
            if (c.y1 == 5100 && c.y2 == 5175) {
                EXPECT_EQ(c.x1, 500 + 371 * ticks++);
            }
        EXPECT_EQ(ticks, 25);

        // Y: 12 ticks 400 apart, labelled 0 to 44, left of the axis.
        EXPECT_EQ(g.tickCount[0], 12);
        EXPECT_EQ(g.tickSpacing[0], 400);
        ASSERT_EQ(black.size(), 2 + 25 + 12);
        EXPECT_TRUE(isLine(black[2 + 25], 425, 5100, 500, 5100));
        EXPECT_TRUE(isLine(black[2 + 25 + 11], 425, 700, 500, 700));
        EXPECT_DOUBLE_EQ(printed("44").x1, 175 - 80);
        EXPECT_DOUBLE_EQ(printed("44").y1, 700 - 96);
        EXPECT_DOUBLE_EQ(printed("8").y1, 4300 - 96);

        // Grids: 24 vertical lines up to the right end, 11 horizontal from the top.
        QList<SurfaceCall> grid = linesIn(kGridGrey);
        ASSERT_EQ(grid.size(), 24 + 11);
        EXPECT_TRUE(isLine(grid[0], 871, 700, 871, 5100));
        EXPECT_TRUE(isLine(grid[23], 500 + 24 * 371, 700, 500 + 24 * 371, 5100));
        EXPECT_TRUE(isLine(grid[24], 500, 700, 9400, 700));
        EXPECT_TRUE(isLine(grid[34], 500, 4700, 9400, 4700));
        for (const SurfaceCall& c : grid) EXPECT_EQ(c.dash, DashStyle::Dotted);
        EXPECT_TRUE(msgs_->boxes.isEmpty());
    });
}


TEST_F(Frame, SpacedLabelsLeaveOutTextsThatWouldRunIntoEachOther) {
    // One day on 10000 twips: the hourly labels stand 371 twips apart, the
    // texts are 400 wide. Spaced (the screen), every second one is left out
    // and every tick stays; the dates under the first and the last stay.
    draw(10000, 5700);
    const int all = int(rec.texts().filter(QRegularExpression("^\\d\\d:00$")).size());
    EXPECT_EQ(all, 25);
    rec.forget();
    draw(10000, 5700, true);
    QList<SurfaceCall> top;
    for (const SurfaceCall& c : rec.calls(SurfaceCall::Print))
        if (c.y1 == 5100 + 225 - 96) top << c;
    ASSERT_EQ(top.size(), 13);
    EXPECT_EQ(top.first().text, "00:00");
    EXPECT_EQ(top[1].text, "02:00");
    EXPECT_EQ(top.last().text, "00:00");
    for (int i = 1; i < top.size(); ++i) EXPECT_GE(top[i].x1 - top[i - 1].x1, 400 + 60) << i;
    EXPECT_EQ(rec.texts().filter("/03/24").size(), 2);
    int ticks = 0;
    for (const SurfaceCall& c : linesIn(kBlack))
        if (c.y1 == 5100 && c.y2 == 5175) ++ticks;
    EXPECT_EQ(ticks, 25);
    // Wide enough for every text (a printed page), nothing is left out.
    rec.forget();
    draw(16000, 5700, true);
    EXPECT_EQ(rec.texts().filter(QRegularExpression("^\\d\\d:00$")).size(), 25);
}
TEST_F(Frame, LabelCountsByPeriod) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
        int xStep;
        int labels;
        long spacing;
        const char* second;  // the second label's first row
    } cases[] = {
        {"seven days", "2024/03/01 00:00", "2024/03/08 00:00", 0, 15, 636, "12:00"},
        {"seven days and a minute", "2024/03/01 00:00", "2024/03/08 00:01", 0, 13, 742, "14:00"},
        {"empty period", "2024/03/01 10:00", "2024/03/01 10:00", 0, 13, 742, "10:00:03"},
        // The last label at 90 minutes: 6 x 1335 = 90/100 of the width.
        {"100 minutes by 15", "2024/03/01 10:00", "2024/03/01 11:40", 15, 7, 1335, "10:15"},
        {"Berlin's spring-forward night", "2024/03/31 00:00", "2024/03/31 06:00", 0, 13, 742, "00:30"},
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            rec.forget();
            period(c.from, c.to);
            st.view.xStepMinutes = c.xStep;
            draw();
            EXPECT_EQ(st.plot.labelCount, c.labels);
            EXPECT_EQ(st.plot.labelSpacing, c.spacing);
            const QStringList texts = rec.texts();
            const int first = texts.indexOf(QRegularExpression("\\d\\d:\\d\\d(:\\d\\d)?"));
            ASSERT_GE(first, 0);
            EXPECT_EQ(texts.value(first + 2), c.second);  // label 0, its date, label 1
        }
    });
}

TEST_F(Frame, EmptyAndReversedPeriodsLastOneSecond) {
    period("2024/03/01 10:00", "2024/03/01 10:00");
    draw();
    EXPECT_EQ(drawn.period.axisEnd, drawn.period.start.addSecs(1));
    EXPECT_DOUBLE_EQ(drawn.period.spanMinutes, 1.0 / 60);
    EXPECT_TRUE(rec.texts().contains("10:00:36"));  // label 12: 12 x 3 s

    rec.forget();
    period("2024/03/02 10:00", "2024/03/01 10:00");
    draw();
    EXPECT_EQ(drawn.period.axisEnd, drawn.period.start.addSecs(1));
    EXPECT_LT(st.plot.labelCount, 0);
    EXPECT_TRUE(rec.texts().filter(QRegularExpression("^\\d\\d:\\d\\d")).isEmpty());
    for (const SurfaceCall& c : linesIn(kGridGrey)) EXPECT_EQ(c.y1, c.y2);  // no vertical grid line
    for (const SurfaceCall& c : linesIn(kBlack)) EXPECT_NE(c.y2, 5175);    // no time tick
}

TEST_F(Frame, ElapsedTimeLabelsAndNoAxisInUse) {
    st.view.xAxisOrigin = 0;
    st.setNumAxes(0);
    st.setAxisUnit(0, "");
    draw();
    EXPECT_EQ(st.plot.plotRight, 9400);
    const QStringList texts = rec.texts();
    EXPECT_TRUE(texts.contains("[]"));  // axis 0 is drawn without a unit
    EXPECT_EQ(texts.filter(QRegularExpression("^Día: ")), (QStringList{"Día: 0", "Día: 1"}));
    EXPECT_DOUBLE_EQ(printed("Día: 1").x1, 500 + 24 * 371 - 240);
    EXPECT_DOUBLE_EQ(printed("00").x1, 500 - 80);  // 00:00:00 loses both leading "00:"
    EXPECT_TRUE(texts.contains("01:00:00"));
    EXPECT_TRUE(texts.contains("23:00:00"));
}

TEST_F(Frame, ZoomTextsWinOverThePeriod) {
    st.period.setZoomRange("2024/03/01 06:00:00", st.period.zoomToText());
    st.period.setZoomRange(st.period.zoomFromText(), "2024/03/01 12:00:30");
    draw();
    EXPECT_EQ(drawn.period.start, QDateTime(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(drawn.period.axisEnd, QDateTime(QDate(2024, 3, 1), QTime(12, 0, 30), Qt::UTC));
}

// The period both the frame and the curve painter draw: the zoom over the
// period tags, the state's date for an unreadable text, and the one-second
// time axis of an empty or reversed period (its end stays as taken).
TEST(DrawnPeriod, TakesTheShownPeriodAndStretchesTheAxisOfAnEmptyOne) {
    auto d = [](int day, int h, int m = 0, int s = 0) { return QDateTime(QDate(2024, 3, day), QTime(h, m, s), Qt::UTC); };
    const QDateTime kept = d(9, 9);
    const struct {
        const char *from, *to, *zoomFrom, *zoomTo;
        QDateTime start, end, axisEnd;
        double spanDays, spanMinutes;
    } cases[] = {
        {"2024/03/01 10:00", "2024/03/02 10:00", "", "", d(1, 10), d(2, 10), d(2, 10), 1, 1440},
        {"2024/03/01 10:00", "2024/03/02 10:00", "2024/03/01 12:00:00", "2024/03/01 12:30:30", d(1, 12), d(1, 12, 30, 30),
         d(1, 12, 30, 30), 1830.0 / 86400, 30.5},
        {"2024/03/01 10:00", "2024/03/01 10:00", "", "", d(1, 10), d(1, 10), d(1, 10, 0, 1), 0, 1.0 / 60},
        {"2024/03/02 10:00", "2024/03/01 10:00", "", "", d(2, 10), d(1, 10), d(2, 10, 0, 1), -1, 1.0 / 60},
        {"2024/03/09 08:00", "not a date", "", "", d(9, 8), kept, kept, 1.0 / 24, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.zoomFrom);
        GraphState st;
        { auto drawn = st.period.drawn(); drawn.end = kept; st.period.setDrawn(drawn); }
        st.period.setFrom({st.period.from().text, c.from});
        st.period.setTo({st.period.to().text, c.to});
        st.period.setZoomRange(c.zoomFrom, st.period.zoomToText());
        st.period.setZoomRange(st.period.zoomFromText(), c.zoomTo);
        const DrawnPeriod p = drawnPeriod(st);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.end, c.end);
        EXPECT_EQ(p.axisEnd, c.axisEnd);
        EXPECT_DOUBLE_EQ(p.spanDays, c.spanDays);
        EXPECT_DOUBLE_EQ(p.spanMinutes, c.spanMinutes);
    }
}

TEST_F(Frame, YAxisTicks) {
    // Minimum = maximum = 20: the axis is drawn 20 to 22, and the result
    // says so for the screen's repaint to keep in the settings; the state
    // is only read.
    st.setAxis(0, 20, 20, 0.5f, st.axisTexts(0));
    draw();
    EXPECT_EQ(drawn.repairedMax[0], std::optional<float>(22.f));
    EXPECT_EQ(drawn.repairedMax[1], std::nullopt);
    EXPECT_FLOAT_EQ(st.axisMax(0), 20);
    EXPECT_FLOAT_EQ(st.plot.axisSpan[0], 2);
    EXPECT_EQ(st.plot.tickCount[0], 5);
    EXPECT_EQ(st.plot.tickSpacing[0], 1100);
    const QStringList labels = {"20", "20.5", "21", "21.5", "22"};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(printed(labels[i]).y1, 5100 - 1100 * i - 96) << i;

    // An increment above the span: the minimum at the bottom, minimum + 5 at the top.
    rec.forget();
    st.setAxis(0, 0, 2, 5, st.axisTexts(0));
    draw();
    EXPECT_EQ(st.plot.tickCount[0], 2);
    EXPECT_DOUBLE_EQ(printed("0").y1, 5100 - 96);
    EXPECT_DOUBLE_EQ(printed("5").y1, 700 - 96);

    // The locale's decimal separator.
    rec.forget();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    st.setAxis(0, 20, 22, 0.5f, st.axisTexts(0));
    draw();
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(rec.texts().contains("20,5"));
}

TEST_F(Frame, AnIncrementThatCannotBeDrawnGetsDefaultTicks) {
    for (float inc : {0.f, 0.0001f}) {
        SCOPED_TRACE(inc);
        rec.forget();
        msgs_->boxes.clear();
        st.setAxis(0, st.axisMin(0), st.axisMax(0), inc, st.axisTexts(0));
        const FrameResult r = draw();
        EXPECT_TRUE(r.ticksDefaulted[0]);
        EXPECT_EQ(st.plot.tickCount[0], 11);
        EXPECT_EQ(st.plot.tickSpacing[0], 440);
        EXPECT_TRUE(rec.texts().contains("4.4"));
        // Named in the result for the caller to tell; the frame shows no box.
        EXPECT_TRUE(r.message.contains("axis 1")) << r.message.toStdString();
        EXPECT_TRUE(msgs_->boxes.isEmpty());
        EXPECT_FLOAT_EQ(st.axisInc(0), inc);  // the setting stays as typed
    }
}

TEST_F(Frame, ThreeAndFourAxes) {
    for (int k = 1; k < 4; ++k) {
        st.setAxisUnit(k, QStringList{"", "%", "bar", "V"}[k]);
        st.setAxis(k, 0, 10, 5, st.axisTexts(k));
    }
    st.setNumAxes(2);
    draw();
    EXPECT_EQ(st.plot.plotRight, 9400);
    EXPECT_EQ(st.plot.labelCount, 25);
    EXPECT_EQ(linesIn(kGridGrey).size(), 23 + 11);  // the last vertical line would hide axis 1

    rec.forget();
    st.setNumAxes(3);
    const FrameResult three = draw();
    EXPECT_EQ(st.plot.plotRight, 8900);  // 500 narrower than with two
    EXPECT_EQ(st.plot.axisRect[1], (std::array<long, 4>{8900, 8900, 700, 5100}));
    EXPECT_EQ(st.plot.axisRect[2], (std::array<long, 4>{9400, 9400, 700, 5100}));
    EXPECT_DOUBLE_EQ(printed("[bar]").x1, 9650 - 225);
    EXPECT_DOUBLE_EQ(printed("10", 1).x1, 9725 - 80);  // axis 2's top label, right of it
    EXPECT_TRUE(isLine(linesIn(kBlack).last(), 9400, 700, 9475, 700));
    EXPECT_EQ(three.unitBox[2], "bar");
    EXPECT_EQ(three.unitBox[3], "-");

    rec.forget();
    st.setNumAxes(4);
    draw();
    EXPECT_EQ(st.plot.plotRight, 8400);
    EXPECT_EQ(st.plot.axisRect[3][0], 9400);
}

TEST_F(Frame, RightAxisLabelsKeepTheGapOfTheLeftAxis) {
    // The same scale on both axes, so each value is written on both.
    st.setNumAxes(2);
    st.setAxisUnit(1, "%");
    for (int k = 0; k < 2; ++k) {
        st.setAxis(k, -88.1f, 11.9f, 50, st.axisTexts(k));
    }
    draw();
    const long left = st.plot.axisRect[0][0], right = st.plot.axisRect[1][0];
    for (const QString& text : {QStringLiteral("-88.1"), QStringLiteral("-38.1"), QStringLiteral("11.9")}) {
        const double width = 80.0 * text.size();  // the recording surface's 8-point text
        const double leftGap = (left - kTickLength) - (printed(text, 0).x1 + width);
        const double rightGap = printed(text, 1).x1 - (right + kTickLength);
        EXPECT_GT(leftGap, 0) << text.toStdString();
        EXPECT_DOUBLE_EQ(rightGap, leftGap) << text.toStdString();
    }
}

// A recording surface that measures texts as the screen and the picture
// do (the real fonts), so the boxes checked are the drawn ones.
class RealMetricsRecording : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;

protected:
    double measureWidth(const SurfaceFont& f, const QString& text) const override {
        metrics_.setFontName(f.name);
        metrics_.setFontSize(f.size);
        metrics_.setFontBold(f.bold);
        return metrics_.textWidth(text);
    }
    double measureHeight(const SurfaceFont& f) const override {
        metrics_.setFontName(f.name);
        metrics_.setFontSize(f.size);
        metrics_.setFontBold(f.bold);
        return metrics_.textHeight();
    }

private:
    mutable ImageSurface metrics_{10, 10};
};

// Every value label and unit caption of the frame drawn on `s` with `st`
// in (0, 0, w, h): labels clear of their ticks by the same gap on every
// axis, never over another axis line, inside the rectangle; captions apart
// and each over its own axis.
void expectAxisTextsApart(RecordingSurface& s, const GraphState& st, double w, const std::string& what) {
    SCOPED_TRACE(what);
    const PlotGeometry& g = st.plot;
    const int axes = std::max(1, st.numAxes());
    std::vector<double> axisX;
    for (int k = 0; k < axes; ++k) axisX.push_back(double(g.axisRect[k][0]));
    const double bottom = double(g.axisRect[0][viewer::kRectY2]);
    struct Box { double left, right; };
    std::vector<Box> captions;
    // Each axis' value labels: the prints in 8 points, not bold, centred
    // on a tick's Y, in the order the frame draws them (axis by axis).
    int axis = 0, onAxis = 0;
    for (const SurfaceCall& c : s.calls(SurfaceCall::Print)) {
        s.setFontName(c.font.name);
        s.setFontSize(c.font.size);
        s.setFontBold(c.font.bold);
        const double width = s.textWidth(c.text), height = s.textHeight();
        if (c.font.bold && c.colour == kBlue) {  // a unit caption
            captions.push_back({c.x1, c.x1 + width});
            continue;
        }
        const double midY = c.y1 + height / 2;
        if (c.font.size != 8 || c.font.bold || midY > bottom + 1) continue;  // not below the time axis
        if (onAxis == g.tickCount[axis]) {
            ++axis;
            onAxis = 0;
        }
        ASSERT_LT(axis, axes) << c.toString().toStdString();
        ++onAxis;
        const double x1 = axisX[axis];
        const Box b{c.x1, c.x1 + width};
        const double gap = axis == 0 ? (x1 - kTickLength) - b.right : b.left - (x1 + kTickLength);
        EXPECT_GE(gap, kLabelGap - 0.5) << "axis " << axis << " label " << c.text.toStdString();
        for (double other : axisX)
            EXPECT_TRUE(b.right + kLabelGap - 0.5 <= other || b.left >= other)
                << "label " << c.text.toStdString() << " of axis " << axis << " over the axis at " << other;
        EXPECT_GE(b.left, 0) << c.text.toStdString();
        EXPECT_LE(b.right, w) << c.text.toStdString();
    }
    EXPECT_EQ(axis, axes - 1);
    ASSERT_EQ(int(captions.size()), axes);
    for (int k = 0; k < axes; ++k) {
        EXPECT_GE(captions[k].left, 0);
        EXPECT_LE(captions[k].right, w);
        if (k + 1 < axes) {
            EXPECT_GE(captions[k + 1].left - captions[k].right, kLabelGap - 0.5) << "captions " << k;
        }
        // Over its own axis: a right axis' caption starts between the
        // axis before it and the next one.
        const double mid = (captions[k].left + captions[k].right) / 2;
        if (k > 0) {
            EXPECT_GT(mid, axisX[k]);
            if (k + 1 < axes) {
                EXPECT_LT(mid, axisX[k + 1]);
            }
        } else {
            EXPECT_LT(mid, axisX[0]);
        }
    }
}

TEST_F(Frame, AxisLabelsAndCaptionsNeverMeetTheirNeighbours) {
    // After an automatic fit: the humidity and energy axes of the demo
    // plant, and wide labels on every axis.
    test::ensureGuiApp();
    struct Axis { const char* unit; float min, max, inc; };
    struct Case {
        const char* name;
        std::vector<Axis> axes;
        bool realFonts;
    };
    const Case cases[] = {
        {"two right axes, demo units", {{"°C", -5, 35, 5}, {"%HR", 20, 100, 10}, {"kWh", 0, 2297.5f, 229.75f}}, true},
        {"two right axes, recording metrics", {{"C", 0, 44, 4}, {"%HR", 20, 100, 10}, {"kWh", 0, 2297.5f, 229.75f}}, false},
        {"four wide axes", {{"°C", -2297.5f, 2297.5f, 459.5f}, {"kWh(A)", -1234.56f, 1234.56f, 246.912f},
                            {"kWh(R)", 0, 99999, 9999.9f}, {"bar", -0.25f, 0.25f, 0.05f}}, true},
        {"four wide axes, recording metrics", {{"°C", -2297.5f, 2297.5f, 459.5f}, {"kWh(A)", -1234.56f, 1234.56f, 246.912f},
                            {"kWh(R)", 0, 99999, 9999.9f}, {"bar", -0.25f, 0.25f, 0.05f}}, false},
    };
    for (const Case& c : cases) {
        for (const double w : {12000.0, 19200.0}) {
            st.setNumAxes(int(c.axes.size()));
            for (int k = 0; k < st.numAxes(); ++k) {
                st.setAxisUnit(k, QString::fromUtf8(c.axes[k].unit));
                st.setAxis(k, c.axes[k].min, c.axes[k].max, c.axes[k].inc, st.axisTexts(k));
            }
            std::unique_ptr<RecordingSurface> s = c.realFonts ? std::make_unique<RealMetricsRecording>(w, 6000)
                                                              : std::make_unique<RecordingSurface>(w, 6000);
            st.plot = plotArea(*s, paintInput(st), 0, 0, w, 6000).geometry;
            expectAxisTextsApart(*s, st, w, std::string(c.name) + " at " + std::to_string(int(w)));
        }
    }
}

TEST_F(Frame, PrintingKeepsItsOwnGeometry) {
    draw();
    const PlotGeometry screen = st.plot;
    PlotGeometry printout = plotArea(rec, paintInput(st), 1000, 2000, 15000, 9000).geometry;
    plotArea2(rec, printout, 1000, 11000, 15000, 1550);
    EXPECT_EQ(printout.plotLeft, 1500);
    EXPECT_EQ(printout.plotBottom, 10400);
    EXPECT_EQ(st.plot.plotLeft, screen.plotLeft);
    EXPECT_EQ(st.plot.plotBottom, screen.plotBottom);
    EXPECT_EQ(st.plot.axisRect, screen.axisRect);
    EXPECT_EQ(st.plot.digitalRow, screen.digitalRow);
    // The frame is ready for the curve painter's extremes.
    EXPECT_FLOAT_EQ(printout.dataMax[0], -1000000);
    EXPECT_FLOAT_EQ(printout.dataMin[3], 1000000);
}

TEST_F(Frame, DigitalLanes) {
    draw();
    rec.forget();
    plotArea2(rec, st.plot, 0, 0, 99999, 1550);  // x and w are not used
    EXPECT_EQ(st.plot.digitalOffset, 100);
    const double rows[] = {150, 250, 350, 500, 600, 700, 850, 950, 1050, 1200, 1300, 1400};
    const QList<SurfaceCall> lines = rec.calls(SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_DOUBLE_EQ(st.plot.digitalRow[i], rows[i]);
        EXPECT_TRUE(isLine(lines[i], 500, rows[i], 9400, rows[i])) << lines[i].toString().toStdString();
        EXPECT_EQ(lines[i].colour, kBlack);
        EXPECT_EQ(lines[i].dash, DashStyle::Solid);
    }
    // "1" and "0", 7 points, centred 150 left of the plot between the lines.
    const SurfaceCall one = printed("1"), zero = printed("0", 3);
    EXPECT_DOUBLE_EQ(one.x1, 350 - 35);
    EXPECT_DOUBLE_EQ(one.y1, 200 - 84);
    EXPECT_DOUBLE_EQ(zero.y1, 1350 - 84);
    EXPECT_EQ(one.font, (SurfaceFont{"Arial", 7, false}));

    plotArea2(rec, st.plot, 0, 6000, 100, 1530);
    const double u = 1530.0 / 15.5;
    EXPECT_EQ(st.plot.digitalOffset, 99);
    EXPECT_NEAR(st.plot.digitalRow[0], 6000 + 1.5 * u, 1e-3);
    EXPECT_NEAR(st.plot.digitalRow[11], 6000 + 14 * u, 1e-3);
}

TEST(FramePicture, PixelsOfTheFrame) {
    test::ensureGuiApp();
    GraphState st = test::oneDayOneAxis();
    ImageSurface pic(667, 380);
    st.plot = plotArea(pic, paintInput(st), 0, 0, 10000, 5700).geometry;
    const int x0 = int(st.plot.plotLeft / 15);
    EXPECT_EQ(x0, 33);
    for (int y : {60, 150, 300}) EXPECT_EQ(pic.pixel(x0, y), kBlack) << y;
    EXPECT_EQ(pic.pixel(x0 + 5, 150), kWhite);
    EXPECT_EQ(pic.pixel(300, 340), kBlack);  // the time axis at y 5100 / 15
    bool blue = false, grey = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) blue = blue || pic.pixel(x, y) == kBlue;
    for (int x = 40; x < 600; ++x) grey = grey || pic.pixel(x, 47) == kGridGrey;
    EXPECT_TRUE(blue);  // the unit label
    EXPECT_TRUE(grey);  // the top grid line
}

TEST(FramePrinter, TheSameFrameOnAPdfPage) {
    test::ensureGuiApp();
    QTemporaryDir dir;
    GraphState st = test::oneDayOneAxis();
    auto printer = PrinterSurface::pdf(dir.filePath("graph.pdf"));
    const double w = printer->scaleWidth(), h = printer->scaleHeight();
    PlotGeometry g = plotArea(*printer, paintInput(st), 0, 0, w, h - 2000).geometry;
    plotArea2(*printer, g, 0, h - 2000, w, 1550);
    EXPECT_EQ(g.plotLeft, 500);
    EXPECT_EQ(g.plotRight, roundEven(w - 600));
    EXPECT_EQ(g.labelCount, 25);
    EXPECT_TRUE(printer->end());
    EXPECT_EQ(test::pdfPageCount(dir.filePath("graph.pdf")), 1);
    EXPECT_EQ(st.plot.plotLeft, 0);  // the screen's geometry untouched
}

TEST(FrameCommand, PrintsTheGeometryAndSavesThePicture) {
    test::ensureGuiApp();
    test::TempAppDir app;
    test::inEachTimeZone([&] {
        const QString png = app.path() + "/frame.png";
        QString out;
        const int rc = test::runTarselctl(app.path(),
                                          {"frame", "--rect", "0,0,10000,5700", "--axis", "0:C:0:44:4", "--from",
                                           "2024/03/01 00:00", "--to", "2024/03/02 00:00", "--png", png},
                                          &out);
        ASSERT_EQ(rc, 0) << out.toStdString();
        const QStringList lines = out.split('\n');
        for (const char* want : {"plotLeft=500", "plotRight=9400", "plotBottom=5100", "plotWidth=8900",
                                 "plotHeight=4400", "labelCount=25", "labelSpacing=371", "axisRect0=500,500,700,5100",
                                 "startDate=2024/03/01 00:00:00", "digitalOffset=100"})
            EXPECT_TRUE(lines.contains(want)) << want;
        const QImage img(png);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), 667);
        EXPECT_EQ(img.pixel(33, 150), qRgb(0, 0, 0));
    });
    QString out;
    EXPECT_EQ(test::runTarselctl(app.path(), {"frame", "--rect", "0,0,10000", "--from", "x"}, &out), 2);
}

}  // namespace
}  // namespace tarsel::chart
