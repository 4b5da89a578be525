/*
 * Queues a one-shot callback that runs once the event loop turns. It finds the visible
 * printer-selection window and either cancels it or picks the PDF entry and presses Print.
 */
#include "support/printeranswer.h"

#include "shell/print/printerchoice.h"
#include "shell/print/ui/printerselectwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace tarsel::test {

void answerPrinterChoiceSoon(bool print, std::shared_ptr<bool> shown) {
    QTimer::singleShot(0, [print, shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<print::PrinterSelectWindow*>(w);
            if (!dlg || !dlg->isVisible()) continue;
            if (shown) *shown = true;
            if (!print) {
                dlg->btnCancelConfigPrint->click();
                return;
            }
            dlg->PrinterList->setCurrentText(print::pdfEntryText());
            // Setting the current text emits no textActivated, so the signal is emitted here to
            // make the window react as it would to a user's choice.
            emit dlg->PrinterList->textActivated(print::pdfEntryText());
            dlg->btnPrint->click();
        }
    });
}

}  // namespace tarsel::test
