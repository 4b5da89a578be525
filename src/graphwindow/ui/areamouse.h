#pragma once
// The graph surface Area and the table grid answering the mouse: the live
// readout (coordinate legend), the measuring start and difference panels
// with the measuring line, the zoom and delete selection band, zoom apply,
// the delete confirmation and deletion, the right-click size and header
// toggle of an embedded window, and the laboratory tooltip. The rules are
// viewer/graphmouse.h and viewer/mousemaths.h; this file only turns Qt's
// events into their arguments and shows the outcome.
//
// The line and the band are drawn over the painted picture as an overlay of
// the surface: showing, moving or hiding them repaints only the picture
// under them, never the curves.
#include "graphwindow/ui/coordlegend.h"
#include "graphwindow/ui/graphcontrols.h"

#include <QLineF>
#include <QRectF>
#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace tarsel::ui { class ButtonBar; }
namespace tarsel::viewer { class GraphController; }

namespace tarsel::viewer::ui {

class ButtonCommands;
class PeriodPanel;

// The measuring line `medidor` and the selection band `lblZoom(0)`, in
// twips of the surface, drawn as one of its overlays: a change repaints
// only the picture under the old and the new place.
class AreaOverlay {
public:
    explicit AreaOverlay(Surface* area);
    void setLine(const QLineF& twips);
    void setLineShown(bool on);
    void setBand(const QRectF& twips);
    void setBandShown(bool on);
    bool lineShown() const { return lineShown_; }
    bool bandShown() const { return bandShown_; }
    QLineF line() const { return line_; }
    QRectF band() const { return band_; }

private:
    void draw(QPainter& p) const;
    QRect lineRect() const;
    QRect bandRect() const;
    Surface* area_;
    QLineF line_;
    QRectF band_;
    bool lineShown_ = false, bandShown_ = false;
};

class AreaMouse : public QObject {
    Q_OBJECT
public:
    // The mouse on the graph runs the zoom, the delete drag and the table
    // build (`viewer`), the size toggle and the end of delete mode
    // (`commands`), shows the axes and reloads (`period`), writes the
    // readouts of `legend` and clears the bar's highlight (`bar`).
    AreaMouse(QWidget* window, GraphControls& c, GraphController& controller, ButtonCommands& commands, PeriodPanel& period,
              CoordLegend& legend, tarsel::ui::ButtonBar& bar);

    // The handlers, with the platform's arguments: Button 1 left, 2 right,
    // 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt (as a sum); X and Y twips.
    void Area_MouseDown(int button, int shift, double x, double y);
    void Area_MouseMove(int button, int shift, double x, double y);
    void Area_MouseUp(int button, int shift, double x, double y);
    void flxData_MouseDown(int button, int shift, double x, double y);
    QString DameLeyenda(quint32 colour) const;

    // The colour (0xBBGGRR) of the painted graph at (x, y) twips, for the
    // laboratory tooltip; white outside the picture or when unset.
    // By default the picture Area shows.
    std::function<quint32(double x, double y)> pictureColour;
    // The window's working notice, shown (true) while a deletion waits for
    // another program's read, taken away (false) after.
    std::function<void(bool)> notice;

    // The readout frames of the coordinate legend: Leyenda (COORDX,
    // COORDY), frameIniPoint (INICOORDX, INICOORDY) and frameMeter
    // (DIFCOORDX, DIFCOORDY).
    Readout coord, start, diff;
    QLabel* lblToolTip = nullptr;
    std::unique_ptr<AreaOverlay> overlay;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showReadout(double x, double y);
    void showTooltip(double x, double y);
    void endDeleteDrag(bool deleted);
    void hideMeasure();

    QWidget* window_;
    GraphControls& c_;
    // The mouse reads the state; each write is a command of the controller.
    const GraphState& state() const;
    GraphController& controller_;
    ButtonCommands& commands_;
    PeriodPanel& period_;
    CoordLegend& legend_;
    tarsel::ui::ButtonBar& bar_;
};

}  // namespace tarsel::viewer::ui
