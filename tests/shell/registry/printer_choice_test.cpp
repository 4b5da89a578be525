// The printer choice: the list, the current printer, orientation and
// cancel, and printing to a PDF file where there is no printer.
#include "registry_fixture.h"

#include "platform/filedialog.h"
#include "shell/print/printerchoice.h"
#include "shell/print/ui/printerselectwindow.h"
#include "shell/print/programtitle.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace tarsel;
using namespace tarsel::print;

namespace {

// Each test starts with Office as the current printer in landscape and no cancel recorded;
// TearDown drops any save-file hook so it cannot answer a dialog in a later test.
class PrinterChoiceTest : public regtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        currentPrinter() = CurrentPrinter{"Office", QString(), QPageLayout::Landscape, true};
        ctx().gPrintCancelled = false;
    }
    void TearDown() override {
        setSaveFileHook(nullptr);
        RegistryTest::TearDown();
    }
};

TEST_F(PrinterChoiceTest, ListsPrintersAndThePdfFileWithTheCurrentOneChosen) {
    PrinterChoice c({"Office", "Lab"});
    // The PDF file entry comes after the printers passed in, and the current printer is the
    // preselected text; with no current name and no printers the PDF entry is preselected.
    EXPECT_EQ(c.entries(), (QStringList{"Office", "Lab", translate("PRINTER", "7")}));
    EXPECT_EQ(c.listText(), "Office");
    currentPrinter().name.clear();
    EXPECT_EQ(PrinterChoice({}).entries(), QStringList{translate("PRINTER", "7")});
    EXPECT_EQ(PrinterChoice({}).listText(), translate("PRINTER", "7"));
}

TEST_F(PrinterChoiceTest, ChoosingThenCancellingKeepsThePrinterAndPrintsNothing) {
    PrinterChoice c({"Office", "Lab"});
    // Choosing sets the current printer at once and cancelling does not undo it; cancelling only
    // records the cancel in the context.
    c.choose("Lab");
    c.cancel();
    EXPECT_EQ(currentPrinter().name, "Lab");
    EXPECT_TRUE(ctx().gPrintCancelled);
    c.choose("Nowhere");  // not in the list: ignored
    EXPECT_EQ(currentPrinter().name, "Lab");
}

TEST_F(PrinterChoiceTest, OrientationFollowsTheOptionUnlessHidden) {
    PrinterChoice c({"Office"});
    c.print(true, true);  // hidden: portrait even after a landscape print
    EXPECT_EQ(currentPrinter().orientation, QPageLayout::Portrait);
    c.print(true, false);
    EXPECT_EQ(currentPrinter().orientation, QPageLayout::Landscape);
    // The first flag asks for landscape: with it cleared, the print goes back to portrait.
    c.print(false, false);
    EXPECT_EQ(currentPrinter().orientation, QPageLayout::Portrait);
}

TEST_F(PrinterChoiceTest, PdfEntryPrintsToTheChosenFile) {
    regtest::ensureApp();
    PrinterChoice c({});
    c.choose(translate("PRINTER", "7"));
    // Choosing the PDF entry clears the printer name; the file given to print is what
    // openCurrentPrinter then writes to, in the landscape asked for.
    c.print(true, false, path("table.pdf"));
    EXPECT_TRUE(currentPrinter().name.isEmpty());
    QString error;
    auto target = openCurrentPrinter(&error);
    ASSERT_NE(target, nullptr) << error.toStdString();
    EXPECT_GT(target->pageWidth(), target->pageHeight());  // landscape
    Grid g;
    g.addColumn("Date", 2000);
    g.addRow({"2024-01-01"});
    EXPECT_EQ(printWholeGrid(*target, g), 1);
    EXPECT_TRUE(QFile::exists(path("table.pdf")));
}

TEST_F(PrinterChoiceTest, WindowHidesOrientationAndCancelsOnClose) {
    regtest::ensureApp();
    {
        PrinterSelectWindow w(nullptr, {"Office", "Lab"});
        w.HideOrientation = true;
        w.show();
        EXPECT_FALSE(w.Frame1->isVisible());
        EXPECT_EQ(w.PrinterList->currentText(), "Office");
        EXPECT_TRUE(w.OptPortrait->isChecked());
        // The window lives in its own block, so it is closed and destroyed before the cancel flag
        // is checked; the portrait option is checked because a hidden orientation means portrait,
        // though the current printer is landscape.
        w.close();
    }
    EXPECT_TRUE(ctx().gPrintCancelled);
}

// The window is titled with its heading (not the program's file name), and
// with the orientation hidden the buttons follow the printer list closely,
// as close as with the orientation shown they follow the orientation frame.
TEST_F(PrinterChoiceTest, WindowIsTitledAndLeavesNoGapForAHiddenOrientation) {
    regtest::ensureApp();
    // Distance from the bottom of the widget above to the top of the print button.
    auto gapBelow = [](PrinterSelectWindow& w, QWidget* above) {
        return w.btnPrint->geometry().top() - above->geometry().bottom();
    };
    int shownGap = 0, shownHeight = 0;
    {
        PrinterSelectWindow w(nullptr, {"Office", "Lab"});
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), translate("PRINTER", "1"));
        ASSERT_TRUE(w.Frame1->isVisible());
        shownGap = gapBelow(w, w.Frame1);
        shownHeight = w.height();
        w.close();
    }
    PrinterSelectWindow w(nullptr, {"Office", "Lab"});
    w.HideOrientation = true;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), translate("PRINTER", "1"));
    ASSERT_FALSE(w.Frame1->isVisible());
    EXPECT_EQ(gapBelow(w, w.PrinterList), shownGap);
    // Hiding the frame must shrink the window by at least the frame's own height.
    EXPECT_LE(w.height(), shownHeight - w.Frame1->sizeHint().height());
    w.close();
}

TEST_F(PrinterChoiceTest, ChoosePrinterRunsTheModalWindow) {
    regtest::ensureApp();
    currentPrinter().name.clear();
    setSaveFileHook([this](const QString&, const QString&, const QString&) { return path("out.pdf"); });
    auto press = [](const char* which) {
        // choosePrinter blocks in the window's modal loop, so the click is queued with a zero
        // timer and runs from inside that loop, on whichever PrinterSelectWindow is visible.
        QTimer::singleShot(0, [which] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dlg = qobject_cast<PrinterSelectWindow*>(w); dlg && dlg->isVisible()) {
                    if (QByteArray(which) == "print") {
                        dlg->OptLandscape->setChecked(true);
                        dlg->btnPrint->click();
                    } else {
                        dlg->btnCancelConfigPrint->click();
                    }
                }
            }
        });
    };
    press("print");
    // The save hook's file becomes the current PDF file, and the landscape option picked before
    // the click is kept.
    EXPECT_TRUE(choosePrinter(nullptr, false, "P9"));
    EXPECT_EQ(currentPrinter().pdfFile, path("out.pdf"));
    EXPECT_EQ(currentPrinter().orientation, QPageLayout::Landscape);
    press("cancel");
    // Cancelling makes choosePrinter return false and records the cancel.
    EXPECT_FALSE(choosePrinter(nullptr, true, "P9"));
    EXPECT_TRUE(ctx().gPrintCancelled);
}

}  // namespace
