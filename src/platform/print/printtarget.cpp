/*
 * Keeps the target's own state (current position, page count, a pending break, whether the job
 * ended) and turns the drawing calls into the subclass primitives. Every drawing goes through
 * touch(), which starts page 1, or the page a newPage() left pending, just before the primitive,
 * so startPage always comes before that page's drawings. Once endDoc() or abortDoc() has run, or
 * ok() is false, drawing is ignored.
 */
#include "platform/print/printtarget.h"

#include <QImage>

namespace tarsel::print {

QSizeF pictureSizeTwips(const QString& file) {
    const QImage img(file);
    if (img.isNull()) return {};
    constexpr double kTwipsPerInch = 1440.0, kMetresPerInch = 0.0254;
    // A resolution of 0 or less falls back to 96 dpi; a picture 96 pixels wide at 96 dpi gives 1
    // inch, 1440 twips.
    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / kMetresPerInch;
    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / kMetresPerInch;
    return {img.width() / dpmX / kMetresPerInch * kTwipsPerInch, img.height() / dpmY / kMetresPerInch * kTwipsPerInch};
}

void PrintTarget::touch() {
    if (pages_ == 0 || breakPending_) {
        ++pages_;
        breakPending_ = false;
        startPage(pages_);
    }
}

void PrintTarget::print(const QString& text, bool lineFeed) {
    if (!text.trimmed().isEmpty() && !ended_ && ok()) {
        touch();
        drawText(font_, x_, y_, text);
    }
    // The position moves even for blank texts or an ended job, so the layout advances the same way
    // whether or not anything is drawn.
    if (lineFeed) {
        x_ = 0;
        y_ += measureLine(font_);
    } else {
        x_ += measureText(font_, text);
    }
}

void PrintTarget::line(double x1, double y1, double x2, double y2) {
    if (ended_ || !ok()) return;
    touch();
    drawLine(x1, y1, x2, y2);
}

void PrintTarget::box(double x1, double y1, double x2, double y2) {
    if (ended_ || !ok()) return;
    touch();
    drawBox(x1, y1, x2, y2);
}

bool PrintTarget::drawPicture(const QString& file, double x, double y) {
    if (ended_ || !ok() || !canDrawImage(file)) return false;
    const QSizeF size = pictureSizeTwips(file);
    if (size.isEmpty()) return false;
    touch();
    drawImage(file, x, y, size.width(), size.height());
    return true;
}

bool PrintTarget::drawPicture(const QString& file, double x, double y, double maxWidth, double maxHeight) {
    if (ended_ || !ok() || !canDrawImage(file) || !(maxWidth > 0) || !(maxHeight > 0)) return false;
    const QSizeF size = pictureSizeTwips(file);
    if (size.isEmpty()) return false;
    // The smaller ratio keeps the proportions: 2000 x 1000 twips into a 1000 x 1000 box gives
    // scale 0.5, so 1000 x 500.
    const double scale = qMin(maxWidth / size.width(), maxHeight / size.height());
    touch();
    drawImage(file, x, y, size.width() * scale, size.height() * scale);
    return true;
}

void PrintTarget::newPage() {
    // Before any page there is nothing to end, so only the position resets.
    if (pages_ > 0) breakPending_ = true;
    x_ = 0;
    y_ = 0;
}

bool PrintTarget::endDoc() {
    // A second call only reports the state; finish() runs once.
    if (ended_) return ok();
    ended_ = true;
    breakPending_ = false;
    return finish(pages_) && ok();
}

void PrintTarget::abortDoc() {
    if (ended_) return;
    ended_ = true;
    aborted_ = true;
    breakPending_ = false;
    discard();
}

}  // namespace tarsel::print
