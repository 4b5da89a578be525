#pragma once
// The drawing target that every print goes to, in twips, with the state a
// printed page is built from: a font, a current position that printed texts
// move, lines and boxes, pictures and page breaks.
//
// Printing a text puts its top-left corner at the current position; without
// a line feed the current X moves right by the text's width, with one the
// current X goes back to 0 and the current Y down by one line of the font.
//
// A page is started only when something is drawn on it: newPage() marks a
// break that the next drawing makes real, and endDoc() drops a break that
// nothing followed. So a job never ends on a blank page.
//
// Two targets exist: QPrinterTarget (printers and PDF files) and
// RecordingTarget (remembers every drawing, for tests and page counts).
#include <QSizeF>
#include <QString>

namespace tarsel::print {

// The size of a picture file in twips: its pixels at the resolution it
// carries, or at 96 dpi; empty when the file can't be read.
QSizeF pictureSizeTwips(const QString& file);

struct PrintFont {
    QString name = QStringLiteral("Arial");
    double size = 9.75;  // points
    bool bold = false;
    int charset = 0;     // kept for the callers; Qt fonts need none
};

class PrintTarget {
public:
    virtual ~PrintTarget() = default;

    // ---- font ----------------------------------------------------------
    const PrintFont& font() const { return font_; }
    void setFont(const PrintFont& f) { font_ = f; }
    void setFontName(const QString& name) { font_.name = name; }
    void setFontSize(double points) { font_.size = points; }
    void setFontBold(bool bold) { font_.bold = bold; }
    void setFontCharset(int charset) { font_.charset = charset; }

    // ---- position ------------------------------------------------------
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }

    // ---- drawing ---------------------------------------------------------
    // Prints `text` at the current position (see above). Blank texts move
    // the position but put nothing on the page.
    void print(const QString& text, bool lineFeed);
    void lineFeed() { print(QString(), true); }
    // Width of `text` and height of one line in the current font.
    double textWidth(const QString& text) const { return measureText(font_, text); }
    double textHeight() const { return measureLine(font_); }
    // A black line / an empty black box.
    void line(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2);
    // A picture file with its top-left corner at (x, y) in its own size.
    // False (and nothing drawn) when the file can't be read.
    bool drawPicture(const QString& file, double x, double y);
    // The same, scaled to the largest size that fits a box of maxWidth x
    // maxHeight twips with the picture's proportions kept.
    bool drawPicture(const QString& file, double x, double y, double maxWidth, double maxHeight);

    // ---- pages -----------------------------------------------------------
    virtual double pageHeight() const = 0;
    virtual double pageWidth() const = 0;
    // Ends the current page; the next drawing starts a new one.
    void newPage();
    // Finishes the job. True when the target reports no error.
    bool endDoc();
    // Abandons the job: what was drawn is discarded and every later drawing
    // is ignored; endDoc() afterwards does nothing.
    void abortDoc();
    bool aborted() const { return aborted_; }
    // Pages that received a drawing so far.
    int pageCount() const { return pages_; }
    // Whether the target can print at all (a printer that could not be
    // opened gives false; drawing is then ignored).
    virtual bool ok() const { return true; }
    // Why the job failed or its file wasn't written, when the target knows.
    virtual QString error() const { return {}; }

    // ---- metrics (also used to mirror another target's layout) -----------
    virtual double measureText(const PrintFont& f, const QString& text) const = 0;
    virtual double measureLine(const PrintFont& f) const = 0;

protected:
    // The primitives; `page` counts from 1. startPage(n) comes before the
    // first drawing of page n (n > 1 means: the previous page is done).
    virtual void startPage(int page) = 0;
    virtual void drawText(const PrintFont& f, double x, double y, const QString& text) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void drawBox(double x1, double y1, double x2, double y2) = 0;
    // False when the picture can't be read (nothing drawn, no page started).
    virtual bool canDrawImage(const QString& file) const = 0;
    // The picture stretched over the box (x, y, w, h).
    virtual void drawImage(const QString& file, double x, double y, double w, double h) = 0;
    virtual bool finish(int pages) = 0;
    // Discards the job (abortDoc()).
    virtual void discard() {}

private:
    void touch();

    PrintFont font_;
    double x_ = 0, y_ = 0;
    int pages_ = 0;
    bool breakPending_ = false;
    bool ended_ = false;
    bool aborted_ = false;
};

}  // namespace tarsel::print
