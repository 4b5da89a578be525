#pragma once
// picPrinting: the small panel that covers the middle of the table grid
// while the table prints, with "Printing..." and a "Cancel" button that
// stops the print (the job is aborted, no further band is printed).
#include "tables/printcommand.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace tarsel::tables::ui {

class PrintingPanel : public QFrame {
public:
    explicit PrintingPanel(QWidget* parent);

    QLabel* lblPrinting;
    QPushButton* btnCancelPrint;

    // btnCancelPrint_Click: the running print stops at its next page.
    void btnCancelPrint_Click() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // Shown centred over `grid` (a new print starts uncancelled) or hidden.
    void showOver(QWidget* grid, bool shown);
    // Puts the panel into `hooks` (printingPanel and cancelled).
    void attach(PrintHooks& hooks, QWidget* grid);

private:
    bool cancelled_ = false;
};

}  // namespace tarsel::tables::ui
