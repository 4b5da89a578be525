/*
 * Creates the two energy tool buttons beside the plot surface and keeps them placed by watching
 * Area and Area2 for moves and resizes. They show only while energy is selected and Area is shown.
 * Clicks go to the controller, which steps the period or switches the mode; captions and tooltips
 * are read back from its state.
 */
#include "graphwindow/ui/energybuttons.h"

#include <utility>

#include "chart/series.h"
#include "shell/language.h"

#include <QEvent>
#include <QToolButton>
#include <algorithm>

namespace tarsel::viewer::ui {
namespace {

constexpr int kButtonWidth = 26, kButtonHeight = 18, kMinHeight = 12, kMargin = 2;

QToolButton* makeButton(QWidget* area, const QString& name) {
    auto* b = new QToolButton(area);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->resize(kButtonWidth, kButtonHeight);
    b->hide();
    return b;
}

}  // namespace

EnergyButtons::EnergyButtons(QWidget* area, QWidget* area2, GraphController& controller, QObject* parent)
    : QObject(parent), area_(area), area2_(area2), controller_(controller) {
    // The buttons are Area's siblings, so Area's and Area2's geometries are in their parent's
    // coordinates and the buttons can sit in the gap between the two.
    QWidget* window = area->parentWidget();
    inc_ = makeButton(window, QStringLiteral("btnIncEner"));
    mode_ = makeButton(window, QStringLiteral("btnModeEner"));
    connect(inc_, &QToolButton::clicked, this, &EnergyButtons::btnIncEner_Click);
    connect(mode_, &QToolButton::clicked, this, &EnergyButtons::btnModeEner_Click);
    area->installEventFilter(this);
    area2->installEventFilter(this);
    showCaptions();
    place();
}

void EnergyButtons::setShown(bool energy) {
    energy_ = energy;
    showCaptions();
    place();
    // A null or hidden Area hides them whatever `energy` is; when shown they are raised over their
    // sibling widgets.
    const bool shown = energy && area_ && !area_->isHidden();
    inc_->setVisible(shown);
    mode_->setVisible(shown);
    if (shown) {
        inc_->raise();
        mode_->raise();
    }
}

void EnergyButtons::update() {
    setShown(controller_.countEnergy() >= 1);
}

void EnergyButtons::btnIncEner_Click() {
    // The new period applies at the next repaint.
    inc_->setText(controller_.stepEnergyPeriod());
}

void EnergyButtons::btnModeEner_Click() {
    controller_.switchEnergyMode();
    showCaptions();
}

bool EnergyButtons::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == area_ || watched == area2_) && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        place();
    // The graph and the table view take turns in the same place.
    if (watched == area_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        setShown(energy_);
    return QObject::eventFilter(watched, e);
}

void EnergyButtons::place() {
    if (!area_ || !area2_) return;
    const QRect a = area_->geometry();
    // Example: Area's bottom row 399 and Area2's top 420 leave a gap of 20. Height is min(18, 18)
    // = 18, so the buttons go below at top 401. A 10-pixel gap gives 8, under the 12 minimum, so
    // they keep 18 pixels and sit 2 below Area's top.
    const int gap = area2_->geometry().top() - a.bottom() - 1;
    const int height = std::min(kButtonHeight, gap - 2);
    // Too narrow a gap: inside the plot's top right corner instead.
    const bool below = height >= kMinHeight;
    const int h = below ? height : kButtonHeight;
    const int top = below ? a.bottom() + 1 + (gap - h) / 2 : a.top() + kMargin;
    const int right = a.right() - kMargin;
    // Mode is the rightmost button, 2 pixels in from Area's right edge; inc sits 2 pixels to its
    // left.
    mode_->setGeometry(right - kButtonWidth + 1, top, kButtonWidth, h);
    inc_->setGeometry(right - 2 * kButtonWidth - kMargin + 1, top, kButtonWidth, h);
    if (inc_->isVisible()) {
        inc_->raise();
        mode_->raise();
    }
}

void EnergyButtons::showCaptions() {
    const GraphState& st = std::as_const(controller_).state();
    inc_->setText(QString::number(st.energyPeriod));
    inc_->setToolTip(tr_("GRAPHIC", "940"));
    // The mode button shows the mode a click switches to.
    mode_->setText(st.energyBarMode ? QStringLiteral("/") : QStringLiteral("\u2590"));
    mode_->setToolTip(tr_("GRAPHIC", "941"));
}

}  // namespace tarsel::viewer::ui
