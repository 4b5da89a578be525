/*
 * Keeps one process-wide current printer and the logic of the printer choice window.
 * currentPrinter fills itself lazily from the platform's default printer. PrinterChoice reads it
 * to preselect an entry, then writes the chosen name at once and the PDF file and orientation when
 * printing. openCurrentPrinter later turns the stored choice into a print target.
 */
#include "shell/print/printerchoice.h"

#include "platform/filefaults.h"
#include "platform/print/qprintertarget.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QPrinterInfo>

namespace tarsel::print {

CurrentPrinter& currentPrinter() {
    static CurrentPrinter p;
    // The default is taken only once, on first use. An empty name stands for the PDF entry.
    if (!p.initialised) {
        p.initialised = true;
        p.name = defaultPrinter();
    }
    return p;
}

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString defaultPrinter() {
    const QString d = QPrinterInfo::defaultPrinterName();
    if (!d.isEmpty()) return d;
    // Without a platform default, the first installed printer is used; with no printers at all,
    // the result is empty, which selects PDF output.
    const QStringList all = installedPrinters();
    return all.isEmpty() ? QString() : all.first();
}

QString pdfEntryText() { return Translate("PRINTER", "7"); }

PrinterChoice::PrinterChoice(const QStringList& installed) : entries_(installed) {
    entries_ << pdfEntryText();
    const CurrentPrinter& cur = currentPrinter();
    // If the current printer is no longer installed, the text stays empty, and print then changes
    // nothing.
    if (cur.name.isEmpty())
        text_ = pdfEntryText();
    else if (entries_.contains(cur.name))
        text_ = cur.name;
}

void PrinterChoice::choose(const QString& entry) {
    if (!entries_.contains(entry)) return;
    text_ = entry;
    CurrentPrinter& cur = currentPrinter();
    cur.name = isPdfEntry(entry) ? QString() : entry;
}

void PrinterChoice::print(bool landscape, bool hideOrientation, const QString& pdfFile) {
    if (text_.isEmpty()) return;
    CurrentPrinter& cur = currentPrinter();
    if (isPdfEntry(text_)) cur.pdfFile = pdfFile;
    cur.orientation = landscape && !hideOrientation ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PrinterChoice::cancel() { ctx().gPrintCancelled = true; }

std::unique_ptr<PrintTarget> openCurrentPrinter(QString* error) {
    const CurrentPrinter& cur = currentPrinter();
    std::unique_ptr<QPrinterTarget> t;
    if (cur.name.isEmpty()) {
        if (cur.pdfFile.isEmpty()) {
            if (error) *error = filefault::text(filefault::Reason::NoPrinter);
            return nullptr;
        }
        t = QPrinterTarget::pdf(cur.pdfFile, cur.orientation);
    } else {
        t = QPrinterTarget::printer(cur.name, cur.orientation);
    }
    if (!t->ok()) {
        if (error) *error = t->error().isEmpty() ? filefault::text(filefault::Reason::PrinterNotOpened) : t->error();
        return nullptr;
    }
    return t;
}

}  // namespace tarsel::print
