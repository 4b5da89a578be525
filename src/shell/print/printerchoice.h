#pragma once
// The program's current printer and the choice of it before a print.
//
// The current printer is an installed printer or a PDF file; the printer
// choice window (frmPrinterSelect) changes it, nothing else does. Its
// outcome reaches the caller through the current printer and the context
// flag gPrintCancelled.
#include "platform/print/printtarget.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarsel::print {

struct CurrentPrinter {
    QString name;     // installed printer; "" = a PDF file
    QString pdfFile;  // the file when name is ""
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool initialised = false;
};

// The process-wide current printer; the first use takes the platform's
// default printer (the PDF file when there is no printer).
CurrentPrinter& currentPrinter();
// Installed printers in the platform's order, and the default one.
QStringList installedPrinters();
QString defaultPrinter();

// The list entry that prints to a PDF file (PRINTER/7).
QString pdfEntryText();

// The logic of the printer choice window.
class PrinterChoice {
public:
    // `installed` in the platform's order; the PDF entry is added last.
    explicit PrinterChoice(const QStringList& installed);

    QStringList entries() const { return entries_; }
    // Form_Load: the entry of the current printer becomes the list's text.
    QString listText() const { return text_; }
    bool isPdfEntry(const QString& entry) const { return entry == pdfEntryText(); }

    // PrinterList_Click: the chosen entry becomes the current printer at
    // once (also when the window is cancelled afterwards).
    void choose(const QString& entry);
    // btnPrint_Click: sets the orientation (portrait when hidden or not
    // chosen). `pdfFile` is the file chosen for the PDF entry.
    void print(bool landscape, bool hideOrientation, const QString& pdfFile = QString());
    // btnCancelConfigPrint_Click: gPrintCancelled on.
    void cancel();

private:
    QStringList entries_;
    QString text_;
};

// A target on the current printer; nullptr (and `error`) when it can't be
// opened.
std::unique_ptr<PrintTarget> openCurrentPrinter(QString* error = nullptr);

}  // namespace tarsel::print
