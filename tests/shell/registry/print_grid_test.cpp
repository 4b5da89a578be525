// Printing grids page by page, checked on the recording target and on a
// PDF file.
#include "registry_fixture.h"

#include "platform/print/qprintertarget.h"
#include "platform/print/recordingtarget.h"
#include "shell/print/programtitle.h"
#include "support/printcheck.h"

#include <QImage>

using namespace tarsel;
using namespace tarsel::print;

namespace {

// Builds a grid with a 2000-twip Date key column and `dataCols` probe columns of `width`; row r
// holds "row r" and then "r.c" for each column c, so every cell text is unique and its page can be
// found with pageOf.
Grid makeGrid(int rows, int dataCols = 2, int width = 1500) {
    Grid g;
    g.addColumn("Date", 2000);
    for (int c = 1; c <= dataCols; ++c) g.addColumn(QStringLiteral("Probe %1").arg(c), width);
    for (int r = 1; r <= rows; ++r) {
        QStringList cells{QStringLiteral("row %1").arg(r)};
        for (int c = 1; c <= dataCols; ++c) cells << QStringLiteral("%1.%2").arg(r).arg(c);
        g.addRow(cells);
    }
    return g;
}

// The page on which a text was printed (0 when it never was).
int pageOf(const RecordingTarget& t, const QString& text) {
    for (const PrintOp& op : t.ops())
        if (op.kind == PrintOp::Text && op.text == text) return op.page;
    return 0;
}

// Each test starts with plant 1111 2222 registered without a folder, made current, in TS1000 mode;
// `page` is the translated page-number prefix that pageText and pageNumbers match against.
class PrintGridTest : public regtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        addPlant("1111 2222", "Freezer room", false);
        ctx().gPlantId = "1111 2222";
        ctx().gMode = "TS1000";
        page = translate("GRAPHIC", "51");
    }
    QString pageText(int n) const { return page + QString::number(n); }
    QStringList pageNumbers(const RecordingTarget& t) const {
        QStringList out;
        for (const QString& s : t.texts())
            if (s.startsWith(page)) out << s;
        return out;
    }
    QString page;
};

// With no rows the title, the three captions and the page number are still printed, in that order,
// on one page that is then ended.
TEST_F(PrintGridTest, EmptyGridPrintsHeaderCaptionsAndPageOneOnOnePage) {
    RecordingTarget t;
    EXPECT_EQ(printWholeGrid(t, makeGrid(0)), 1);
    EXPECT_EQ(t.texts(), (QStringList{"1111 2222:Freezer room", "Date", "Probe 1", "Probe 2", pageText(1)}));
    EXPECT_TRUE(t.ended());
}

TEST_F(PrintGridTest, FitTextCutsTrailingCharactersOnly) {
    RecordingTarget t;
    t.setFontSize(10);  // 100 twips a character
    struct Case {
        const char* text;
        double width;
        const char* expected;
    } cases[] = {{"Probe 1", 700, "Probe 1"}, {"Probe 1", 699, "Probe "}, {"Temperature", 450, "Temp"},
                 {"abc", 0, ""},            {"", 100, ""}};
    // Trailing characters are dropped until the text fits: "Probe 1" needs 7 × 100 = 700, so 699
    // leaves six characters with the trailing space kept; "Temperature" at 450 keeps four; a zero
    // width or an empty text gives an empty string.
    for (const Case& c : cases) EXPECT_EQ(FitText(t, c.text, c.width), c.expected) << c.text;
}

TEST_F(PrintGridTest, RowsPerPageFollowThePageAndNeverDropBelowOne) {
    // 41 rows fit a 15000-twip page with a 1500-twip top at 300 twips a row; the other two
    // expectations show the result is held at one both for a page too short and for a zero row
    // height.
    EXPECT_EQ(rowsPerPage(15000, 1500, 300), 41);
    EXPECT_EQ(rowsPerPage(2000, 1500, 300), 1);  // the formula gives -3
    EXPECT_EQ(rowsPerPage(15000, 1500, 0), 1);
}

TEST_F(PrintGridTest, TheFortySecondRowStartsTheSecondPage) {
    RecordingTarget t(15000);
    t.setLineHeight(180);  // row height 300
    // A 180-twip line plus 60 twips above and below makes the 300-twip row, so 41 rows fill page 1
    // and row 42 opens page 2; printWholeGrid returns the number of pages used.
    EXPECT_EQ(printWholeGrid(t, makeGrid(42)), 2);
    EXPECT_EQ(pageOf(t, "row 41"), 1);
    EXPECT_EQ(pageOf(t, "row 42"), 2);
    EXPECT_EQ(pageNumbers(t), (QStringList{pageText(1), pageText(2)}));
    // The second page repeats header and captions.
    EXPECT_TRUE(t.texts(2).contains("1111 2222:Freezer room"));
    EXPECT_TRUE(t.texts(2).contains("Probe 2"));
}

TEST_F(PrintGridTest, AFullLastPageLeavesNoHeaderOnlyPage) {
    RecordingTarget t(15000);
    t.setLineHeight(180);
    // 41 rows fill page 1 exactly; the count stays 1 and only one page number is printed, so no
    // page holding just the header follows.
    EXPECT_EQ(printWholeGrid(t, makeGrid(41)), 1);
    EXPECT_EQ(pageNumbers(t), QStringList{pageText(1)});
    EXPECT_EQ(pageOf(t, "row 41"), 1);
}

TEST_F(PrintGridTest, TinyPagesStillPrintOneRowEach) {
    RecordingTarget t(2000);
    t.setLineHeight(180);
    // A 2000-twip page fits no row by the formula, yet each page still takes one, so three rows
    // need three pages.
    EXPECT_EQ(printWholeGrid(t, makeGrid(3)), 3);
    EXPECT_EQ(pageOf(t, "row 3"), 3);
}

TEST_F(PrintGridTest, RowLayoutRulesAndFrame) {
    RecordingTarget t(15000);
    t.setLineHeight(180);
    int pageNo = 0;
    const Grid g = makeGrid(1);
    // With data columns 1 and 2, left 10 and top 1200, one page is printed: pageNo goes in as 0
    // and comes back as 1.
    PrintGrid(t, g, contextPageTitle(), 10, 1200, 1, 2, 0, pageNo);
    EXPECT_EQ(pageNo, 1);
    // The frame ends at the last column's rule, no empty strip after it:
    // right = left + (2000 + 120) + 2 * (1500 + 120)
    const double right = 10 + 2120 + 2 * 1620;
    // right is 10 + 2120 + 3240 = 5370. Vertical rules must stay at or left of it, and one must
    // start there at the top, 1200. The caption rule runs at 1200 + 300 = 1500 out to that edge,
    // and the frame spans 1200 to 1800, the caption row plus the one data row.
    bool ruleFound = false, frameFound = false, lastColumnRule = false;
    for (const PrintOp& op : t.ops()) {
        if (op.kind == PrintOp::Line && op.x1 == op.x2) {
            EXPECT_LE(op.x1, right);
            if (op.x1 == right && op.y1 == 1200) lastColumnRule = true;
        }
        if (op.kind == PrintOp::Line && op.y1 == 1500 && op.y2 == 1500 && op.x2 == right) ruleFound = true;
        if (op.kind == PrintOp::Box && op.x1 == 10 && op.y1 == 1200 && op.x2 == right && op.y2 == 1800)
            frameFound = true;
        if (op.kind == PrintOp::Text && op.text == "row 1") {
            EXPECT_DOUBLE_EQ(op.x1, 70);    // 60 right of the left rule
            EXPECT_DOUBLE_EQ(op.y1, 1560);  // 60 below the row's rule
        }
        if (op.kind == PrintOp::Text && op.text == "1.2") {
            // Column 2's text starts after the key column (2120) and column 1 (1620), at the same
            // 60-twip inset: 70 + 3740 = 3810.
            EXPECT_DOUBLE_EQ(op.x1, 70 + 2120 + 1620);
        }
    }
    EXPECT_TRUE(ruleFound);
    EXPECT_TRUE(frameFound);
    EXPECT_TRUE(lastColumnRule);
}

TEST_F(PrintGridTest, ColumnRunsShareOnePageCounter) {
    RecordingTarget t(15000, 6000);
    t.setLineHeight(180);
    // Key column 2120 + 70 wide; two 1620 columns fit beside it, the third
    // goes to a second run.
    const Grid g = makeGrid(50, 3);
    // Each pair is the first and last data column of one run: on the 6000-twip width, 2190 + 2 ×
    // 1620 = 5430 fits, while a third column would reach 7050.
    EXPECT_EQ(columnRuns(g, kGridLeft, t.pageWidth()), (QList<QPair<int, int>>{{1, 2}, {3, 3}}));
    // 50 rows at 41 a page take two pages per run, and the second run goes on numbering at 3, so
    // row 3 of column 3 lands on page 3.
    EXPECT_EQ(printWholeGrid(t, g), 4);
    EXPECT_EQ(pageNumbers(t), (QStringList{pageText(1), pageText(2), pageText(3), pageText(4)}));
    EXPECT_EQ(pageOf(t, "3.3"), 3);
}

TEST_F(PrintGridTest, HeaderPictureOnlyInTs1000Mode) {
    QImage img(30, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path("header.jpg")));
    auto pictures = [](const RecordingTarget& t) {
        int n = 0;
        for (const PrintOp& op : t.ops()) n += op.kind == PrintOp::Picture;
        return n;
    };
    RecordingTarget ts;
    printWholeGrid(ts, makeGrid(2));
    EXPECT_EQ(pictures(ts), 1);
    ctx().gMode = "MINARO";
    RecordingTarget other;
    printWholeGrid(other, makeGrid(2));
    EXPECT_EQ(pictures(other), 0);
    // A missing picture in TS1000 mode: everything else is printed.
    ctx().gMode = "TS1000";
    QFile::remove(path("header.jpg"));
    RecordingTarget missing;
    EXPECT_EQ(printWholeGrid(missing, makeGrid(2)), 1);
    // They equal the MINARO run's texts, so a missing picture leaves out the picture and nothing
    // else.
    EXPECT_EQ(missing.texts(), other.texts());
}

TEST_F(PrintGridTest, HundredRowsToPdfMatchTheRecordingPrediction) {
    regtest::ensureApp();
    QImage img(200, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(path("header.jpg")));
    const QString pdf = path("grid.pdf");
    auto target = QPrinterTarget::pdf(pdf);
    // The recording target is mirrored from the PDF target; its predicted page count must match
    // both what printing to the PDF returns and the pages of the written file.
    RecordingTarget predicted = RecordingTarget::mirroring(*target);
    const Grid g = makeGrid(100, 4);
    const int expected = printWholeGrid(predicted, g);
    ASSERT_GT(expected, 1);
    EXPECT_EQ(printWholeGrid(*target, g), expected);
    EXPECT_EQ(test::pdfPageCount(pdf), expected);
    // No page of the prediction is without data rows.
    for (int p = 1; p <= expected; ++p) {
        bool rowOnPage = false;
        for (const QString& s : predicted.texts(p)) rowOnPage = rowOnPage || s.startsWith("row ");
        EXPECT_TRUE(rowOnPage) << "page " << p;
    }
}

TEST_F(PrintGridTest, EmptyGridToPdfIsOnePage) {
    regtest::ensureApp();
    const QString pdf = path("empty.pdf");
    auto target = QPrinterTarget::pdf(pdf);
    EXPECT_EQ(printWholeGrid(*target, makeGrid(0)), 1);
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
}

}  // namespace

namespace {

// The printed table's header picture: a dark banner of header.jpg's size
// (1200 x 120 pixels at 96 dpi, 18000 x 1800 twips).
class PrintGridBannerTest : public PrintGridTest {
protected:
    void SetUp() override {
        PrintGridTest::SetUp();
        QImage img(1200, 120, QImage::Format_RGB32);
        img.fill(QColor(10, 20, 90));
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        ASSERT_TRUE(img.save(path("header.jpg")));
    }
};

TEST_F(PrintGridBannerTest, BannerFitsTheBandAboveTheTitleWithItsProportions) {
    // Page height 15000 and width 11000: the banner must stay within that width while keeping the
    // 10:1 shape of its 1200 by 120 pixels.
    RecordingTarget t(15000, 11000);
    printWholeGrid(t, makeGrid(3));
    const PrintOp* banner = nullptr;
    double titleTop = -1, captionsTop = -1;
    for (const PrintOp& op : t.ops()) {
        if (op.kind == PrintOp::Picture && !banner) banner = &op;
        if (op.kind == PrintOp::Text && op.text == "1111 2222:Freezer room" && titleTop < 0) titleTop = op.y1;
        if (op.kind == PrintOp::Text && op.text == "Date" && captionsTop < 0) captionsTop = op.y1;
    }
    ASSERT_NE(banner, nullptr);
    EXPECT_DOUBLE_EQ(banner->x1, 0);
    EXPECT_DOUBLE_EQ(banner->y1, 0);
    EXPECT_LT(banner->y2, titleTop);  // clear of the title, and so of the captions and rows
    EXPECT_GT(banner->y2, titleTop - 200);  // and it fills the band
    EXPECT_LE(banner->x2, t.pageWidth());
    // 1200 by 120 pixels gives the 10:1 ratio; the tolerance allows for rounding of the scaled
    // size.
    EXPECT_NEAR((banner->x2 - banner->x1) / (banner->y2 - banner->y1), 10.0, 0.01);
    EXPECT_GT(captionsTop, titleTop);
}

TEST_F(PrintGridBannerTest, PrintedPageShowsNoBannerBelowTheBand) {
    regtest::ensureApp();
    if (!test::hasPoppler()) GTEST_SKIP() << "pdftoppm is not installed";
    const QString pdf = path("banner.pdf");
    auto target = QPrinterTarget::pdf(pdf);
    ASSERT_GT(printWholeGrid(*target, makeGrid(3)), 0);
    const QImage page = test::renderPdfPage(pdf, 1, app->path());
    ASSERT_FALSE(page.isNull());
    // 10 twips a pixel, from the printable area's corner (the page margin
    // is left of and above it): count the banner's dark blue above and
    // below the title's top.
    const int margin = int((page.height() * 10 - target->pageHeight()) / 2 / 10);
    const int titleRow = margin + int(kTitleTop / 10);
    int above = 0, below = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Matches the banner's dark blue, (10, 20, 90) after rendering and JPEG compression,
            // and not greys or black, where blue does not stand out.
            if (c.blue() > 60 && c.blue() > c.red() + 40 && c.blue() > c.green() + 30 && c.red() < 60)
                (y < titleRow ? above : below)++;
        }
    EXPECT_GT(above, 1000);
    EXPECT_EQ(below, 0);
}

}  // namespace
