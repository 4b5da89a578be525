#pragma once
// frmPrinterSelect: the small modal window in which the user picks the
// printer (or a PDF file) and, unless hidden, the page orientation.
#include "shell/print/printerchoice.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarsel::print {

class PrinterSelectWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrinterSelectWindow(QWidget* parent = nullptr,
                                 const QStringList& installed = installedPrinters());

    // Set before showing: hides the orientation frame (portrait stays).
    bool HideOrientation = false;
    // Set before showing: the plant whose print it is (the caller's window
    // holds it); the PDF file offered is named after it.
    QString PlantId;

    QComboBox* PrinterList = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptLandscape = nullptr;
    QRadioButton* OptPortrait = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnCancelConfigPrint = nullptr;

    void btnPrint_Click();
    void btnCancelConfigPrint_Click();

protected:
    void showEvent(QShowEvent* e) override;
    // Any end but Print (Cancel, Escape, the window manager) cancels.
    void done(int r) override;

private:
    PrinterChoice choice_;
    QLabel* lblHeader = nullptr;
    QLabel* lblPrinterName = nullptr;
};

// The callers' protocol: gPrintCancelled off, the window shown modally with
// `hideOrientation` for a print of plant `plantId`, and true when the user
// chose to print.
bool choosePrinter(QWidget* parent, bool hideOrientation, const QString& plantId);

}  // namespace tarsel::print
