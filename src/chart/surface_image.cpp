/*
 * Renders a Surface onto a QImage with a QPainter that is created at the first paint. The painter
 * is ended before the image is handed out, a pixel is read, the file is saved or the picture is
 * cleared, so each of these sees finished drawing. The next paint opens a fresh painter.
 * PainterSurface is given a scale of one pixel per 15 twips and aliasing on.
 */
#include "chart/surface_image.h"

#include "platform/userfile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tarsel::chart {
namespace {
// 96 dots per inch, so fonts keep their point size at 15 twips a pixel.
constexpr int kDotsPerMeter96 = 3780;
}  // namespace

ImageSurface::ImageSurface(int width, int height, quint32 background)
    : PainterSurface(1.0 / kTwipsPerPixel, true),
      img_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    img_.setDotsPerMeterX(kDotsPerMeter96);
    img_.setDotsPerMeterY(kDotsPerMeter96);
    img_.fill(toQColor(background));
}

std::unique_ptr<ImageSurface> ImageSurface::fromTwips(double widthTwips, double heightTwips, quint32 background) {
    // Rounded to the nearest pixel: 9600 twips gives 640 pixels. Anything under 7.5 twips rounds
    // to 0, and the constructor raises that to 1.
    return std::make_unique<ImageSurface>(int(std::lround(widthTwips / kTwipsPerPixel)),
                                          int(std::lround(heightTwips / kTwipsPerPixel)), background);
}

ImageSurface::~ImageSurface() { endPainting(); }

QPainter* ImageSurface::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&img_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    return painter_.get();
}

void ImageSurface::endPainting() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

const QImage& ImageSurface::image() {
    endPainting();
    return img_;
}

quint32 ImageSurface::pixel(int x, int y) {
    endPainting();
    if (!img_.valid(x, y)) return kWhite;
    const QRgb c = img_.pixel(x, y);
    // Packs the QRgb back as 0xBBGGRR, with red in the low byte, the inverse of toQColor.
    return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16);
}

bool ImageSurface::save(const QString& file) {
    endPainting();
    userfile::UserFile f(file);
    const QByteArray format = QFileInfo(file).suffix().toLatin1().toLower();
    // The format is the lowercased extension, or PNG when there is none. Short-circuiting means
    // commit is tried only after begin and the image write both succeeded.
    return f.begin() && img_.save(f.device(), format.isEmpty() ? "PNG" : format.constData()) && f.commit();
}

void ImageSurface::paintClear(quint32 background) {
    // Fills the image directly, so any open painter is ended first.
    endPainting();
    img_.fill(toQColor(background));
}

}  // namespace tarsel::chart
