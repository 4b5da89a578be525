#pragma once
// Drawing surface on a QImage: the screen's plot and lane pictures and the
// exported picture. 15 twips make one pixel (96 dots per inch); nothing is
// antialiased, so every pixel of a line or text has exactly its colour.
#include "chart/surface_painter.h"

#include <QImage>
#include <memory>

namespace tarsel::chart {

class ImageSurface : public PainterSurface {
public:
    // A picture of `width` x `height` pixels filled with `background`.
    ImageSurface(int width, int height, quint32 background = kWhite);
    // A picture covering `widthTwips` x `heightTwips` (whole pixels, at
    // least one).
    static std::unique_ptr<ImageSurface> fromTwips(double widthTwips, double heightTwips,
                                                   quint32 background = kWhite);
    ~ImageSurface() override;

    double scaleWidth() const override { return img_.width() * kTwipsPerPixel; }
    double scaleHeight() const override { return img_.height() * kTwipsPerPixel; }

    // The picture as drawn so far (drawing may go on afterwards).
    const QImage& image();
    // The 0xBBGGRR colour of pixel (x, y); kWhite outside the picture.
    quint32 pixel(int x, int y);
    // Writes the picture (format by the file's extension).
    bool save(const QString& file);

protected:
    QPainter* painter() override;
    QPaintDevice* metricsDevice() const override { return const_cast<QImage*>(&img_); }
    void paintClear(quint32 background) override;

private:
    void endPainting();

    QImage img_;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace tarsel::chart
