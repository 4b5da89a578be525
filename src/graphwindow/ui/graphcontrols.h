#pragma once
// The controls of the graph window, by their names: the header bar with
// its buttons, the plant caption, the side panel (period and profile
// controls, probe selector, probe legend list), the drawing surfaces Area
// and Area2, the table grid and the floating panels. Building them and
// placing them by the layout numbers is all this file does; the window
// gives them their behaviour.
#include "graphwindow/ui/graphsurface.h"
#include "shell/ui/datepicker.h"
#include "viewer/windowlayout.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <array>

namespace tarsel::tables {
class TableView;
}

namespace tarsel::viewer::ui {

inline constexpr int kGraphButtons = 15;


struct TopSlot {
    QLabel* picture = nullptr;
    QLabel* caption = nullptr;  // may be null (buttons 8, 10, 14)
};

struct GraphControls {
    QWidget* barraTop = nullptr;  // the header bar
    std::array<TopSlot, kGraphButtons> top{};
    QLabel *imgGraphic = nullptr, *imgTable = nullptr, *imgSaveGraphic = nullptr;
    QLabel* lblPlantInfo = nullptr;

    QFrame* info = nullptr;
    QWidget* frameFiltres = nullptr;
    QLabel *lblFilter = nullptr, *lblprofile = nullptr, *lblQuickSel = nullptr, *lblFrom = nullptr, *lblTo = nullptr,
           *lblConfig = nullptr;
    QComboBox *txtProfile = nullptr, *cmbQuickSel = nullptr, *txtNetwork = nullptr;
    QLineEdit *txtFrom = nullptr, *txtTo = nullptr, *txtSearch = nullptr;
    QToolButton *btnCancelProfile = nullptr, *btnRefresh = nullptr, *btnRefreshAll = nullptr;
    std::array<QToolButton*, 4> btnRange{};
    QPushButton *btnSeleccion = nullptr, *btnLeyenda = nullptr;
    QWidget *OuterPict = nullptr, *InnerPict = nullptr;
    QScrollBar* vbar = nullptr;
    QLabel *lblResources = nullptr, *lblSonda0 = nullptr, *lblTipo0 = nullptr, *lblColor0 = nullptr;
    QWidget* leyendaSondas = nullptr;
    QLabel *lblHeadLeyenda = nullptr, *lblSondaLeyenda0 = nullptr, *lblTipoLeyenda0 = nullptr,
           *lblColorLeyenda0 = nullptr;

    Surface *Area = nullptr, *Area2 = nullptr;
    QTableView* flxData = nullptr;

    // Floating panels, hidden until their commands show them.
    QFrame *frameConfig = nullptr, *imgEstad = nullptr, *frameRegenerando = nullptr, *Leyenda = nullptr,
           *picComponentes = nullptr, *LaPaleta = nullptr;
    tarsel::ui::DatePicker* frameCalendar = nullptr;
    std::array<QLineEdit*, 4> txtAxisYMin{}, txtAxisYMax{}, txtAxisYInc{};
};

// Builds every control as a child of `window`; the grid shows `table`.
GraphControls buildGraphControls(QWidget* window, tables::TableView& table);

// Places the fixed areas by the layout numbers (twips and millimetres,
// converted to pixels here) and the header bar's buttons for the width.
void placeGraphControls(GraphControls& c, const WindowLayout& layout, QWidget* window,
                        const std::array<QWidget*, kGraphButtons>& hotAreas);

// A control by its name ("lblTopBack", "btnRange(2)"), or nullptr.
QWidget* findControl(QWidget* window, const QString& name, int index = -1);
// The header buttons' captions in one font size, the largest (10 pixels at
// most) in which each caption fits its button in two lines; after the
// captions or the buttons' widths changed.
void fitTopCaptions(GraphControls& c);

}  // namespace tarsel::viewer::ui
