#pragma once
// The statistics panel imgEstad: a floating panel inside the chart area
// that shows the graph state's statsPanel. Its labels are made once (row
// labels on demand, never removed); refresh() shows the state again.
// Either the widget floats in the area itself (its parent is the area), or
// it fills a frame that floats there (the graph window's imgEstad frame):
// then the frame is what is placed, dragged, shown and hidden.
// Clicks on a row's average or last-value cell toggle the row in the
// average of averages; the panel is dragged by its top strip or its
// surface inside the area; the right button opens its menu (MuestraMenu)
// with the export of statistics.csv.
#include "chart/paneldrag.h"
#include "viewer/graphstate.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QScrollBar;

namespace tarsel::tables::ui {

class StatsPanelWidget : public QWidget {
public:
    enum class Placement { InArea, FillsParent };
    // What the panel asks of the window's controller: its drag, and a click
    // on a row (the row shows its figures or the average of averages).
    struct Commands {
        chart::PanelDrag drag;
        std::function<void(int row)> toggleRow;
    };
    // Shows `state`'s panel (read-only); writes go through `commands`.
    StatsPanelWidget(QWidget* parent, const viewer::GraphState& state, Commands commands,
                     Placement placement = Placement::InArea);

    // Shows the state's panel: position, size, captions, rows, visibility.
    void refresh();

    // lblAvgEstad_Click / lblLastEstad_Click.
    void lblAvgEstad_Click(int row);
    void lblLastEstad_Click(int row) { lblAvgEstad_Click(row); }
    // Pops the panel's menu up at (x, y) of the panel, whatever the button.
    void MuestraMenu(int button, int shift, int x, int y);
    // The menu item "Export .xls".
    void mnuExportStat_Click();

    QMenu* menu() const { return mnuMenu_; }
    QScrollBar* rowScrollBar() const { return rowBar_; }
    // Element r of a row array: 0 type, 1 name, 2 max, 3 min, 4 avg,
    // 5 last, 6 mkt, 7 dif.
    QLabel* rowLabel(int array, int row) const;
    QLabel* fixedLabel(const char* name) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The unit boxes' design font (Arial 8.25 points, bold).
    static QFont typeFont();
    QLabel* label(const QString& name, const QString& text, int l, int t, int w, int h, bool value);
    void ensureRows(size_t count);
    void press(Qt::MouseButton button, QPoint local);
    void drag(QPoint local);
    // What floats in the chart area: this widget or the frame it fills.
    QWidget* placed();
    // The rows that fit below the captions; the scroll bar when not all do.
    void placeRows();

    const viewer::GraphState& state_;
    Commands commands_;
    std::vector<std::vector<QLabel*>> rows_;  // [array][row]
    QLabel* lblCabEstad_ = nullptr;
    QMenu* mnuMenu_ = nullptr;
    QScrollBar* rowBar_ = nullptr;  // shown when the rows don't fit the panel
    Placement placement_;
};

}  // namespace tarsel::tables::ui
