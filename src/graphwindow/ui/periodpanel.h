#pragma once
// The graph window's period and settings controls given their behaviour:
// the ".." buttons and the date picker `Calendar`, the quick selection, the
// full-reload and redraw buttons with the 10-second automatic reload, the
// range buttons with their blinking marker, and the view settings panel's
// close button and check boxes. The rules are the non-widget ones of
// viewer/period.h, viewer/continuity.h and viewer/axissettings.h; this file
// only connects the controls and shows the state.
#include "shell/periodtext.h"
#include "graphwindow/ui/graphcontrols.h"
#include "graphwindow/graphcontroller.h"

#include <QCheckBox>
#include <QObject>
#include <QTimer>
#include <array>
#include <utility>

namespace tarsel::viewer::ui {

class PeriodPanel : public QObject {
    Q_OBJECT
public:
    PeriodPanel(QWidget* window, GraphControls& c, GraphController& controller);

    // Shows the state's period, quick selection, reload state and range
    // buttons on the controls (the period's listener calls it through the
    // controller).
    void showState();
    // The listed configuration periods into their box, the chosen one
    // current (their listener calls it through the controller).
    void showConfigPeriods();
    // The state's axis texts into the settings panel's axis boxes: the one
    // writer of those boxes from the state (the axes' listener calls it
    // through the controller). Only a text the state changed since it was
    // last shown is written (`all`: every box), so a change of the units
    // or of a drawn value leaves what the user is typing alone.
    void showAxes(bool all = false);
    // The axes and the other settings into the settings panel's boxes (the
    // panel opened, a profile applied).
    void showAxisTexts();
    // The continuity check found breaks: the period shown, the notice told,
    // the marker blinking.
    void showRangesFound();
    // The axis boxes' texts into the state's axis texts, as typed: the one
    // reader of those boxes. They become the drawn axes when the panel
    // closes (CalcMaxMinDifTemp) or a zoom begins (saveView).
    void takeAxisTexts();

    void btnFrom_Click() { openPicker(false); }
    void btnTo_Click() { openPicker(true); }
    void btnOkCalendar_Click();
    void cmbQuickSel_Click(const QString& text);
    // ▶: the full reload at the next turn of the event loop, once for the
    // presses that came while a build ran (GraphController::pressReload).
    void btnRefreshAll_Click();
    void btnRefresh_Click();
    void btnRefresh_MouseDown(int button, int shift);
    void btnRange_Click(int index);
    void btnCerrar_Click();

    QToolButton *btnFrom, *btnTo;
    QTimer* timer_refresh;
    QFrame* ShapeRepeated;
    QLineEdit *txtTitulo, *txtAxisXDif, *txtOrderby;
    QCheckBox *chkDataPoints, *chkRef1, *chkRef2;
    tarsel::ui::DatePicker* calendar;  // the controls' frameCalendar

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel reads the state; each write is a command of the controller.
    const GraphState& state() const { return std::as_const(controller_).state(); }
    std::array<AxisTexts, kMaxAxes> typedAxisTexts() const;
    void openPicker(bool end);
    void placeRefreshButtons();
    void blink();
    GraphController& controller_;
    QWidget* window_;
    GraphControls& c_;
    int blinksLeft_ = 0;
    std::array<AxisTexts, kMaxAxes> axesShown_{};  // the texts showAxes() last wrote
    QTimer* blinkTimer_;
};

}  // namespace tarsel::viewer::ui
