#pragma once
// The small inputs of the view settings panel: the reference line values
// Ref1 and Ref2, the grid switches, the key filters of the axis boxes, the
// laboratory offset boxes txtRestar(0..3) shown by a click on an axis
// label, and the X-axis image whose Ctrl-press asks for the origin of the
// X-axis numbering. Each change is a command of the controller (and marks
// the view as modified); the rules are those of viewer/settingsinput.h. It
// reads the view settings, read-only.
#include "graphwindow/graphcontroller.h"
#include "graphwindow/ui/graphcontrols.h"
#include "viewer/graphstate.h"

#include <QObject>
#include <array>

namespace tarsel::viewer::ui {

class PeriodPanel;

class SettingsInputs : public QObject {
    Q_OBJECT
public:
    SettingsInputs(GraphControls& c, GraphController& controller, QObject* parent);
    // The view's reference values and grids on the controls.
    void showState();
    // Image3_MouseDown (Shift: 1 Shift, 2 Ctrl, 4 Alt).
    void Image3_MouseDown(int shift);
    void lblAxisY_Click();
    // After the texts of a language were set: a caption too long for its
    // place ("Unidad", "Mostrar los puntos de datos") is shown in a
    // smaller font, whole.
    void fitCaptions();

    QLineEdit *Ref1, *Ref2;
    QLabel *txtAxisXGrid, *txtAxisYgrid, *lbldif, *Image3;
    std::array<QLineEdit*, 4> txtRestar{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void gridClick(QLabel* grid);
    GraphController& controller_;
    const ViewSettings& view_;
    GraphControls& c_;
};

}  // namespace tarsel::viewer::ui
