/*
 * Records each primitive as a PrintOp tagged with the page it lands on, so tests and page counts
 * can read back what a job drew. Measurements come from fixed rules, or from another target when
 * the recording is built by mirroring(), so the recorded layout breaks pages at the same points as
 * that target.
 */
#include "platform/print/recordingtarget.h"

#include <QImageReader>

namespace tarsel::print {

RecordingTarget::RecordingTarget(double pageHeight, double pageWidth)
    : pageHeight_(pageHeight), pageWidth_(pageWidth) {}

RecordingTarget RecordingTarget::mirroring(const PrintTarget& other) {
    RecordingTarget t(other.pageHeight(), other.pageWidth());
    // The lambdas keep a reference to other, which must outlive the recording.
    t.width_ = [&other](const PrintFont& f, const QString& s) { return other.measureText(f, s); };
    t.line_ = [&other](const PrintFont& f) { return other.measureLine(f); };
    return t;
}

double RecordingTarget::measureText(const PrintFont& f, const QString& text) const {
    if (width_) return width_(f, text);
    // Ten characters at 9.75 pt measure 10 x 9.75 x 10 = 975 twips.
    return text.size() * f.size * 10.0;  // half an em per character (1 pt = 20 twips)
}

double RecordingTarget::measureLine(const PrintFont& f) const {
    if (fixedLine_ > 0) return fixedLine_;
    if (line_) return line_(f);
    // A line is 1.2 em: at 9.75 pt, 9.75 x 24 = 234 twips.
    return f.size * 24.0;
}

void RecordingTarget::add(PrintOp op) {
    // touch() has already run, so pageCount() is the page this drawing belongs to.
    op.page = pageCount();
    ops_ << op;
}

void RecordingTarget::drawText(const PrintFont& f, double x, double y, const QString& text) {
    PrintOp op;
    op.kind = PrintOp::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.font = f;
    add(op);
}

void RecordingTarget::drawLine(double x1, double y1, double x2, double y2) {
    add(PrintOp{PrintOp::Line, 0, x1, y1, x2, y2, {}, {}});
}

void RecordingTarget::drawBox(double x1, double y1, double x2, double y2) {
    add(PrintOp{PrintOp::Box, 0, x1, y1, x2, y2, {}, {}});
}

bool RecordingTarget::canDrawImage(const QString& file) const { return QImageReader(file).canRead(); }

void RecordingTarget::drawImage(const QString& file, double x, double y, double w, double h) {
    // The picture is stored by its corners: x2 and y2 are x + w and y + h.
    add(PrintOp{PrintOp::Picture, 0, x, y, x + w, y + h, file, {}});
}

QStringList RecordingTarget::texts(int page) const {
    QStringList out;
    for (const PrintOp& op : ops_)
        if (op.kind == PrintOp::Text && (page == 0 || op.page == page)) out << op.text;
    return out;
}

}  // namespace tarsel::print
