// The graph window's print command to a PDF file: the graph page, the
// extra page after it, the table with its bands, and the cancel paths.
#include "chart/surface_printer.h"
#include "support/msgrecorder.h"
#include "support/printcheck.h"
#include "shell/language.h"
#include "tables/print/printcommandfixture.h"
#include "platform/filedialog.h"
#include "shell/print/ui/printerselectwindow.h"
#include "tables/ui/printhooks.h"
#include "support/printeranswer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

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

// The printed table's page header names the plant the window shows, whatever
// plant the application's context names by the time it prints.
TEST_F(PrintCommand, TheTablesPageHeaderNamesTheWindowsPlant) {
    if (!test::hasPoppler()) GTEST_SKIP() << "pdftotext is not installed";
    st.plantData.plantId = QStringLiteral("1111 2222");
    st.plantData.dataSource = viewer::DataSource::Krvt;
    ctx().gPlantId = QStringLiteral("9999 0000");
    ASSERT_EQ(Imprimir(st, PrintView{true, false}, hooks), PrintOutcome::Printed);
    const int pages = test::pdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        const QString text = test::pdfPageText(pdf, page);
        EXPECT_TRUE(text.contains("1111 2222:")) << page << text.toStdString();
        EXPECT_FALSE(text.contains("9999 0000")) << page;
    }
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
    QList<PrintFailure> told;
    hooks.tell = [&](const PrintFailure& f) { told << f; };
    EXPECT_EQ(Imprimir(st, PrintView{false, true}, hooks), PrintOutcome::Failed);
    ASSERT_EQ(told.size(), 1);
    // The error's description in a critical box with OK only, titled
    // "TS1000DM".
    EXPECT_TRUE(told[0].text.startsWith("out.pdf: ")) << told[0].text.toStdString();
    EXPECT_EQ(told[0].style, 17);
    EXPECT_EQ(told[0].title, "TS1000DM");
}

TEST_F(PrintCommand, TheWindowShowsTheGraphPrintFailureInItsBox) {
    auto boxes = std::make_shared<test::LineRecorder>();
    setMessagePresenter(boxes);
    print::currentPrinter().pdfFile = app.path() + "/no/such/folder/out.pdf";
    hooks.tell = ui::windowPrintHooks(nullptr).tell;
    EXPECT_EQ(Imprimir(st, PrintView{false, false}, hooks), PrintOutcome::Failed);
    setMessagePresenter(nullptr);
    ASSERT_EQ(boxes->boxes.size(), 1);
    const QStringList box = boxes->boxes[0].split('|');
    ASSERT_EQ(box.size(), 3);
    EXPECT_EQ(box[0], "17");
    EXPECT_EQ(box[1], "TS1000DM");
    EXPECT_TRUE(box[2].startsWith("out.pdf: ")) << box[2].toStdString();  // the file and why it failed

    // The table's failure box stays as it was.
    EXPECT_EQ(tablePrintFailure(), (PrintFailure{"Printing Error", 16, "Tarsel 1000"}));
    EXPECT_EQ(graphPrintFailure(" "), (PrintFailure{"Printing Error", 17, "TS1000DM"}));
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
            QStringList said;
            QList<PrintFailure> told;
            hooks.choosePrinter = [&](bool, const QString&) {
                ++asked;
                return true;
            };
            hooks.tableGrid = [&c] { return c.grid; };
            hooks.inform = [&](const QString& t) { said << t; };
            hooks.tell = [&](const PrintFailure& f) { told << f; };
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

// The printer choice of the window's print offers a PDF file named after
// the plant the window shows, whatever plant the application's context
// names by the time it prints; the graph page and the table alike.
TEST_F(PrintCommand, TheOfferedPdfFileIsNamedAfterTheWindowsPlant) {
    st.plantData.plantId = QStringLiteral("1111 2222");
    ctx().gPlantId = QStringLiteral("9999 0000");
    hooks.choosePrinter = ui::windowPrintHooks(nullptr).choosePrinter;
    QString offered;
    setSaveFileHook([&](const QString&, const QString& initial, const QString&) {
        offered = initial;
        return pdf;
    });
    for (const PrintView view : {PrintView{false, false}, PrintView{true, false}}) {
        SCOPED_TRACE(view.tableShown ? "table" : "graph");
        offered.clear();
        test::answerPrinterChoiceSoon();
        EXPECT_EQ(Imprimir(st, view, hooks), PrintOutcome::Printed);
        EXPECT_EQ(QFileInfo(offered).fileName().toStdString(), "1111 2222.pdf");
    }
    setSaveFileHook({});
}

}  // namespace
}  // namespace tarsel::tables
