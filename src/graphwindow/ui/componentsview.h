#pragma once
// The components panel `picComponentes` floating over the graph area: a
// header strip that drags it, the save button, the column headings, and
// one row per component (name, value, remark), copies of the design's
// row 0. Rebuilt from the chart's panel result (chart/components.h) and
// centred on the area; every row above the new list is removed. The panel
// never grows past the area: rows that don't fit scroll inside it.
#include "chart/paneldrag.h"
#include "chart/components.h"
#include "viewer/graphstate.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace tarsel::viewer::ui {

class ComponentsView : public QObject {
    Q_OBJECT
public:
    // Its drag is `drag` (the controller's).
    ComponentsView(chart::PanelDrag drag, QFrame* panel, QWidget* area, QObject* parent = nullptr);

    // BorraComponentes: row 0's texts emptied, every other row removed.
    void BorraComponentes();
    // PintaComponentes on the widgets: the rows of `p` at their tops, the
    // panel's height and its centred place (both kept inside the area).
    void PintaComponentes(const chart::ComponentsPanel& p);
    // The rows as the boxes hold them now (what the save button stores).
    std::vector<ComponentRow> rows() const;

    QLineEdit* txtComponente(int k) const;
    QLineEdit* txtComponenteValor(int k) const;
    QLineEdit* txtComponenteObs(int k) const;
    int loadedRows() const { return int(rows_.size()); }
    QPushButton* btnSalvaComp() const { return save_; }
    QLabel* lblCabComponentes() const { return header_; }
    // The save button turns red while the profile box was typed into, and
    // back after a save.
    void markUnsaved(bool unsaved);

signals:
    // btnSalvaComp_Click.
    void saveClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the body to its rows and the panel to `designHeight` (pixels),
    // both within the area; returns the panel's height.
    int fit(int designHeight);
    struct Row {
        QPointer<QLineEdit> name, value, remark;
    };
    chart::PanelDrag drag_;
    QFrame* panel_;
    QWidget* area_;
    QLabel* header_;
    QPushButton* save_;
    QScrollArea* scroll_;
    QWidget* body_;
    std::vector<Row> rows_;
    int designHeight_ = 0;
};

}  // namespace tarsel::viewer::ui
