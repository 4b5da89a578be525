/*
 * Shows one stored picture at the widget's top left on an auto-filled white background, then every
 * keyed overlay in ascending key order; setting either schedules a repaint, and each resize is
 * passed on as a signal.
 */
#include "graphwindow/ui/graphsurface.h"

#include <QPainter>
#include <QResizeEvent>

namespace tarsel::viewer::ui {

Surface::Surface(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void Surface::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void Surface::setOverlay(int key, Overlay draw) {
    if (draw) overlays_[key] = std::move(draw);
    else overlays_.erase(key);
    update();
}

void Surface::paintEvent(QPaintEvent*) {
    if (picture_.isNull() && overlays_.empty()) return;  // the white background
    QPainter p(this);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
    for (auto& [key, draw] : overlays_) {
        // Each overlay gets a fresh painter state, so its pen, brush or transform cannot leak into
        // the next.
        p.save();
        draw(p);
        p.restore();
    }
}

void Surface::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    emit resized(e->size());
}

}  // namespace tarsel::viewer::ui
