// The graph window's print command to a PDF file: the graph page, the
// extra page after it, the table with its bands, and the cancel paths.
#include "chart/surface_printer.h"
#include "tables/print/printcommandfixture.h"

#include <QFile>

namespace tarsel::tables {
namespace {

TEST_F(PrintCommand, GraphPageAndTheExtraPageInOneFile) {
    EXPECT_EQ(Imprimir(st, PrintView{false, false}, hooks), PrintOutcome::Printed);
    EXPECT_TRUE(hidden);  // no orientation offered
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    EXPECT_EQ(Imprimir(st, PrintView{false, true}, hooks), PrintOutcome::Printed);
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
}

TEST_F(PrintCommand, TableInTwoBandsAndTheExtraPageBesideIt) {
    EXPECT_EQ(Imprimir(st, PrintView{true, true}, hooks), PrintOutcome::Printed);
    EXPECT_FALSE(hidden);  // the orientation is offered
    EXPECT_GE(test::pdfPageCount(pdf), 2);
    EXPECT_EQ(test::pdfPageCount(app.path() + "/out-extra.pdf"), 1);
    EXPECT_EQ(print::currentPrinter().pdfFile, pdf);
}

TEST_F(PrintCommand, ACancelledChoiceWritesNoFileAtAll) {
    choose = false;
    for (const PrintView v : {PrintView{false, true}, PrintView{true, true}, PrintView{false, false}}) {
        EXPECT_EQ(Imprimir(st, v, hooks), PrintOutcome::Cancelled);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(app.path() + "/out-extra.pdf"));
    }
}

TEST_F(PrintCommand, CancellingTheTablePrintLeavesNoFile) {
    hooks.cancelled = [] { return true; };
    EXPECT_EQ(Imprimir(st, PrintView{true, true}, hooks), PrintOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(app.path() + "/out-extra.pdf"));
}

TEST_F(PrintCommand, AFailedGraphPrintAbortsTheJob) {
    print::currentPrinter().pdfFile = app.path() + "/no/such/folder/out.pdf";
    QStringList told;
    hooks.tell = [&](const QString& t) { told << t; };
    EXPECT_EQ(Imprimir(st, PrintView{false, true}, hooks), PrintOutcome::Failed);
    // The reason follows the heading.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Printing Error: out.pdf: ")) << told[0].toStdString();
}

}  // namespace
}  // namespace tarsel::tables
