/*
 * Carries the print primitives out with a QPainter on a QPrinter, converting twips to device
 * pixels by the printer's resolution. The painter begins only when page 1 starts, so a job with no
 * drawing opens no page; later pages come from QPrinter::newPage. For PDF jobs the printer writes
 * into a temporary user file, which finish() checks with pdfFault before it is committed in place
 * of the target, and which is discarded otherwise. A failure at any step sets failed_, after which
 * ok() is false and the base class ignores drawing.
 */
#include "platform/print/qprintertarget.h"

#include "platform/filefaults.h"

#include "platform/print/pdfcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPrinter>

namespace tarsel::print {
namespace {
constexpr double kTwipsPerInch = 1440.0;
}

QPrinterTarget::QPrinterTarget(QPrinter* printer) : printer_(printer) {
    // A null or invalid printer marks the target failed from the start.
    failed_ = printer_ == nullptr || !printer_->isValid();
}

QPrinterTarget::~QPrinterTarget() {
    // Ends a painter still active, as when the target is destroyed without endDoc().
    if (painter_.isActive()) painter_.end();
}

PdfJob pdfJob(const QString& file, QPageLayout::Orientation orientation) {
    PdfJob job;
    job.file = std::make_unique<userfile::UserFile>(file);
    // When begin() fails, the job has no printer, so pdf() builds a target on a null printer,
    // which is failed and carries this error.
    if (!job.file->begin()) {
        job.error = job.file->error();
        return job;
    }
    // The printer opens the file itself: by the name of the new file's
    // descriptor, so it writes into that file and opens no name of the
    // target's folder.
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(job.file->descriptorPath());
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(orientation);
    job.printer = std::move(p);
    return job;
}

namespace {
// The target's folder, whose disk tells a file cut short by a full disk.
QString folderOf(const userfile::UserFile& file) { return QFileInfo(userfile::finalTarget(file.path())).absolutePath(); }
}  // namespace

QString pdfFailure(const userfile::UserFile& file) {
    const QString written = file.descriptorPath();
    // With no written file there is nothing to check; otherwise pdfFault's reason is used, or the
    // generic not-written text when the file reads whole.
    const QString why = written.isEmpty() ? QString() : pdfFault(written, folderOf(file));
    return filefault::named(file.path(), why.isEmpty() ? filefault::text(filefault::Reason::PdfNotWritten) : why);
}

bool commitPdf(userfile::UserFile& file, QString* error) {
    const QString folder = folderOf(file);
    // commit is given pdfFault as its check of the written file.
    if (file.commit([&](const QString& written) { return pdfFault(written, folder); })) return true;
    if (error) *error = file.error();
    return false;
}

std::unique_ptr<QPrinterTarget> QPrinterTarget::pdf(const QString& file, QPageLayout::Orientation orientation) {
    PdfJob job = pdfJob(file, orientation);
    auto t = std::make_unique<QPrinterTarget>(job.printer.get());
    // The target takes ownership; printer_ keeps the raw pointer, which stays valid because moving
    // the unique_ptr does not move the printer.
    t->owned_ = std::move(job.printer);
    t->pdfFile_ = std::move(job.file);
    t->error_ = job.error;
    return t;
}

std::unique_ptr<QPrinterTarget> QPrinterTarget::printer(const QString& name, QPageLayout::Orientation orientation) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPrinterName(name);
    p->setPageOrientation(orientation);
    auto t = std::make_unique<QPrinterTarget>(p.get());
    t->owned_ = std::move(p);
    return t;
}

double QPrinterTarget::dev(double t) const {
    // At 1200 dpi, 1440 twips (one inch) become 1200 pixels; with no printer the result is 0.
    return printer_ ? t * printer_->resolution() / kTwipsPerInch : 0;
}

double QPrinterTarget::twips(double d) const {
    // A resolution of 0 gives 0 instead of dividing by it.
    return printer_ && printer_->resolution() > 0 ? d * kTwipsPerInch / printer_->resolution() : 0;
}

QFont QPrinterTarget::qfont(const PrintFont& f) const {
    QFont font(f.name);
    // A size of 0 or less becomes 1 point, keeping the point size positive.
    font.setPointSizeF(f.size > 0 ? f.size : 1);
    font.setBold(f.bold);
    return font;
}

double QPrinterTarget::pageHeight() const {
    // The paint rect leaves out the margins, so twips count from the top-left corner of the
    // printable area.
    return printer_ ? printer_->pageLayout().paintRect(QPageLayout::Inch).height() * kTwipsPerInch : 0;
}

double QPrinterTarget::pageWidth() const {
    return printer_ ? printer_->pageLayout().paintRect(QPageLayout::Inch).width() * kTwipsPerInch : 0;
}

double QPrinterTarget::measureText(const PrintFont& f, const QString& text) const {
    if (!printer_) return 0;
    return twips(QFontMetricsF(qfont(f), printer_).horizontalAdvance(text));
}

double QPrinterTarget::measureLine(const PrintFont& f) const {
    if (!printer_) return 0;
    return twips(QFontMetricsF(qfont(f), printer_).lineSpacing());
}

void QPrinterTarget::startPage(int page) {
    if (failed_) return;
    if (page == 1) {
        // Beginning the painter opens the first page; a failed begin marks the job failed.
        if (!painter_.begin(printer_)) failed_ = true;
        return;
    }
    if (!printer_->newPage()) failed_ = true;
}

void QPrinterTarget::drawText(const PrintFont& f, double x, double y, const QString& text) {
    if (!painter_.isActive()) return;
    const QFont font = qfont(f);
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    const QFontMetricsF fm(font, printer_);
    // The text's y is its top while QPainter draws at the baseline, so the font's ascent in device
    // pixels is added.
    painter_.drawText(QPointF(dev(x), dev(y) + fm.ascent()), text);
}

void QPrinterTarget::drawLine(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    // Pen width 0 draws a cosmetic line one device pixel wide at any resolution.
    painter_.setPen(QPen(Qt::black, 0));
    painter_.drawLine(QPointF(dev(x1), dev(y1)), QPointF(dev(x2), dev(y2)));
}

void QPrinterTarget::drawBox(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    painter_.setPen(QPen(Qt::black, 0));
    painter_.setBrush(Qt::NoBrush);
    // normalized() lets the box be given by its corners in any order.
    painter_.drawRect(QRectF(QPointF(dev(x1), dev(y1)), QPointF(dev(x2), dev(y2))).normalized());
}

bool QPrinterTarget::canDrawImage(const QString& file) const {
    return QImageReader(file).canRead();
}

void QPrinterTarget::drawImage(const QString& file, double x, double y, double w, double h) {
    if (!painter_.isActive()) return;
    QImage img(file);
    if (img.isNull()) return;
    painter_.drawImage(QRectF(dev(x), dev(y), dev(w), dev(h)), img);
}

bool QPrinterTarget::finish(int) {
    // A job on which nothing was drawn prints nothing.
    const bool drawn = painter_.isActive();
    // A job that drew nothing never began the painter and is ok unless it failed; otherwise ending
    // the painter must succeed.
    bool ok = (!drawn || painter_.end()) && !failed_;
    if (pdfFile_) {
        // A PDF that was drawn and ended well is checked and committed, and an error from the
        // commit lands in error_.
        if (ok && drawn && !commitPdf(*pdfFile_, &error_)) ok = false;
        // Any other failure after drawing gets pdfFailure's reason, unless an error is already
        // set.
        if (!ok && drawn && error_.isEmpty()) error_ = pdfFailure(*pdfFile_);
        // The user file is discarded in every case, also after a commit and when nothing was
        // drawn.
        pdfFile_->discard();
    }
    return ok;
}

void QPrinterTarget::discard() {
    // A printer drops the job; a PDF file begun is removed.
    const bool pdf = printer_ && printer_->outputFormat() == QPrinter::PdfFormat;
    // Only a real printer is aborted; a PDF's painter is just ended, and its temporary file is
    // discarded below.
    if (painter_.isActive() && !pdf) printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (pdfFile_) pdfFile_->discard();
}

}  // namespace tarsel::print
