// The graph window's print command to a PDF file: the graph page, the
// extra page after it, the table with its bands, and the cancel paths.
#include "chart/surface_printer.h"
#include "shell/language.h"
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

// The table is made ready before anything is asked: an empty table (no
// probe column, or no row) says the table's own empty text and asks for
// no printer or file; a table whose build failed (and said why) prints
// nothing and says nothing more. Neither writes a file, the extra page
// included.
TEST_F(PrintCommand, AnEmptyOrFailedTableAsksNothingAndWritesNothing) {
    Grid dateOnly;
    dateOnly.addColumn("No data in this period", 2100);
    Grid noRow;
    noRow.addColumn("Date", 2100);
    noRow.addColumn("P1", 1400);
    struct Case {
        const char* what;
        std::optional<Grid> grid;
        QStringList said;
    } cases[] = {
        {"date column only", dateOnly, {Translate("GRAPHIC", "36")}},
        {"no row", noRow, {Translate("GRAPHIC", "36")}},
        {"failed build", std::nullopt, {}},
    };
    EXPECT_EQ(Translate("GRAPHIC", "36"), "No data in this period");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool stats : {false, true}) {
            int asked = 0;
            QStringList said, told;
            hooks.choosePrinter = [&](bool) {
                ++asked;
                return true;
            };
            hooks.tableGrid = [&c] { return c.grid; };
            hooks.inform = [&](const QString& t) { said << t; };
            hooks.tell = [&](const QString& t) { told << t; };
            const PrintOutcome r = Imprimir(st, PrintView{true, stats}, hooks);
            EXPECT_EQ(r, c.grid ? PrintOutcome::Nothing : PrintOutcome::Failed);
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(said, c.said);
            EXPECT_TRUE(told.isEmpty());
            EXPECT_FALSE(QFile::exists(pdf));
            EXPECT_FALSE(QFile::exists(app.path() + "/out-extra.pdf"));
        }
    }
}

}  // namespace
}  // namespace tarsel::tables
