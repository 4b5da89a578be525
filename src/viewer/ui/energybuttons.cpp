/*
 * Two small tool buttons in the chart area's top-right corner drive the energy view: one steps the
 * energy period and one switches bar mode. Resize events on the area move them back into place.
 * update() shows them only when the countEnergy hook returns at least 1, and their captions are
 * rewritten from GraphState each time they are shown.
 */
#include "viewer/ui/energybuttons.h"

#include "chart/series.h"
#include "shell/language.h"

#include <QEvent>
#include <QToolButton>

namespace tarsel::viewer::ui {
namespace {

constexpr int kButtonWidth = 26, kButtonHeight = 18, kMargin = 2;

QToolButton* makeButton(QWidget* area, const QString& name) {
    auto* b = new QToolButton(area);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->resize(kButtonWidth, kButtonHeight);
    b->hide();
    return b;
}

}  // namespace

EnergyButtons::EnergyButtons(QWidget* area, GraphViewer& viewer, QObject* parent)
    : QObject(parent), area_(area), viewer_(viewer) {
    inc_ = makeButton(area, QStringLiteral("btnIncEner"));
    mode_ = makeButton(area, QStringLiteral("btnModeEner"));
    connect(inc_, &QToolButton::clicked, this, &EnergyButtons::btnIncEner_Click);
    connect(mode_, &QToolButton::clicked, this, &EnergyButtons::btnModeEner_Click);
    // Watching the area's resize events keeps the buttons pinned to its right edge.
    area->installEventFilter(this);
    showCaptions();
    place();
}

void EnergyButtons::setShown(bool energy) {
    showCaptions();
    place();
    inc_->setVisible(energy);
    mode_->setVisible(energy);
    if (energy) {
        // Raising the buttons after showing them keeps them above the other child widgets of the
        // area.
        inc_->raise();
        mode_->raise();
    }
}

void EnergyButtons::update() {
    const auto& count = viewer_.hooks.countEnergy;
    // An unset hook counts as no energy and hides both buttons.
    setShown(count && count(viewer_.state) >= 1);
}

void EnergyButtons::btnIncEner_Click() {
    // The new period applies at the next repaint.
    inc_->setText(chart::btnIncEner_Click(viewer_.state));
}

void EnergyButtons::btnModeEner_Click() {
    chart::btnModeEner_Click(viewer_.state);
    showCaptions();
    // Unlike the period, a mode change takes effect through a full refresh when that hook is set.
    if (viewer_.hooks.btnRefreshAll_Click) viewer_.hooks.btnRefreshAll_Click(viewer_.state);
}

bool EnergyButtons::eventFilter(QObject* watched, QEvent* e) {
    if (watched == area_ && e->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, e);
}

void EnergyButtons::place() {
    if (!area_) return;
    const int right = area_->width() - kMargin;
    // For an area 400 pixels wide, mode sits at x 372 and inc at 344, both at y 2. That leaves a
    // 2-pixel gap between the buttons.
    mode_->move(right - kButtonWidth, kMargin);
    inc_->move(right - 2 * kButtonWidth - kMargin, kMargin);
}

void EnergyButtons::showCaptions() {
    const GraphState& st = viewer_.state;
    inc_->setText(QString::number(st.energyPeriod));
    inc_->setToolTip(tr_("GRAPHIC", "940"));
    // The mode button shows the mode a click switches to.
    mode_->setText(st.energyBarMode ? QStringLiteral("/") : QStringLiteral("\u2590"));
    mode_->setToolTip(tr_("GRAPHIC", "941"));
}

}  // namespace tarsel::viewer::ui
