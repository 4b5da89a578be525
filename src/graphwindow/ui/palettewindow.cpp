/*
 * Builds the palette's swatch labels once inside the given frame. Each swatch is placed by
 * `chart::paletteSwatchBox` and coloured from `chart::kPalette`. `setLaboratory` sizes the frame
 * and hides the swatches past the variant's count. `open` records the probe row and places the
 * frame. A left press on a swatch closes the palette and emits `picked` with the recorded row.
 * `row_` is -1 whenever the palette is closed.
 */
#include "graphwindow/ui/palettewindow.h"

#include "chart/palettelayout.h"
#include "chart/selection.h"
#include "graphwindow/ui/controlarrays.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace tarsel::viewer::ui {

PaletteWindow::PaletteWindow(QFrame* frame, QObject* parent) : QObject(parent), frame_(frame) {
    // `swatches_` holds 84 entries, so index i runs over every palette colour.
    for (int i = 0; i < int(swatches_.size()); ++i) {
        auto* l = new QLabel(frame_);
        l->setObjectName(QStringLiteral("paleta(%1)").arg(i));
        const chart::SwatchBox b = chart::paletteSwatchBox(i);
        l->setGeometry(pxOfTwips(b.left), pxOfTwips(b.top), pxOfTwips(b.width), pxOfTwips(b.height));
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        setBackground(l, chart::kPalette[i]);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        swatches_[i] = l;
    }
    // Starts in the non-laboratory variant and hidden until `open`.
    setLaboratory(false);
    frame_->hide();
}

void PaletteWindow::setLaboratory(bool laboratory) {
    frame_->resize(pxOfTwips(chart::kPaletteWidth), pxOfTwips(chart::paletteHeight(laboratory)));
    const int shown = chart::paletteSwatchesShown(laboratory);
    for (int i = 0; i < int(swatches_.size()); ++i) swatches_[i]->setVisible(i < shown);
}

void PaletteWindow::open(int row, double leftTwips, double topTwips) {
    row_ = row;
    // The row is also kept on the frame as its "tag" property.
    frame_->setProperty("tag", QString::number(row));
    QWidget* window = frame_->parentWidget();
    int top = pxOfTwips(topTwips);
    // Worked example: window 500 px, frame 200 px, requested top 350: the top becomes 300, so the
    // frame's bottom meets the window's. Only the bottom edge is adjusted, not the left.
    if (window && top + frame_->height() > window->height()) top = window->height() - frame_->height();
    frame_->move(pxOfTwips(leftTwips), top);
    frame_->show();
    frame_->raise();
}

void PaletteWindow::close() {
    frame_->hide();
    row_ = -1;
}

bool PaletteWindow::isOpen() const { return !frame_->isHidden(); }

bool PaletteWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < int(swatches_.size()); ++i)
            if (swatches_[i] == watched) {
                // The row is copied before `close()` resets `row_` to -1, so `picked` carries the
                // row the palette was opened for.
                const int row = row_;
                close();
                emit picked(row, i);
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarsel::viewer::ui
