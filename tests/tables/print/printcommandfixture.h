#pragma once
// The print command's fixture: a PDF file as the current printer, a day
// of one axis, a chosen printer (`choose`, the orientation offer kept in
// `hidden`), an extra page and a table grid of nine columns.
#include "shell/context.h"
#include "shell/print/printerchoice.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/testenv.h"
#include "tables/printcommand.h"

#include <gtest/gtest.h>

namespace tarsel::tables {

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
        hooks.choosePrinter = [this](bool hide, const QString&) {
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

}  // namespace tarsel::tables
