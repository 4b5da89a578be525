#pragma once
// Print target that remembers every drawing instead of printing it. Its
// metrics are fixed and simple by default (a character is half the font
// size wide, a line 1.2 times the font size high) or taken over from
// another target, so it predicts that target's page layout exactly.
#include "platform/print/printtarget.h"

#include <QList>
#include <QString>
#include <functional>

namespace tarsel::print {

struct PrintOp {
    enum Kind { Text, Line, Box, Picture };
    Kind kind = Text;
    int page = 0;
    // Text: the top-left corner; Line and Box: the two ends; Picture: the
    // box the picture fills.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;  // the text, or the picture's file
    PrintFont font;
};

class RecordingTarget : public PrintTarget {
public:
    // Default metrics; page of `pageWidth` x `pageHeight` twips.
    explicit RecordingTarget(double pageHeight = 15000, double pageWidth = 11000);
    // Page size and metrics of `other` (which must outlive this target).
    static RecordingTarget mirroring(const PrintTarget& other);

    double pageHeight() const override { return pageHeight_; }
    double pageWidth() const override { return pageWidth_; }
    double measureText(const PrintFont& f, const QString& text) const override;
    double measureLine(const PrintFont& f) const override;

    // Overrides the line height (twips) of every font.
    void setLineHeight(double twips) { fixedLine_ = twips; }

    const QList<PrintOp>& ops() const { return ops_; }
    // Texts of one page (or of all pages for 0), in drawing order.
    QStringList texts(int page = 0) const;
    bool ended() const { return ended_; }

protected:
    void startPage(int) override {}
    void drawText(const PrintFont& f, double x, double y, const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x1, double y1, double x2, double y2) override;
    bool canDrawImage(const QString& file) const override;
    void drawImage(const QString& file, double x, double y, double w, double h) override;
    bool finish(int) override {
        ended_ = true;
        return true;
    }

private:
    void add(PrintOp op);

    double pageHeight_, pageWidth_;
    double fixedLine_ = 0;
    std::function<double(const PrintFont&, const QString&)> width_;
    std::function<double(const PrintFont&)> line_;
    QList<PrintOp> ops_;
    bool ended_ = false;
};

}  // namespace tarsel::print
