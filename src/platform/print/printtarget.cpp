#include "platform/print/printtarget.h"

namespace tarsel::print {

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
    touch();
    drawImage(file, x, y);
    return true;
}

void PrintTarget::newPage() {
    if (pages_ > 0) breakPending_ = true;
    x_ = 0;
    y_ = 0;
}

bool PrintTarget::endDoc() {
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
