// The printing panel over the table grid while the table prints.
#include "tables/print/printcommandfixture.h"
#include "tables/ui/printingpanel.h"

#include <QFile>
#include <QPushButton>
#include <QWidget>

namespace tarsel::tables::ui {
namespace {

using PrintingPanelTest = PrintCommand;

TEST_F(PrintingPanelTest, ThePrintingPanelsCancelButtonStopsTheTable) {
    QWidget window;
    window.resize(800, 600);
    QWidget grid(&window);
    grid.setGeometry(100, 100, 600, 400);
    PrintingPanel panel(&window);
    panel.attach(hooks, &grid);
    bool shownDuringPrint = false;
    // The fixture's hook is kept so the wrapper can still forward to it, and so it can be put back
    // for the second print.
    const auto show = hooks.printingPanel;
    hooks.printingPanel = [&](bool shown) {
        show(shown);
        if (shown) {
            shownDuringPrint = panel.isVisibleTo(&window);
            EXPECT_EQ(panel.geometry().center(), grid.geometry().center());
            // The click happens inside the hook, while the print is running, so Imprimir sees the
            // cancel before any PDF is written.
            panel.btnCancelPrint->click();
        }
    };
    EXPECT_EQ(Imprimir(st, PrintView{true, false}, hooks), PrintOutcome::Cancelled);
    EXPECT_TRUE(shownDuringPrint);
    EXPECT_FALSE(panel.isVisibleTo(&window));
    EXPECT_FALSE(QFile::exists(pdf));
    // The next print starts uncancelled.
    hooks.printingPanel = show;
    // The restored hook clicks nothing, so this print succeeds only if the earlier cancel was
    // cleared.
    EXPECT_EQ(Imprimir(st, PrintView{true, false}, hooks), PrintOutcome::Printed);
    EXPECT_TRUE(QFile::exists(pdf));
}

}  // namespace
}  // namespace tarsel::tables::ui
