#pragma once
// The button bar of a full-size window: caption-less hot areas `MiBtn(i)`
// lying over the buttons' pictures. Hovering an element highlights it (a
// frame), moving over the window or its top bar clears the highlight, and so
// does the pointer leaving the element (onto a control that takes mouse
// moves itself, or out of the window); a click reports the element's index.
#include "shell/buttonbar.h"

#include <QLabel>
#include <QObject>
#include <QVector>

namespace tarsel::ui {

class MiBtn : public QLabel {
    Q_OBJECT
public:
    MiBtn(int index, QWidget* parent);
    int index() const { return index_; }
    void setHighlighted(bool on);
    bool highlighted() const { return highlighted_; }

signals:
    void hovered(int index);
    void left(int index);
    void clicked(int index);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int index_;
    bool highlighted_ = false;
    bool pressed_ = false;
};

class ButtonBar : public QObject {
    Q_OBJECT
public:
    // `count` elements MiBtn(0) .. MiBtn(count - 1), children of `window`.
    ButtonBar(QWidget* window, int count, ButtonBarRules rules);

    MiBtn* operator[](int index) const { return buttons_.value(index); }
    MiBtn* button(int index) const { return buttons_.value(index); }
    int count() const { return buttons_.size(); }
    void setTag(int index, const QString& tag) { state_.setTag(index, tag); }

    // PintaBtn(Index).
    void pintaBtn(int index) { state_.pintaBtn(index); }
    const ButtonBarState& state() const { return state_; }

    // Mouse moves over `w` (and its children that do not take them) clear
    // the highlight: the window itself and its top bar.
    void clearOnMouseMove(QWidget* w);

signals:
    void clicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ButtonBarState state_;
    QVector<MiBtn*> buttons_;
};

}  // namespace tarsel::ui
