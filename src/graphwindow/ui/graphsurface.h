#pragma once
// A drawing surface of the graph window (Area, Area2): shows the picture
// the chart side last painted for it, white until then, and above it the
// overlays other parts draw on the fly (the measuring line, the rubber
// band), so those never touch the painted picture.
#include <QImage>
#include <QWidget>
#include <functional>
#include <map>

class QPainter;

namespace tarsel::viewer::ui {

class Surface : public QWidget {
    Q_OBJECT
public:
    Surface(const QString& name, QWidget* parent);

    // The picture shown (drawn at the widget's top left, 1:1); a null
    // image shows white.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // An overlay drawn over the picture in widget pixels, after every
    // overlay of a smaller key. An empty function removes it. The caller
    // calls update() when what its overlay shows changes.
    using Overlay = std::function<void(QPainter&)>;
    void setOverlay(int key, Overlay draw);

signals:
    // The widget's size changed (the window's layout).
    void resized(const QSize& size);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage picture_;
    std::map<int, Overlay> overlays_;
};

}  // namespace tarsel::viewer::ui
