// The graph window's print command to a PDF file: the graph page, the
// extra page after it, the table with its bands, and the cancel paths.
#include "chart/surface_printer.h"
#include "shell/context.h"
#include "shell/print/printerchoice.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/testenv.h"
#include "tables/printcommand.h"
#include "tables/printingpanel.h"
#include "tables/tableprint.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tarsel::tables {
namespace {

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureGuiApp();
        saved_ = ctx();
        savedPrinter_ = print::currentPrinter();
        ctx().gMode = QStringLiteral("KRVT");
        ctx().gPlantId = QStringLiteral("P1");
        ctx().gDataPath = app.path();
        pdf = app.path() + "/out.pdf";
        print::currentPrinter().name.clear();
        print::currentPrinter().pdfFile = pdf;
        st = test::oneDayOneAxis();
        hooks.choosePrinter = [this](bool hide) {
            hidden = hide;
            return choose;
        };
        hooks.extraInfo = [] {
            chart::ExtraInfo i;
            i.ratio = QStringLiteral("50 %");
            i.rows << chart::ExtraStatsRow{"Air", "1", "0", "0.5"};
            return i;
        };
        Grid g;
        g.addColumn("Date", 2100);
        for (int p = 1; p <= 8; ++p) g.addColumn(QStringLiteral("P%1").arg(p), 1400);
        g.addRow({"2024/03/01 00:00", "1", "2", "3", "4", "5", "6", "7", "8"});
        hooks.tableGrid = [g] { return g; };
    }
    void TearDown() override {
        ctx() = saved_;
        print::currentPrinter() = savedPrinter_;
    }

    test::TempAppDir app;
    AppContext saved_;
    print::CurrentPrinter savedPrinter_;
    viewer::GraphState st;
    PrintHooks hooks;
    QString pdf;
    bool choose = true, hidden = false;
};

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
    EXPECT_EQ(told, QStringList{"Printing Error"});
}

TEST_F(PrintCommand, ThePrintingPanelsCancelButtonStopsTheTable) {
    QWidget window;
    window.resize(800, 600);
    QWidget grid(&window);
    grid.setGeometry(100, 100, 600, 400);
    PrintingPanel panel(&window);
    panel.attach(hooks, &grid);
    bool shownDuringPrint = false;
    const auto show = hooks.printingPanel;
    hooks.printingPanel = [&](bool shown) {
        show(shown);
        if (shown) {
            shownDuringPrint = panel.isVisibleTo(&window);
            EXPECT_EQ(panel.geometry().center(), grid.geometry().center());
            panel.btnCancelPrint->click();
        }
    };
    EXPECT_EQ(Imprimir(st, PrintView{true, false}, hooks), PrintOutcome::Cancelled);
    EXPECT_TRUE(shownDuringPrint);
    EXPECT_FALSE(panel.isVisibleTo(&window));
    EXPECT_FALSE(QFile::exists(pdf));
    // The next print starts uncancelled.
    hooks.printingPanel = show;
    EXPECT_EQ(Imprimir(st, PrintView{true, false}, hooks), PrintOutcome::Printed);
    EXPECT_TRUE(QFile::exists(pdf));
}

}  // namespace
}  // namespace tarsel::tables
