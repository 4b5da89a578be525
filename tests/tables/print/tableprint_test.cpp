// Table printing in column bands, on the recording print target: the band
// count of the page width, the bands, continuing page numbers, a column
// wider than the page, and cancelling.
#include "platform/print/recordingtarget.h"
#include "shell/context.h"
#include "support/testenv.h"
#include "tables/tableprint.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tarsel::tables {
namespace {

// A date column of 2100 twips and `probes` columns of `width` twips, with
// `rows` rows.
Grid table(int probes, int width = 1400, int rows = 3) {
    QStringList headers{QStringLiteral("Date")};
    QList<int> widths{2100};
    for (int p = 1; p <= probes; ++p) {
        headers << QStringLiteral("P%1").arg(p);
        widths << width;
    }
    QList<QStringList> data;
    for (int r = 0; r < rows; ++r) {
        QStringList cells{QStringLiteral("2024/03/01 0%1:00").arg(r)};
        for (int p = 1; p <= probes; ++p) cells << QStringLiteral("v%1.%2").arg(p).arg(r);
        data << cells;
    }
    return makeGrid(headers, widths, data);
}

class TablePrint : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ctx();
        ctx().gMode = QStringLiteral("KRVT");  // no header picture
        ctx().gLanguage = 44;
    }
    void TearDown() override { ctx() = saved_; }
    test::TempAppDir app;
    AppContext saved_;
};

TEST_F(TablePrint, EightProbesOnAnElevenThousandNineHundredTwipPageMakeTwoBands) {
    const Grid g = table(8);
    EXPECT_EQ(bandCount(g, 11900), 6);  // 2290 + 6 x 1520 = 11410
    const QList<QPair<int, int>> bands = tableBands(g.columnCount(), 6);
    ASSERT_EQ(bands.size(), 2);
    EXPECT_EQ(bands[0], qMakePair(1, 6));
    EXPECT_EQ(bands[1], qMakePair(7, 8));
    EXPECT_EQ(bandCount(table(3), 11900), 3);  // all fit: one band
    EXPECT_EQ(tableBands(4, 3), (QList<QPair<int, int>>{{1, 3}}));
}

TEST_F(TablePrint, BandsRepeatTheDateColumnAndPageNumbersContinue) {
    print::RecordingTarget t(15000, 11900);
    int pages = 0;
    ASSERT_EQ(printTableBands(t, table(8), {}, {}, &pages), TablePrintOutcome::Printed);
    EXPECT_TRUE(t.ended());
    ASSERT_EQ(pages, 2);
    for (int page = 1; page <= 2; ++page) {
        const QStringList texts = t.texts(page);
        EXPECT_TRUE(texts.contains("Date")) << page;
        EXPECT_TRUE(texts.contains("2024/03/01 01:00")) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1").arg(page))) << texts.join('|').toStdString();
    }
    EXPECT_TRUE(t.texts(1).contains("P6"));
    EXPECT_FALSE(t.texts(1).contains("P7"));
    EXPECT_TRUE(t.texts(2).contains("P7"));
    EXPECT_TRUE(t.texts(2).contains("P8"));
}

// Every page's header names the plant the caller prints, with the header
// picture in the recorder's own mode, whatever the application's context
// names.
TEST_F(TablePrint, ThePageHeadersNameTheCallersPlant) {
    QImage img(30, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(app.path() + "/header.jpg"));
    ctx().gPlantId = QStringLiteral("9999 0000");
    const auto pictures = [](const print::RecordingTarget& t) {
        int n = 0;
        for (const print::PrintOp& op : t.ops()) n += op.kind == print::PrintOp::Picture;
        return n;
    };
    for (const bool banner : {true, false}) {
        print::RecordingTarget t(15000, 11900);
        int pages = 0;
        ASSERT_EQ(printTableBands(t, table(8), {QStringLiteral("1111 2222"), banner}, {}, &pages),
                  TablePrintOutcome::Printed);
        ASSERT_EQ(pages, 2);
        for (int page = 1; page <= pages; ++page) {
            EXPECT_TRUE(t.texts(page).join(QLatin1Char('|')).contains("1111 2222:")) << page;
            EXPECT_FALSE(t.texts(page).join('|').contains("9999 0000")) << page;
        }
        EXPECT_EQ(pictures(t), banner ? 2 : 0);
    }
}

TEST_F(TablePrint, AColumnWiderThanThePageGetsABandOfItsOwn) {
    const Grid g = table(3, 20000);
    EXPECT_EQ(bandCount(g, 11900), 0);
    EXPECT_EQ(tableBands(g.columnCount(), 0), (QList<QPair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    print::RecordingTarget t(15000, 11900);
    int pages = 0;
    EXPECT_EQ(printTableBands(t, g, {}, {}, &pages), TablePrintOutcome::Printed);
    EXPECT_EQ(pages, 3);
}

TEST_F(TablePrint, NothingIsPrintedWithoutAProbeColumn) {
    print::RecordingTarget t;
    EXPECT_EQ(printTableBands(t, table(0), {}), TablePrintOutcome::Nothing);
    EXPECT_TRUE(t.ops().isEmpty());
    EXPECT_FALSE(t.ended());
}

TEST_F(TablePrint, CancelAbortsTheJobAndPrintsNoFurtherBand) {
    print::RecordingTarget t(15000, 11900);
    int asked = 0;
    // The cancel click arrives while the first band prints.
    const auto cancelled = [&] { return ++asked > 1; };
    EXPECT_EQ(printTableBands(t, table(8), {}, cancelled), TablePrintOutcome::Cancelled);
    EXPECT_TRUE(t.aborted());
    EXPECT_FALSE(t.texts().contains("P7"));
    // Drawing after the abort goes nowhere.
    const int ops = int(t.ops().size());
    t.print(QStringLiteral("late"), true);
    EXPECT_EQ(int(t.ops().size()), ops);
}

// A cancel acts at the next page, also inside a band: a one-band table of
// many pages stops where the click came, not at the end of the band.
TEST_F(TablePrint, CancelStopsAtTheNextPageInsideABand) {
    const Grid g = table(3, 1400, 3000);
    print::RecordingTarget whole(15000, 11900);
    int pages = 0;
    ASSERT_EQ(printTableBands(whole, g, {}, {}, &pages), TablePrintOutcome::Printed);
    ASSERT_GT(pages, 20);

    print::RecordingTarget t(15000, 11900);
    // The click arrives while the second page prints.
    const auto cancelled = [&] { return t.pageCount() >= 2; };
    EXPECT_EQ(printTableBands(t, g, {}, cancelled), TablePrintOutcome::Cancelled);
    EXPECT_TRUE(t.aborted());
    EXPECT_EQ(t.pageCount(), 2);
}

}  // namespace
}  // namespace tarsel::tables
