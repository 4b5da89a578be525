#pragma once
// Drawing surface on a QPrinter: a printer or a PDF file. Twips count from
// the top-left corner of the printable area; the printer's resolution maps
// them to device pixels, and line widths are device pixels of the printer.
#include "chart/surface_painter.h"
#include "platform/userfile.h"

#include <QPageLayout>
#include <memory>

class QPrinter;

namespace tarsel::chart {

class PrinterSurface : public PainterSurface {
public:
    // Draws on `printer` (kept by the caller, alive until end()).
    explicit PrinterSurface(QPrinter* printer);
    ~PrinterSurface() override;

    // A surface writing the PDF file `file` (A4) in `orientation`.
    static std::unique_ptr<PrinterSurface> pdf(const QString& file,
                                               QPageLayout::Orientation orientation = QPageLayout::Landscape);

    // A surface that owns `printer`.
    static std::unique_ptr<PrinterSurface> owning(std::unique_ptr<QPrinter> printer);

    double scaleWidth() const override;
    double scaleHeight() const override;
    // False when the printer can't be painted on (drawing is then ignored).
    bool ok() const { return !failed_; }
    // Finishes the job; true when the printer reported no error.
    bool end();
    // Abandons the job: a printer drops it, a PDF file begun is removed.
    void abort();

    QPrinter* printer() const { return printer_; }
    // Why the surface can't be used or its file wasn't written, else "".
    QString error() const { return error_; }

protected:
    QPainter* painter() override;
    QPaintDevice* metricsDevice() const override;
    void paintClear(quint32) override {}
    void paintNewPage() override;

private:
    std::unique_ptr<QPrinter> owned_;
    std::unique_ptr<userfile::UserFile> pdfFile_;
    QString error_;
    QPrinter* printer_;
    std::unique_ptr<QPainter> painter_;
    bool failed_ = false;
    bool ended_ = false;
};

}  // namespace tarsel::chart
