#pragma once
// The graph window's commands of the button bar beyond the view switch,
// the profile save and the components panel: legend toggle, export,
// print, zoom mode, the laboratory signal, help mode, statistics and
// delete mode; the press, move and release of the close button (a right
// click ends the program) and of the drag handle; the locking of the
// selection panel, the settings frame's filling, and the size toggle of a
// window started with a /GX geometry. The rules are those of
// viewer/windowcommands.h; the other parts (export, print, statistics,
// repaint, table) are the controller's commands.
#include "shell/ui/buttonbar.h"
#include "graphwindow/graphcontroller.h"
#include "viewer/labsignal.h"
#include "graphwindow/ui/graphcontrols.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

namespace tarsel::viewer::ui {

class PeriodPanel;

class ButtonCommands : public QObject {
    Q_OBJECT
public:
    // `screenAdjust` lays the window out again for its size.
    ButtonCommands(QWidget* window, GraphControls& c, GraphController& controller, tarsel::ui::ButtonBar& bar,
                   PeriodPanel& period, std::function<void()> screenAdjust);

    // Elements 3, 5, 6, 7, 8, 10, 11 and 12 of the bar.
    void MiBtn_Click(int index);
    // Mouse button 1 left, 2 right; X, Y inside the element in twips.
    void MiBtn_MouseDown(int index, int button, double x, double y);
    void MiBtn_MouseMove(int index, double x, double y);
    void MiBtn_MouseUp(int index);

    void Zoom();
    // Delete mode on or off (element 12 when allowed).
    void AskDeleteData();
    // The end of a delete drag: panel unlocked, pointer and marker back,
    // the period tags from the saved period.
    void leaveDeleteMode();
    void EnablePanel();
    void DisablePanel();
    void rangesEnabled();
    void rangesDisabled();
    void CargaFrameConfig();
    void MaximizaLaboratorio();
    void Timer_lab_Timer();
    // Right button on the graph or the table of a /GX window (Shift 0:
    // size, Shift 1: header bar).
    void toggleSize(int shift);

    QTimer* Timer_lab;
    QLabel *lblZoomOn, *lblDeleteOn, *imgZoomMode;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void legendToggle();
    void helpToggle();
    void greyPanel(bool grey);
    // The selection panel's boxes, list, refresh buttons and range buttons.
    void setPanelEnabled(bool on);
    // Zoom or delete mode on: its pointer on the graph, its marker, the
    // selection panel locked and grey.
    void lockFor(QLabel* marker, Qt::CursorShape pointer);
    void repaint();

    GraphController& controller_;
    QWidget* window_;
    GraphControls& c_;
    tarsel::ui::ButtonBar& bar_;
    // The commands read the state; each write is a command of the controller.
    const GraphState& state() const { return std::as_const(controller_).state(); }
    PeriodPanel& period_;
    std::function<void()> screenAdjust_;
    LabSignal lab_;
};

}  // namespace tarsel::viewer::ui
