#pragma once
// The two energy buttons of the graph: btnIncEner chooses the period of the
// energy increments (0, 1 or 24 hours; its caption shows it) and
// btnModeEner switches the increments between lines and bars and reloads.
// They sit right-aligned under the plot surface Area, in the gap above the
// digital strip Area2 (inside Area's top right corner when the gap is too
// narrow), so no floating panel of the plot covers them, and show only
// while at least one energy probe is selected (checked after every repaint
// and selection click) and the graph is shown: the table view's grid takes
// the graph's place, and they would float over it.
#include "graphwindow/graphcontroller.h"

#include <QObject>
#include <QPointer>

class QToolButton;
class QWidget;

namespace tarsel::viewer::ui {

class EnergyButtons : public QObject {
    Q_OBJECT
public:
    EnergyButtons(QWidget* area, QWidget* area2, GraphController& controller, QObject* parent = nullptr);

    // Shows the buttons when `energy` (a selected energy probe), else hides
    // them.
    void setShown(bool energy);
    // Shows or hides them by the viewer's energy count.
    void update();

    QToolButton* incButton() const { return inc_; }
    QToolButton* modeButton() const { return mode_; }

    void btnIncEner_Click();
    void btnModeEner_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void place();
    void showCaptions();

    QPointer<QWidget> area_, area2_;
    GraphController& controller_;
    QToolButton* inc_;
    QToolButton* mode_;
    bool energy_ = false;  // a selected energy probe, as last told
};

}  // namespace tarsel::viewer::ui
