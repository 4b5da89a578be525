// The printed graph page and the exported picture's layout, on the
// recording surface (a character is 10 twips per point wide there), for a
// landscape page of 15840 x 12240 twips.
#include "chart/graphlayout.h"
#include "support/proberowedit.h"
#include "chart/frame.h"
#include "chart/graphprint.h"
#include "chart/surface_recording.h"
#include "chart/series/seriesfixture.h"
#include "shell/context.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/testenv.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

// A landscape letter sheet in twips: 11 x 1440 by 8.5 x 1440.
constexpr double kW = 15840, kH = 12240;

// Builds page options for the given kind with the laboratory and Minaro flags; every other field
// keeps its default.
GraphPageOptions opts(GraphPageKind kind, bool lab = false, bool minaro = false) {
    GraphPageOptions o;
    o.kind = kind;
    o.lab = lab;
    o.minaro = minaro;
    return o;
}

TEST(GraphLayout, PrintedPageOfALandscapeLetterSheet) {
    // The plot frame starts at 1000 and is 2000 twips narrower than the page; the lanes sit 100
    // below the plot (500 + 8585 + 100 = 9185) and end where the legend begins, 9185 + 1455 =
    // 10640.
    const GraphPageLayout l = graphPageLayout(kW, kH, opts(GraphPageKind::Printed));
    EXPECT_EQ(l.laneHeight, 1455);
    EXPECT_EQ(l.plotHeight, 8585);   // (12240 - 2000) - 1455 - 200
    EXPECT_EQ(l.legendTop, 10640);   // P + 600 + L
    EXPECT_EQ(l.columns, 6);         // 13840 / 2500 = 5.536
    EXPECT_EQ(l.pageFrame, QRectF(400, 400, 14840, 11240));
    EXPECT_EQ(l.plotFrame, QRectF(1000, 500, 13840, 8585));
    EXPECT_EQ(l.laneFrame, QRectF(1000, 9185, 13840, 1455));
    // The legend box is 900 tall and ends at 11540; the title stands 100 twips in from its
    // top-left corner.
    EXPECT_EQ(l.legendBox, QRectF(1000, 10640, 13840, 900));
    EXPECT_EQ(l.title, QPointF(1100, 10740));
    // Row 2 lies at 11340, 300 twips below row 1's 11040, where the legend squares of the next
    // fixture stand.
    EXPECT_EQ(l.cell(3, 2), QPointF(6100, 11340));
    EXPECT_TRUE(l.lanes);
    // The title takes row 0's line (10740), so the legend cells start at row 1.
    EXPECT_EQ(l.firstRow, 1);
    EXPECT_EQ(l.lastRow, 2);
}

TEST(GraphLayout, ColumnCountRoundsHalvesToEven) {
    struct Case { double width; GraphPageKind kind; int columns; };
    // Columns are (width - 2000) / 2500 rounded half to even; a picture then gives up one column,
    // so 15840 gives 5.536, then 6, then 5.
    const Case cases[] = {
        {13250, GraphPageKind::Printed, 4},  // 4.5
        {15750, GraphPageKind::Printed, 6},  // 5.5
        {14000, GraphPageKind::Printed, 5},  // 4.8
        {13250, GraphPageKind::Bitmap, 3},   // 4.5 -> 4, minus 1
        {14400, GraphPageKind::Bitmap, 4},   // 4.96 -> 5, minus 1
        {kW, GraphPageKind::Bitmap, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphPageLayout(c.width, kH, opts(c.kind)).columns, c.columns) << c.width;
}

TEST(GraphLayout, MinaroAndLaboratoryVariants) {
    const GraphPageLayout m = graphPageLayout(kW, kH, opts(GraphPageKind::Printed, false, true));
    // On a Minaro page the title moves above the frame and the legend starts at row 0 with 6-point
    // texts; the Minaro picture keeps the title in the legend, row 1 and 8 points.
    EXPECT_EQ(m.title, QPointF(400, 100));
    EXPECT_EQ(m.firstRow, 0);
    EXPECT_EQ(m.probeFontSize, 6);
    const GraphPageLayout mb = graphPageLayout(kW, kH, opts(GraphPageKind::Bitmap, false, true));
    EXPECT_EQ(mb.title, QPointF(1100, mb.legendTop + 100));
    EXPECT_EQ(mb.firstRow, 1);
    EXPECT_EQ(mb.probeFontSize, 8);

    const GraphPageLayout lab = graphPageLayout(kW, kH, opts(GraphPageKind::Printed, true));
    // Without lanes the plot takes their 1455 twips less 2, and the legend top moves to 10638
    // while the box keeps its bottom at 11540 (10638 + 902), with rows down to 6.
    EXPECT_FALSE(lab.lanes);
    EXPECT_EQ(lab.plotHeight, 10038);  // 1453 taller
    EXPECT_EQ(lab.legendTop, 10638);
    EXPECT_EQ(lab.legendBox.height(), 902);
    EXPECT_EQ(lab.lastRow, 6);
}

TEST(GraphLayout, LegendTextsCutOnPaperAndWholeInThePicture) {
    const QString name = QStringLiteral("Cold room & freezer number 12");  // 29 characters
    const GraphPageLayout paper = graphPageLayout(kW, kH, opts(GraphPageKind::Printed));
    // On paper the name is cut to 24 characters and the unit follows with a trailing blank; in the
    // picture the name is whole, and the laboratory picture puts the unit in brackets with no
    // trailing blank.
    EXPECT_EQ(legendText(paper, name, "C"), QStringLiteral("Cold room & freezer numb C "));
    const GraphPageLayout picture = graphPageLayout(kW, kH, opts(GraphPageKind::Bitmap));
    EXPECT_EQ(legendText(picture, name, "C"), name + QStringLiteral(" C "));
    const GraphPageLayout labPicture = graphPageLayout(kW, kH, opts(GraphPageKind::Bitmap, true));
    EXPECT_EQ(legendText(labPicture, "Probe", "C"), QStringLiteral("Probe [C]"));
    // The recorder's padding blanks are left out, as the screen's list shows
    // the names: on paper, in the picture and in the laboratory variant.
    EXPECT_EQ(legendText(paper, "FREEZER    ", "C  "), QStringLiteral("FREEZER C "));
    EXPECT_EQ(legendText(picture, "FREEZER    ", "C"), QStringLiteral("FREEZER C "));
    EXPECT_EQ(legendText(labPicture, "FREEZER    ", "C "), QStringLiteral("FREEZER [C]"));
    EXPECT_EQ(legendText(paper, "Cold room & freezer number 12      ", "C"), QStringLiteral("Cold room & freezer numb C "));
}

// Fixture drawing graph pages on a recording surface of the landscape size, with the context saved
// before each test and restored after it.
class GraphPage : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureGuiApp();
        saved_ = ctx();
        ctx().gPlantId = QStringLiteral("12345");
        ctx().gMode = QStringLiteral("TS1000");
        ctx().gType.clear();
        st = test::oneDayOneAxis();
    }
    void TearDown() override { ctx() = saved_; }

    // Fills the probe list with total rows; the first selected ones get colours from 0x10 upward,
    // the rest white, which keeps them out of the legend.
    void probes(int selected, int total = -1) {
        if (total < 0) total = selected;
        test::resizeRows(st.probes, 0);
        for (int i = 0; i < total; ++i) {
            viewer::ProbeRow r;
            r.caption = QStringLiteral("Probe %1").arg(i);
            r.unit = QStringLiteral("C");
            r.colour = i < selected ? quint32(0x000010 + i) : viewer::kWhite;
            st.probes.append(r);
        }
        st.probes.setCount(total);
    }
    void draw(GraphPageKind kind) {
        // The page options come from the context's mode and type, so tests set ctx() before
        // drawing; the drawn geometry is kept in g.
        const GraphPageLayout l = graphPageLayout(kW, kH, currentPageOptions(kind, viewer::dataSourceOf(ctx().gMode)));
        g = drawGraphPage(rec, paintInput(st), l, QStringLiteral("12345: Plant"), {}, kind == GraphPageKind::Printed).geometry;
    }
    // The 150-twip colour squares (the shadow bars are filled boxes too).
    QList<SurfaceCall> legendSquares() const {
        QList<SurfaceCall> out;
        for (const SurfaceCall& c : rec.calls(SurfaceCall::FilledBox))
            if (c.x2 - c.x1 == 150 && c.y2 - c.y1 == 150) out << c;
        return out;
    }

    test::TempAppDir app;
    AppContext saved_;
    viewer::GraphState st;
    viewer::PlotGeometry g;
    RecordingSurface rec{kW, kH};
};

TEST_F(GraphPage, TitleAndLegendCellsStandInTheirPlaces) {
    // Three of five probes are selected: only the coloured three get squares, on row 1 at 11040,
    // 2500 twips apart from 1100, each text 250 twips to the right of its square.
    probes(3, 5);
    draw(GraphPageKind::Printed);
    const QList<SurfaceCall> prints = rec.calls(SurfaceCall::Print);
    const auto title = std::find_if(prints.begin(), prints.end(), [](const SurfaceCall& c) { return c.text == "12345: Plant"; });
    ASSERT_NE(title, prints.end());
    EXPECT_EQ(title->x1, 1100);
    EXPECT_EQ(title->y1, 10740);
    EXPECT_EQ(title->font.size, 8);
    EXPECT_EQ(title->colour, kBlack);

    const QList<SurfaceCall> squares = legendSquares();
    ASSERT_EQ(squares.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(squares[i].x1, 1100 + 2500 * i);
        EXPECT_EQ(squares[i].y1, 11040);
        EXPECT_EQ(squares[i].x2, squares[i].x1 + 150);
        EXPECT_EQ(squares[i].colour, quint32(0x10 + i));
        const auto text = std::find_if(prints.begin(), prints.end(), [&](const SurfaceCall& c) {
            return c.text == QStringLiteral("Probe %1 C ").arg(i);
        });
        ASSERT_NE(text, prints.end());
        EXPECT_EQ(text->x1, squares[i].x1 + 250);
        EXPECT_EQ(text->y1, 11040);
    }
}

TEST_F(GraphPage, LegendListsEverySelectedProbe) {
    struct Case { GraphPageKind kind; QString mode, type; int selected; };
    const Case cases[] = {
        {GraphPageKind::Printed, "TS1000", "", 12},   // the two rows of six hold them
        {GraphPageKind::Printed, "TS1000", "", 40},   // more rows
        {GraphPageKind::Printed, "MINARO", "", 40},
        {GraphPageKind::Printed, "TS1000", "LAB", 40},
        {GraphPageKind::Bitmap, "TS1000", "", 10},
        {GraphPageKind::Bitmap, "TS1000", "", 200},   // more rows, then narrower columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString() + c.type.toStdString() + " " + std::to_string(c.selected));
        ctx().gMode = c.mode;
        ctx().gType = c.type;
        // The fixture's surface is shared by every case, so its recording is cleared first.
        rec.forget();
        probes(c.selected, c.selected + 3);
        // The selected count is passed so the layout can add rows, or narrow the columns, to hold
        // them all.
        const GraphPageLayout l = graphPageLayout(kW, kH, currentPageOptions(c.kind, viewer::dataSourceOf(ctx().gMode)), c.selected);
        g = drawGraphPage(rec, paintInput(st), l, QStringLiteral("12345: Plant"), {}, c.kind == GraphPageKind::Printed).geometry;
        const QList<SurfaceCall> squares = legendSquares();
        ASSERT_EQ(squares.size(), c.selected);
        // Each in a cell of its own, on the page and below the plot and lanes.
        QSet<QPair<double, double>> cells;
        // Distinct positions in the set show no two squares share a cell.
        for (const SurfaceCall& sq : squares) {
            cells.insert({sq.x1, sq.y1});
            EXPECT_LE(sq.x2, l.pageFrame.right());
            EXPECT_GE(sq.y1, (l.lanes ? l.laneFrame.bottom() : l.plotFrame.bottom()));
        }
        EXPECT_EQ(cells.size(), c.selected);
        // Only pages without the laboratory type are held to the legend box's bottom.
        if (c.type.isEmpty()) {
            for (const SurfaceCall& sq : squares) EXPECT_LE(sq.y2, l.legendBox.bottom());
        }
        // However long the legend, the plot keeps at least half the height it has with the default
        // legend.
        EXPECT_GE(l.plotHeight, graphPageLayout(kW, kH, currentPageOptions(c.kind, viewer::dataSourceOf(ctx().gMode))).plotHeight / 2);
    }
}

TEST(GraphLayout, AFullLegendTakesRowsFromThePrintedPlot) {
    // A page of 12000 x 8400 twips: four columns of two rows; fourteen
    // probes need four rows, 600 twips taken from the plot (the page can't grow).
    GraphPageOptions o;
    o.kind = GraphPageKind::Printed;
    const GraphPageLayout held = graphPageLayout(12000, 8400, o, 8);
    const GraphPageLayout more = graphPageLayout(12000, 8400, o, 14);
    EXPECT_EQ(held.columns, 4);
    EXPECT_EQ(held.lastRow, 2);
    EXPECT_EQ(more.lastRow, 4);
    EXPECT_EQ(more.height, 8400);
    // Two extra rows of 300 twips take 600 from the plot; lanes, legend top and title move up by
    // as much, and the box's bottom stays where it was.
    EXPECT_EQ(more.plotHeight, held.plotHeight - 600);
    EXPECT_EQ(more.laneFrame.top(), held.laneFrame.top() - 600);
    EXPECT_EQ(more.legendBox.top(), held.legendBox.top() - 600);
    EXPECT_EQ(more.legendBox.bottom(), held.legendBox.bottom());
    EXPECT_EQ(more.title.y(), held.title.y() - 600);
    EXPECT_EQ(more.cell(1, 4).y() + 150 < more.legendBox.bottom(), true);
}

TEST_F(GraphPage, ThePictureKeepsHalfItsHeightForThePlot) {
    // Pictures of an 800 x 600 and a 1280 x 1024 screen's work area (less
    // the top bar): lanes and legend rows keep their height, the plot keeps
    // at least half of the picture, and the picture grows for the rest.
    struct Case { double w, h; int selected; bool grows; };
    const Case cases[] = {
        {12000, 8040, 2, true},    // 800 x 600: even a short legend leaves the plot 38%
        {12000, 8040, 10, true},   // four legend rows: 31% before
        {19200, 14400, 6, false},  // 1280 x 1024: room enough
        {19200, 14400, 60, true},  // ten legend rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + " " + std::to_string(c.selected));
        probes(c.selected);
        const GraphPageLayout l = graphPageLayout(c.w, c.h, currentPageOptions(GraphPageKind::Bitmap, viewer::dataSourceOf(ctx().gMode)), c.selected);
        // The picture grows only when the plot would otherwise fall under half its height, and
        // never shrinks below the work area.
        EXPECT_EQ(l.height > c.h, c.grows);
        EXPECT_GE(l.height, c.h);
        EXPECT_EQ(std::fmod(l.height, 15), 0);  // whole pixels
        EXPECT_EQ(l.laneFrame.height(), 1455);
        RecordingSurface pic(l.width, l.height);
        g = drawGraphPage(pic, paintInput(st), l, QStringLiteral("12345: Plant"), {}, false).geometry;
        // The plot height is axis 0's rectangle, Y2 minus Y1, and it must match axisHeight for the
        // same layout.
        const double plot = double(g.axisRect[0][viewer::kRectY2] - g.axisRect[0][viewer::kRectY1]);
        EXPECT_EQ(plot, axisHeight(l));
        EXPECT_GE(plot / l.height, 0.5);
        if (c.grows) {
            EXPECT_LT(plot / l.height, 0.51);  // no taller than needed
        }
        // Every legend square in the legend box, below the lanes, inside the picture.
        int squares = 0;
        // Squares are picked by the same 150 x 150 size as legendSquares, on this test's own
        // surface.
        for (const SurfaceCall& sq : pic.calls(SurfaceCall::FilledBox)) {
            if (sq.x2 - sq.x1 != 150 || sq.y2 - sq.y1 != 150) continue;
            ++squares;
            EXPECT_GE(sq.y1, l.laneFrame.bottom());
            EXPECT_LE(sq.y2, l.legendBox.bottom());
            EXPECT_LE(sq.x2, l.pageFrame.right());
        }
        EXPECT_EQ(squares, c.selected);
    }
}

TEST_F(GraphPage, MinaroPrintsTheTitleAboveTheFrameAndSmallProbeTexts) {
    ctx().gMode = QStringLiteral("MINARO");
    probes(1);
    draw(GraphPageKind::Printed);
    const QList<SurfaceCall> prints = rec.calls(SurfaceCall::Print);
    for (const SurfaceCall& c : prints) {
        if (c.text == "12345: Plant") {
            // The Minaro title stands above the frame at 400, 100, and the probe text at row 0,
            // 10740.
            EXPECT_EQ(c.x1, 400);
            EXPECT_EQ(c.y1, 100);
        }
        if (c.text == "Probe 0 C ") {
            EXPECT_EQ(c.font.size, 6);
            EXPECT_EQ(c.y1, 10640 + 100);  // row 0
        }
    }
    ASSERT_EQ(legendSquares().size(), 1);
}

TEST_F(GraphPage, NoLanesAreDrawnInTheLaboratoryVariant) {
    ctx().gType = QStringLiteral("LAB");
    probes(0);
    draw(GraphPageKind::Printed);
    // digitalOffset is 0 when no lane strip is drawn; clearing the type brings the lanes back.
    EXPECT_EQ(g.digitalOffset, 0);  // no lane strip
    EXPECT_TRUE(legendSquares().isEmpty());
    ctx().gType.clear();
    draw(GraphPageKind::Printed);
    EXPECT_GT(g.digitalOffset, 0);
}

TEST_F(GraphPage, ADigitalInputIsDrawnOnlyInItsLane) {
    // A door contact in lane 0, open and closed by turns every hour.
    viewer::ProbeRow door;
    door.caption = QStringLiteral("Door");
    door.tag = QStringLiteral("digit1");
    door.unit = QStringLiteral("D");
    door.colour = 0x00AA00;
    door.laneTag = QStringLiteral("0");
    st.probes.setRows(viewer::ProbeList::Rows{door});
    st.probes.setCount(1);
    SeriesInput in;
    // Each call yields 25 hourly samples from the period's start, alternating 0 and 1.
    in.open = [](int, const QDateTime& from, const QDateTime&) {
        std::vector<SeriesRow> rows;
        for (int h = 0; h <= 24; ++h) rows.push_back(test::sample(from.toSecsSinceEpoch() + h * 3600, h % 2));
        RowOpen o;
        o.stream = std::make_unique<test::VectorStream>(rows);
        return o;
    };
    for (const QString& type : {QString(), QStringLiteral("LAB")}) {
        for (const GraphPageKind kind : {GraphPageKind::Printed, GraphPageKind::Bitmap}) {
            SCOPED_TRACE(type.toStdString() + (kind == GraphPageKind::Printed ? " printed" : " picture"));
            ctx().gType = type;
            rec.forget();
            const GraphPageLayout l = graphPageLayout(kW, kH, currentPageOptions(kind, viewer::dataSourceOf(ctx().gMode)), 1);
            g = drawGraphPage(rec, paintInput(st), l, QStringLiteral("12345: Plant"), seriesCurves(in), kind == GraphPageKind::Printed).geometry;
            QList<SurfaceCall> bars;
            // Bars are the filled boxes in the door's colour that are not 150 wide, which leaves
            // its legend square out.
            for (const SurfaceCall& c : rec.calls(SurfaceCall::FilledBox))
                if (c.colour == door.colour && c.x2 - c.x1 != 150) bars << c;
            if (!type.isEmpty()) {
                // No lanes on the laboratory page: nothing at all for the input.
                EXPECT_TRUE(bars.isEmpty()) << bars.value(0).toString().toStdString();
                continue;
            }
            ASSERT_FALSE(bars.isEmpty());
            for (const SurfaceCall& b : bars) {
                // Each bar stays between the top of lane 0 (its row less the offset) and
                // digitalRow[2], and within the plot's left and right edges.
                EXPECT_GE(b.y1, g.digitalRow[0] - g.digitalOffset) << b.toString().toStdString();
                EXPECT_LE(b.y2, g.digitalRow[2]) << b.toString().toStdString();
                EXPECT_GE(b.x1, g.plotLeft);
                EXPECT_LE(b.x2, g.plotRight);
            }
        }
    }
}

}  // namespace
}  // namespace tarsel::chart
