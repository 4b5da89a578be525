/*
 * Tests two print targets. RecordingTarget keeps each drawing operation with its page number and
 * uses fixed default metrics; QPrinterTarget writes a PDF. The tests check how printing moves the
 * current position, that a page starts only once something is drawn, and that a recording mirror
 * takes over the printer's metrics.
 */
#include "platform/print/qprintertarget.h"
#include "platform/print/recordingtarget.h"
#include "support/guiapp.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel::print;

namespace {

TEST(PrintTarget, PrintedTextsMoveTheCurrentPosition) {
    RecordingTarget t;
    t.setFontSize(10);  // default metrics: 100 twips a character, 240 a line
    t.setCurrentX(500);
    t.setCurrentY(1000);
    t.print("abc", false);
    // 500 plus three characters at 100 twips each gives 800; Y stays put when no line end is asked
    // for.
    EXPECT_DOUBLE_EQ(t.currentX(), 800);
    EXPECT_DOUBLE_EQ(t.currentY(), 1000);
    t.print("de", true);
    EXPECT_DOUBLE_EQ(t.currentX(), 0);
    // With the line end, X returns to 0 and Y grows by one 240-twip line, from 1000 to 1240;
    // lineFeed adds another 240.
    EXPECT_DOUBLE_EQ(t.currentY(), 1240);
    t.lineFeed();
    EXPECT_DOUBLE_EQ(t.currentY(), 1480);
    ASSERT_EQ(t.ops().size(), 2);
    EXPECT_EQ(t.ops()[0].text, "abc");
    EXPECT_DOUBLE_EQ(t.ops()[0].x1, 500);
    EXPECT_DOUBLE_EQ(t.ops()[1].x1, 800);
}

// Two newPage calls in a row, and a newPage just before endDoc, add no page; after endDoc, drawing
// is ignored.
TEST(PrintTarget, PagesStartOnlyWhenSomethingIsDrawn) {
    RecordingTarget t;
    t.print(" ", true);  // a blank moves but draws nothing
    EXPECT_EQ(t.pageCount(), 0);
    t.line(0, 0, 100, 0);
    EXPECT_EQ(t.pageCount(), 1);
    t.newPage();
    t.newPage();  // two breaks in a row still make one new page
    EXPECT_EQ(t.pageCount(), 1);
    EXPECT_DOUBLE_EQ(t.currentY(), 0);
    t.print("x", true);
    EXPECT_EQ(t.pageCount(), 2);
    EXPECT_EQ(t.ops().last().page, 2);
    t.newPage();
    EXPECT_TRUE(t.endDoc());
    EXPECT_EQ(t.pageCount(), 2);  // the trailing break made no page
    t.line(0, 0, 1, 1);           // nothing after the end
    EXPECT_EQ(t.ops().size(), 2);
}

TEST(PrintTarget, MissingPictureIsSkipped) {
    RecordingTarget t;
    EXPECT_FALSE(t.drawPicture("/no/such/header.jpg", 0, 0));
    EXPECT_EQ(t.pageCount(), 0);
    EXPECT_TRUE(t.ops().isEmpty());
}

TEST(QPrinterTarget, PdfHasOnePagePerDrawnPageAndNoBlankTail) {
    tarsel::test::ensureGuiApp();
    QTemporaryDir d;
    const QString file = d.filePath("out.pdf");
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(d.filePath("h.jpg")));
    }
    auto t = QPrinterTarget::pdf(file);
    ASSERT_TRUE(t->ok());
    // Twips are 1440 to the inch, so these bounds only check that a page of roughly A4 size less
    // margins was set up.
    EXPECT_GT(t->pageHeight(), 14000);  // A4 less margins, in twips
    EXPECT_GT(t->pageWidth(), 9000);
    EXPECT_GT(t->textWidth("WWWW"), t->textWidth("W"));
    EXPECT_GT(t->textHeight(), 100);
    EXPECT_TRUE(t->drawPicture(d.filePath("h.jpg"), 0, 0));
    t->print("first page", true);
    t->newPage();
    t->box(100, 100, 2000, 2000);
    t->newPage();
    EXPECT_TRUE(t->endDoc());
    // The trailing newPage made no page, and the PDF on disk agrees when counted by the test
    // helper.
    EXPECT_EQ(t->pageCount(), 2);
    EXPECT_EQ(tarsel::test::pdfPageCount(file), 2);
}

TEST(QPrinterTarget, RecordingMirrorUsesTheSameMetrics) {
    tarsel::test::ensureGuiApp();
    QTemporaryDir d;
    auto t = QPrinterTarget::pdf(d.filePath("m.pdf"), QPageLayout::Landscape);
    // mirroring builds a recorder whose page size and text measures match the given target's.
    RecordingTarget r = RecordingTarget::mirroring(*t);
    EXPECT_DOUBLE_EQ(r.pageHeight(), t->pageHeight());
    EXPECT_GT(r.pageWidth(), r.pageHeight());  // landscape
    EXPECT_DOUBLE_EQ(r.textWidth("Probe 1"), t->textWidth("Probe 1"));
    EXPECT_DOUBLE_EQ(r.textHeight(), t->textHeight());
}

}  // namespace
