// The drawing surfaces and the two primitives: the print position rules,
// drawText's alignments and plotSquare's shadow on the recording surface;
// exact pixel colours on the picture; pages on a PDF printer.
#include "chart/primitives.h"
#include "chart/surface_image.h"
#include "chart/surface_printer.h"
#include "chart/surface_recording.h"
#include "support/guiapp.h"

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

// Returns the newest Print call that the recording surface logged. Callers must have printed at
// least once, because last() needs a non-empty list.
SurfaceCall lastPrint(const RecordingSurface& s) { return s.calls(SurfaceCall::Print).last(); }

TEST(RecordingSurface, PrintPositionFollowsTheText) {
    RecordingSurface s;
    s.setFontSize(8);  // 80 twips a character, 192 a line
    s.setCurrentX(100);
    s.setCurrentY(200);
    // Printing without a line end moves X by 80 twips per character, so 100 + 3 × 80 = 340, and Y
    // stays where it was.
    s.print("abc", false);
    EXPECT_DOUBLE_EQ(s.currentX(), 340);
    EXPECT_DOUBLE_EQ(s.currentY(), 200);
    // With a line end the text still starts at the current X (340). Afterwards X returns to 0 and
    // Y moves down one line: 200 + 192 = 392.
    s.print("d", true);
    EXPECT_DOUBLE_EQ(lastPrint(s).x1, 340);
    EXPECT_DOUBLE_EQ(s.currentX(), 0);
    EXPECT_DOUBLE_EQ(s.currentY(), 392);
    // A line leaves the current position at its end point, here 30,40.
    s.line(10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(s.currentX(), 30);
    EXPECT_DOUBLE_EQ(s.currentY(), 40);
    // A width of 0 is stored as 1. The logged line also shows the default black colour and solid
    // dash.
    s.setLineWidth(0);
    EXPECT_EQ(s.lineWidth(), 1);
    EXPECT_EQ(s.calls(SurfaceCall::Line).first().toString(), "line 10,20 30,40 #000000 solid w1");
}

TEST(DrawText, Alignments) {
    // "AB" at 8 points: 160 twips wide, 192 high.
    const struct {
        int align;
        double x, y;
    } cases[] = {{0, 1000, 2000}, {1, 920, 2000}, {2, 920, 1904}, {3, 1000, 2000}, {-1, 1000, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        RecordingSurface s;
        drawText("AB", s, "Arial", 8, true, kBlue, 1000, 2000, c.align, kWhite);
        const SurfaceCall p = lastPrint(s);
        EXPECT_DOUBLE_EQ(p.x1, c.x);
        EXPECT_DOUBLE_EQ(p.y1, c.y);
        EXPECT_EQ(p.colour, kBlue);
        EXPECT_EQ(p.font, (SurfaceFont{"Arial", 8, true}));
        EXPECT_TRUE(p.lineEnd);
        EXPECT_EQ(s.calls(SurfaceCall::Print).size(), 1);  // nothing printed while measuring
        // drawText prints with a line end, so Y ends one line (192 twips) below the printed top.
        EXPECT_DOUBLE_EQ(s.currentY(), c.y + 192);
    }
}

TEST(DrawText, LeavesFontAndColourSet) {
    RecordingSurface s;
    drawText("x", s, "Arial Narrow", 9, true, kRed, 0, 0, 0, kWhite);
    // The font and colour that drawText set stay on the surface, so a later plain print uses them.
    s.print("next", true);
    EXPECT_EQ(lastPrint(s).colour, kRed);
    EXPECT_EQ(lastPrint(s).font, (SurfaceFont{"Arial Narrow", 9, true}));
}

TEST(PlotSquare, ShadowUnlessExactlyNoShadow) {
    // Only the exact upper-case "NOSHADOW" suppresses the shadow. The empty, lower-case and
    // "SHADOW" styles all get one.
    for (const char* style : {"NOSHADOW", "", "noshadow", "SHADOW"}) {
        SCOPED_TRACE(style);
        RecordingSurface s;
        s.setDashStyle(DashStyle::Dotted);
        // forget drops the logged dotted setting, so the expected lines begin with plotSquare's
        // own reset to solid.
        s.forget();
        plotSquare(s, 100, 200, 1000, 500, style);
        // The box spans x to x + width and y to y + height: 100 + 1000 = 1100 and 200 + 500 = 700.
        QStringList expected = {"dash solid", "box 100,200 1100,700 #000000 solid w1"};
        if (QString(style) != "NOSHADOW")
            expected << "fill 150,700 1150,750 #000000" << "fill 1100,250 1150,750 #000000";
        EXPECT_EQ(s.lines().join('\n').toStdString(), expected.join('\n').toStdString());
    }
}

class PictureSurface : public ::testing::Test {
protected:
    void SetUp() override { test::ensureGuiApp(); }
};

TEST_F(PictureSurface, LinesAndBoxesHaveTheirExactColour) {
    ImageSurface s(200, 100);
    // 200 pixels map to 3000 twips, so a pixel is 15 twips and every coordinate below is divided
    // by 15.
    EXPECT_DOUBLE_EQ(s.scaleWidth(), 3000);
    s.line(500, 150, 500, 1200, kBlack);       // x 33.3 px
    s.filledBox(1500, 300, 1800, 600, 0x123456);  // pixels 100..120 x 20..40
    s.setDashStyle(DashStyle::Dotted);
    s.line(0, 1350, 2985, 1350, kGridGrey);    // y 90
    s.setDashStyle(DashStyle::Solid);
    s.setLineWidth(2);
    s.line(0, 1200, 1000, 1200, kRed);
    EXPECT_EQ(s.pixel(33, 50), kBlack);
    EXPECT_EQ(s.pixel(34, 50), kWhite);
    EXPECT_EQ(s.pixel(32, 50), kWhite);
    EXPECT_EQ(s.pixel(100, 20), 0x123456u);
    EXPECT_EQ(s.pixel(120, 40), 0x123456u);
    // The filled box includes its far edge, pixel 120, and stops before 121.
    EXPECT_EQ(s.pixel(121, 40), kWhite);
    int grey = 0, white = 0;
    // Each pixel of row 90 counts toward grey or white only when it is one of those two colours. A
    // dotted line must leave more than 50 of each.
    for (int x = 0; x < 200; ++x) (s.pixel(x, 90) == kGridGrey ? grey : white) += (s.pixel(x, 90) == kGridGrey || s.pixel(x, 90) == kWhite);
    EXPECT_GT(grey, 50);
    EXPECT_GT(white, 50);
    int red = 0;
    // The red line lies at 1200 / 15 = 80. At width 2, exactly two of the seven rows 77 to 83 in
    // column 30 turn red.
    for (int y = 77; y <= 83; ++y) red += s.pixel(30, y) == kRed;
    EXPECT_EQ(red, 2);  // two pixels wide
}

TEST_F(PictureSurface, TextIsNotAntialiased) {
    ImageSurface s(300, 60);
    drawText("WAVE 8", s, "Arial", 12, true, kBlue, 100, 100, 0, kWhite);
    int blue = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            const quint32 c = s.pixel(x, y);
            // Any pixel other than pure blue or pure white would be a blended edge.
            ASSERT_TRUE(c == kBlue || c == kWhite) << x << "," << y << " " << std::hex << c;
            blue += c == kBlue;
        }
    EXPECT_GT(blue, 40);
}

TEST_F(PictureSurface, FontsResolveAndKeepTheirPointSize) {
    // Requested families resolve to the Liberation fonts; "Small Fonts" falls back to Liberation
    // Sans.
    EXPECT_EQ(QFontInfo(makeQFont({"Arial", 9, false}, true)).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(makeQFont({"Arial Narrow", 9, false}, true)).family(), "Liberation Sans Narrow");
    EXPECT_EQ(QFontInfo(makeQFont({"Small Fonts", 7, false}, true)).family(), "Liberation Sans");
    // The colour value keeps red in its lowest byte and blue in bits 16 to 23.
    EXPECT_EQ(toQColor(0x00FF8040), QColor(0x40, 0x80, 0xFF));

    ImageSurface picture(100, 100);
    QTemporaryDir dir;
    auto pdf = PrinterSurface::pdf(dir.filePath("m.pdf"));
    for (Surface* s : {static_cast<Surface*>(&picture), static_cast<Surface*>(pdf.get())}) {
        s->setFontName("Arial");
        s->setFontSize(20);
        // Liberation Sans: a line is 1.15 em, "MMMM" 3.33 em; hinting moves each glyph by up to a pixel.
        EXPECT_NEAR(s->textHeight(), 20 * 20 * 1.15, 16);
        EXPECT_NEAR(s->textWidth("MMMM"), 4 * 0.833 * 20 * 20, 60);
    }
}

TEST_F(PictureSurface, PdfPrinterPages) {
    QTemporaryDir dir;
    const QString file = dir.filePath("graph.pdf");
    auto s = PrinterSurface::pdf(file);
    ASSERT_TRUE(s->ok());
    EXPECT_GT(s->scaleWidth(), s->scaleHeight());  // landscape
    s->setLineWidth(7);
    s->line(500, 500, 9000, 500, kRed);
    drawText("Page one", *s, "Arial", 11, true, kBlack, 500, 700, 0, kWhite);
    // newPage starts the second page that pdfPageCount counts. end must succeed before the file is
    // complete.
    s->newPage();
    s->circle(2000, 2000, 300, kGreen);
    EXPECT_TRUE(s->end());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_EQ(test::pdfPageCount(file), 2);
}

}  // namespace
}  // namespace tarsel::chart
