// A drawing reads the window's state and returns what it drew; only the
// screen's repaint writes that back, through applyPaintResult. A printed
// page, the exported picture and a frame drawn alone leave the state as it
// was, even when the period boxes no longer show what the screen drew and
// an axis is empty.
#include "chart/bitmapexport.h"
#include "chart/graphpaint.h"
#include "chart/paintresult.h"
#include "chart/surface_image.h"
#include "chart/surface_printer.h"
#include "chart/surface_recording.h"
#include "chart/units.h"
#include "shell/context.h"
#include "support/guiapp.h"
#include "support/msgrecorder.h"
#include "support/paintedstate.h"
#include "support/testenv.h"
#include "../series/seriesfixture.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

class PaintResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureGuiApp();
        saved_ = ctx();
        ctx().gMode = QStringLiteral("TS1000");
        ctx().gType.clear();
        ctx().gPlantId = QStringLiteral("P1");
        msgs_ = std::make_shared<test::LineRecorder>();
        setMessagePresenter(msgs_);
        const int a = f.addProbe("Cold", "C", kRed);
        for (int h = 0; h < 24; ++h) f.rows[a].push_back(test::sample(test::secs(1, h), 10 + h, 300 + h));
        in.series = f.in;
    }
    void TearDown() override {
        setMessagePresenter(nullptr);
        ctx() = saved_;
    }
    GraphPaintResult paintScreen() { return PintaGrafico(f.st, area, area2, in); }

    test::TempAppDir app;
    test::SeriesFixture f;
    GraphPaintInput in;
    ImageSurface area{667, 380}, area2{667, 97};
    AppContext saved_;
    std::shared_ptr<test::LineRecorder> msgs_;
};

TEST_F(PaintResultTest, PrintingThePictureAndTheFrameLeaveTheScreensStateAlone) {
    // The screen drew the whole day; then the boxes say 06:00 to 12:00 and
    // axis 0 is typed empty (20 to 20), neither drawn yet.
    applyPaintResult(f.st, paintScreen());
    ASSERT_EQ(f.st.period.startDate(), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
    f.st.period.setFrom({f.st.period.from().text, QStringLiteral("2024/03/01 06:00")});
    f.st.period.setTo({f.st.period.to().text, QStringLiteral("2024/03/01 12:00")});
    f.st.setAxis(0, 20, 20, 0.5f, {QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("0.5")});
    const QByteArray before = test::paintedState(f.st);
    const viewer::PfRange pf = f.st.period.drawnPf();
    ASSERT_EQ(pf, (viewer::PfRange{300, 323}));

    const struct {
        const char* what;
        std::function<void()> draw;
    } drawings[] = {
        {"printed page",
         [&] {
             auto page = PrinterSurface::pdf(app.path() + "/page.pdf", QPageLayout::Landscape);
             ASSERT_TRUE(page && page->ok());
             EXPECT_TRUE(printGraphOn(*page, f.st, seriesCurves(f.in)));
             EXPECT_TRUE(page->end());
             EXPECT_GT(QFileInfo(app.path() + "/page.pdf").size(), 0);
         }},
        {"exported picture",
         [&] {
             const QImage img = composeExportPicture(f.st, 28800, 16200, 960, 2, seriesCurves(f.in), nullptr);
             EXPECT_FALSE(img.isNull());
         }},
        {"page on a recording surface",
         [&] {
             RecordingSurface rec(16000, 11000);
             const GraphPageLayout l = graphPageLayout(16000, 11000, currentPageOptions(GraphPageKind::Printed, f.st.plantData.dataSource), 1);
             const FrameResult r = drawGraphPage(rec, paintInput(f.st), l, QStringLiteral("P1: Plant"),
                                                 seriesCurves(f.in), true);
             // It drew the boxes' period and the repaired axis all the same.
             EXPECT_EQ(r.period.start, QDateTime(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC));
             EXPECT_EQ(r.repairedMax[0], std::optional<float>(22.f));
         }},
        {"frame alone",
         [&] {
             RecordingSurface rec(10000, 5700);
             plotArea(rec, paintInput(f.st), 0, 0, 10000, 5700);
         }},
        {"screen's repaint before it is applied", [&] { paintScreen(); }},
    };
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.what);
        d.draw();
        EXPECT_EQ(test::paintedState(f.st), before);
        EXPECT_EQ(f.st.period.startDate(), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
        EXPECT_DOUBLE_EQ(f.st.period.spanDays(), 1);
        EXPECT_FLOAT_EQ(f.st.axisMax(0), 20);
        EXPECT_EQ(f.st.period.drawnPf(), pf);
    }
}

TEST_F(PaintResultTest, TheRepairOfAnEmptyAxisComesBackAndApplyingWritesIt) {
    const viewer::AxisTexts typed{QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("0,5")};
    f.st.setAxis(0, 20, 20, 0.5f, typed);
    const GraphPaintResult r = paintScreen();
    EXPECT_EQ(r.frame.repairedMax[0], std::optional<float>(22.f));
    for (int k = 1; k < viewer::kMaxAxes; ++k) EXPECT_EQ(r.frame.repairedMax[k], std::nullopt) << k;
    EXPECT_FLOAT_EQ(f.st.axisMax(0), 20);  // the drawing only read it

    applyPaintResult(f.st, r);
    EXPECT_FLOAT_EQ(f.st.axisMin(0), 20);
    EXPECT_FLOAT_EQ(f.st.axisMax(0), 22);
    EXPECT_FLOAT_EQ(f.st.axisInc(0), 0.5f);
    // The boxes keep what was typed.
    EXPECT_EQ(f.st.axisTexts(0).min, typed.min);
    EXPECT_EQ(f.st.axisTexts(0).max, typed.max);
    EXPECT_EQ(f.st.axisTexts(0).inc, typed.inc);
    // The rest of what the repaint drew.
    EXPECT_EQ(f.st.numAxes(), r.units.numAxes);
    EXPECT_EQ(f.st.axisUnit(), r.units.axisUnit);
    EXPECT_EQ(f.st.period.startDate(), r.frame.period.start);
    EXPECT_EQ(f.st.period.endDate(), r.frame.period.end);
    EXPECT_DOUBLE_EQ(f.st.period.spanDays(), r.frame.period.spanDays);
    EXPECT_DOUBLE_EQ(f.st.period.spanMinutes(), r.frame.period.spanMinutes);
    EXPECT_EQ(f.st.plot.plotLeft, r.frame.geometry.plotLeft);
    EXPECT_EQ(f.st.plot.axisRect, r.frame.geometry.axisRect);
    EXPECT_EQ(f.st.plot.digitalRow, r.frame.geometry.digitalRow);
    EXPECT_EQ(f.st.period.drawnPf(), r.series.pf);
    EXPECT_EQ(f.st.plot.dataMax, r.series.dataMax);
    EXPECT_EQ(f.st.plot.dataMin, r.series.dataMin);
    // Drawn again with the repaired axis: nothing left to repair.
    EXPECT_EQ(paintScreen().frame.repairedMax[0], std::nullopt);
}

TEST_F(PaintResultTest, AReadingAbandonedInAWaitKeepsNothingOfItsCurves) {
    GraphPaintResult r = paintScreen();
    r.series.abandoned = true;
    f.st.period.setDrawnPf({7, 8});
    f.st.plot.dataMax.fill(5);
    applyPaintResult(f.st, r);
    EXPECT_EQ(f.st.period.drawnPf(), (viewer::PfRange{7, 8}));
    EXPECT_EQ(f.st.plot.dataMax, r.frame.geometry.dataMax);  // the frame's empty extremes
    EXPECT_EQ(f.st.period.startDate(), r.frame.period.start);         // the period as drawn
}

}  // namespace
// An axis whose maximum is not above its minimum is drawn from its minimum
// to the minimum + 2, on the screen, on the printed page and in the
// picture: a probe's value of minimum + 1 lies half way up its axis, and
// the minimum on its bottom, never below the plot or upside down. A
// reversed pair (30 to 10) is drawn 30 to 32 as well; a sound axis keeps
// its range.
TEST(AxisRepair, ValuesLieWhereTheirAxisCarriesThem) {
    test::ensureGuiApp();
    const struct {
        const char* unit;
        float min, max, value;
        quint32 colour;
    } axes[] = {
        {"C", 20, 20, 21, kRed},       // equal
        {"%", 30, 10, 31, kGreen},     // reversed
        {"bar", 0, 100, 50, kBlue},    // sound
        {"V", -4, -6, -3, kYellow},    // reversed, below zero
    };
    test::SeriesFixture f;
    for (int k = 0; k < 4; ++k) {
        const int row = f.addProbe(axes[k].unit, axes[k].unit, axes[k].colour, QStringLiteral("probe%1").arg(k));
        for (int h = 0; h < 24; ++h) f.rows[row].push_back(test::sample(test::secs(1, h), axes[k].value));
        f.st.setAxis(k, axes[k].min, axes[k].max, 1, f.st.axisTexts(k));
    }
    CalculaUM(f.st);
    ASSERT_EQ(f.st.numAxes(), 4);
    const auto checkHalfWay = [&](const RecordingSurface& rec, const viewer::PlotGeometry& g, const char* what) {
        for (int k = 0; k < 4; ++k) {
            const double top = double(g.axisRect[k][2]), bottom = double(g.axisRect[k][3]);
            ASSERT_LT(top, bottom) << what << " axis " << k;
            int segments = 0;
            for (const SurfaceCall& c : rec.calls(SurfaceCall::Line)) {
                if (c.colour != axes[k].colour || c.y1 != c.y2 || c.x1 == c.x2) continue;
                ++segments;
                EXPECT_NEAR(c.y1, (top + bottom) / 2, 0.02 * (bottom - top))
                    << what << " axis " << k << " " << c.toString().toStdString();
            }
            EXPECT_GT(segments, 0) << what << " axis " << k;
        }
    };

    GraphPaintInput in;
    in.series = f.in;
    RecordingSurface area(10005, 5700), area2(10005, 1455);
    const GraphPaintResult screen = PintaGrafico(f.st, area, area2, in);
    checkHalfWay(area, screen.frame.geometry, "screen");
    for (const auto kind : {GraphPageKind::Printed, GraphPageKind::Bitmap}) {
        RecordingSurface page(16000, 11000);
        const GraphPageLayout l =
            graphPageLayout(16000, 11000, currentPageOptions(kind, f.st.plantData.dataSource), 4);
        const FrameResult r = drawGraphPage(page, paintInput(f.st), l, QStringLiteral("P1: Plant"),
                                            seriesCurves(f.in), kind == GraphPageKind::Printed);
        checkHalfWay(page, r.geometry, kind == GraphPageKind::Printed ? "page" : "picture");
    }
}

}  // namespace tarsel::chart
