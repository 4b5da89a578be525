/*
 * Adapts a QPrinter to the painter-based surface. Twips are scaled by the printer's resolution.
 * The QPainter is begun only on the first draw, and end() closes it and, for a PDF job, commits
 * the file. failed_ latches any error from construction, begin, newPage or end, after which
 * painter() returns null and drawing is dropped. ended_ makes end() run once, and the destructor
 * calls it, so a surface that is simply destroyed still finishes its job.
 */
#include "chart/surface_printer.h"

#include "platform/print/qprintertarget.h"

#include <QFile>
#include <QPrinter>

namespace tarsel::chart {
namespace {
// A missing printer, or one reporting no positive resolution, falls back to 1200 dpi, so the
// device-pixels-per-twip scale given to the base class is never zero.
double resolutionOf(const QPrinter* p) { return p && p->resolution() > 0 ? p->resolution() : 1200.0; }
}  // namespace

PrinterSurface::PrinterSurface(QPrinter* printer)
    : PainterSurface(resolutionOf(printer) / kTwipsPerInch, false), printer_(printer) {
    // A null or invalid printer marks the surface failed from the start, so painter() never
    // attempts begin() on it.
    failed_ = printer_ == nullptr || !printer_->isValid();
}

PrinterSurface::~PrinterSurface() { end(); }

std::unique_ptr<PrinterSurface> PrinterSurface::pdf(const QString& file, QPageLayout::Orientation orientation) {
    print::PdfJob job = print::pdfJob(file, orientation);
    // The raw pointer is taken before the unique_ptr is moved into owned_; moving a unique_ptr
    // keeps the object's address, so printer_ stays valid. The job's error text is kept so error()
    // can explain a job that could not be set up.
    auto s = std::make_unique<PrinterSurface>(job.printer.get());
    s->owned_ = std::move(job.printer);
    s->pdfFile_ = std::move(job.file);
    s->error_ = job.error;
    return s;
}

std::unique_ptr<PrinterSurface> PrinterSurface::owning(std::unique_ptr<QPrinter> printer) {
    auto s = std::make_unique<PrinterSurface>(printer.get());
    s->owned_ = std::move(printer);
    return s;
}

double PrinterSurface::scaleWidth() const {
    // Printable width in twips is the paint rect in inches times twips per inch; it is 0 without a
    // printer.
    return printer_ ? printer_->pageLayout().paintRect(QPageLayout::Inch).width() * kTwipsPerInch : 0;
}

double PrinterSurface::scaleHeight() const {
    return printer_ ? printer_->pageLayout().paintRect(QPageLayout::Inch).height() * kTwipsPerInch : 0;
}

QPaintDevice* PrinterSurface::metricsDevice() const { return printer_; }

QPainter* PrinterSurface::painter() {
    // Once the surface has failed or ended, drawing calls get no painter and are ignored.
    if (failed_ || ended_) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        // Beginning is deferred to the first draw, so a surface that draws nothing never opens the
        // printer; a failed begin latches failed_ and drops the painter.
        if (!painter_->begin(printer_)) {
            failed_ = true;
            painter_.reset();
            return nullptr;
        }
    }
    return painter_.get();
}

void PrinterSurface::paintNewPage() {
    // A page break before anything was drawn starts nothing.
    if (painter_ && !failed_ && !printer_->newPage()) failed_ = true;
}

bool PrinterSurface::end() {
    if (!ended_) {
        ended_ = true;
        // drawn records whether a painter was ever begun. A PDF that was never drawn on is neither
        // committed nor given an error text; it is only discarded.
        const bool drawn = painter_ != nullptr;
        if (painter_ && !painter_->end()) failed_ = true;
        painter_.reset();
        if (pdfFile_) {
            if (!failed_ && drawn && !print::commitPdf(*pdfFile_, &error_)) failed_ = true;
            if (failed_ && drawn && error_.isEmpty()) error_ = print::pdfFailure(*pdfFile_);
            // discard() runs on every PDF path, whether or not the commit happened.
            pdfFile_->discard();
        }
    }
    return !failed_;
}

void PrinterSurface::abort() {
    if (ended_) return;
    // A PDF job is not aborted through the printer; failed_ alone makes end() skip the commit.
    const bool pdf = printer_ && printer_->outputFormat() == QPrinter::PdfFormat;
    if (painter_ && printer_ && !pdf) printer_->abort();
    failed_ = true;  // so end() puts no file in place
    end();
}

}  // namespace tarsel::chart
