/*
 * Builds the hot areas of a button bar and feeds their mouse events into a ButtonBarState, whose
 * onChange callback paints the frames. Each MiBtn reports hover, leave and click with its own
 * index. ButtonBar turns a hover into state_.hover. A leave of the highlighted element, or any
 * mouse move over a watched widget, becomes state_.clear. Clicks are relayed as ButtonBar's own
 * clicked signal. At rest the hot areas draw nothing, so the picture beneath shows through.
 */
#include "shell/ui/buttonbar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarsel::ui {

MiBtn::MiBtn(int index, QWidget* parent) : QLabel(parent), index_(index) {
    setObjectName(QStringLiteral("MiBtn%1").arg(index));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MiBtn::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    update();
}

void MiBtn::mouseMoveEvent(QMouseEvent* e) {
    emit hovered(index_);
    e->accept();
}

void MiBtn::leaveEvent(QEvent* e) {
    emit left(index_);
    QLabel::leaveEvent(e);
}

void MiBtn::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void MiBtn::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs a left press and a left release, with the release inside the element, so
    // letting go after dragging off it reports nothing.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (click) emit clicked(index_);
}

void MiBtn::paintEvent(QPaintEvent*) {
    if (!highlighted_) return;  // transparent at rest
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill(255, 255, 255, 40);
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 176, 32), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

ButtonBar::ButtonBar(QWidget* window, int count, ButtonBarRules rules)
    : QObject(window), state_(count, rules) {
    for (int i = 0; i < count; ++i) {
        auto* b = new MiBtn(i, window);
        connect(b, &MiBtn::hovered, this, [this](int index) { state_.hover(index); });
        // Only the element that is highlighted clears on its leave; a leave from any other element
        // keeps the current highlight.
        connect(b, &MiBtn::left, this, [this](int index) {
            if (state_.highlighted() == index) state_.clear();
        });
        connect(b, &MiBtn::clicked, this, &ButtonBar::clicked);
        buttons_ << b;
    }
    // Set once buttons_ holds every element, because it indexes buttons_ by the state's index; a
    // value of 1 frames the element and any other value unframes it.
    state_.onChange = [this](int index, int value) { buttons_[index]->setHighlighted(value == 1); };
    clearOnMouseMove(window);
}

void ButtonBar::clearOnMouseMove(QWidget* w) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

bool ButtonBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) state_.clear();
    // Returns the base result, so the watched widget still gets the move.
    return QObject::eventFilter(watched, event);
}

}  // namespace tarsel::ui

