#pragma once
// Print target on a QPrinter: a real printer or a PDF file. Coordinates are
// twips from the top-left corner of the printable area; fonts keep their
// point sizes.
#include "platform/print/printtarget.h"
#include "platform/userfile.h"

#include <QPageLayout>
#include <QPainter>
#include <QString>
#include <memory>

class QPrinter;

namespace tarsel::print {

// A PDF file for a user: a high-resolution A4 QPrinter writing a temporary
// file of the user-file writer, which is put in place of `file` when the job
// ends well. `printer` is null (and `error` says why) when `file` may not be
// written.
struct PdfJob {
    std::unique_ptr<userfile::UserFile> file;
    std::unique_ptr<QPrinter> printer;
    QString error;
};
PdfJob pdfJob(const QString& file, QPageLayout::Orientation orientation);
// Puts a PDF file the printer wrote whole in place of the job's target; a
// file the engine could not write whole (a full disk) is dropped, the old
// file is kept and `error` says why.
bool commitPdf(userfile::UserFile& file, QString* error);
// Why the print engine failed on a PDF job's file ("<name>: ..."), for a
// job the engine itself reported failed.
QString pdfFailure(const userfile::UserFile& file);

class QPrinterTarget : public PrintTarget {
public:
    // Prints on `printer` (kept by the caller, alive until endDoc()).
    explicit QPrinterTarget(QPrinter* printer);
    ~QPrinterTarget() override;

    // A target writing the PDF file `file` (A4) in the given orientation.
    static std::unique_ptr<QPrinterTarget> pdf(const QString& file,
                                               QPageLayout::Orientation orientation = QPageLayout::Portrait);
    // A target on the installed printer `name` in the given orientation.
    static std::unique_ptr<QPrinterTarget> printer(const QString& name,
                                                   QPageLayout::Orientation orientation = QPageLayout::Portrait);

    double pageHeight() const override;
    double pageWidth() const override;
    bool ok() const override { return !failed_; }
    // Why the target can't be used or its file wasn't written, else "".
    QString error() const override { return error_; }
    double measureText(const PrintFont& f, const QString& text) const override;
    double measureLine(const PrintFont& f) const override;

    QPrinter* qprinter() const { return printer_; }

protected:
    void startPage(int page) override;
    void drawText(const PrintFont& f, double x, double y, const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x1, double y1, double x2, double y2) override;
    bool canDrawImage(const QString& file) const override;
    void drawImage(const QString& file, double x, double y, double w, double h) override;
    bool finish(int pages) override;
    void discard() override;

private:
    double dev(double twips) const;   // twips -> device pixels
    double twips(double dev) const;   // device pixels -> twips
    QFont qfont(const PrintFont& f) const;

    std::unique_ptr<QPrinter> owned_;
    std::unique_ptr<userfile::UserFile> pdfFile_;
    QPrinter* printer_;
    QPainter painter_;
    bool failed_ = false;
    QString error_;
};

}  // namespace tarsel::print
