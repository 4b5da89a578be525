/*
 * Sets up the graph window's panels over the built controls and connects them: the probe legend
 * list, the coordinate legend, the note labels, the colour palette and the components view. Clicks
 * on the probe selector, the legend and the palette are not acted on here; they are passed on as
 * this object's signals for the window to handle. After each repaint, showPaintResult fills the
 * panels from the paint result. All other reads go through the controller's state, which this
 * object never writes.
 */
#include "graphwindow/ui/graphpanels.h"

#include "chart/components.h"
#include "shell/context.h"
#include "shell/ui/fittext.h"
#include "graphwindow/ui/controlarrays.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <cmath>

namespace tarsel::viewer::ui {

GraphPanels::GraphPanels(QWidget* window, GraphControls& c, ProbeSelectorView& selector, GraphController& controller)
    : QObject(window), window_(window), c_(c), selector_(selector), state_(std::as_const(controller).state()) {
    legend_ = new LegendList(c_, this);
    coord_ = new CoordLegend(state_.view, controller.panelDrag(), [&controller] { controller.legendToDefaultPlace(); }, c_,
                             this);
    notes_ = new NoteLabels(c_.Area, this);
    palette_ = new PaletteWindow(c_.LaPaleta, this);
    palette_->setLaboratory(ctx().gType == QLatin1String("LAB"));
    components_ = new ComponentsView(controller.panelDrag(), c_.picComponentes, c_.Area, this);

    connect(legend_, &LegendList::swatchClicked, this, &GraphPanels::lblColorLeyenda_Click);
    connect(palette_, &PaletteWindow::picked, this, &GraphPanels::paleta_Click);
    connect(components_, &ComponentsView::saveClicked, this, &GraphPanels::btnSalvaComp_Click);
    // txtProfile_KeyPress: every key pressed in the profile box, taken or
    // refused, leaves the components' values unsaved.
    if (QLineEdit* typed = c_.txtProfile->lineEdit()) {
        typed->installEventFilter(this);
        // textEdited catches changes that reach the box without a key press of its own, such as a
        // paste from the menu.
        connect(typed, &QLineEdit::textEdited, components_, [this] { components_->markUnsaved(true); });
    }
    connect(&selector_, &ProbeSelectorView::swatchClicked, this, &GraphPanels::lblColor_Click);
    connect(&selector_, &ProbeSelectorView::rowPressed, this,
            [this](int row, ProbeSelectorView::RowPart part, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
                if (part == ProbeSelectorView::RowPart::Swatch) lblColor_MouseDown(row, button, keys);
                if (part == ProbeSelectorView::RowPart::Name) lblSonda_MouseDown(row, button);
            });
}

// The base result is returned, so no key is ever consumed here. The flag is set even for keys the
// box then refuses.
bool GraphPanels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == c_.txtProfile->lineEdit()) components_->markUnsaved(true);
    return QObject::eventFilter(watched, event);
}

void GraphPanels::showPaintResult(const chart::GraphPaintResult& r) {
    // The Unit column of the view settings panel: each drawn axis's unit.
    QList<QLabel*> units;
    // Only unit labels that exist in the settings panel are filled. The ones found are then fitted
    // together in one call.
    for (int k = 0; k < 4; ++k)
        if (auto* unit = c_.frameConfig->findChild<QLabel*>(element("lblAxisUnit", k))) {
            unit->setText(r.frame.unitBox[k]);
            units << unit;
        }
    tarsel::ui::fitLabels(units, c_.frameConfig->font(), 8);
    coord_->applyLayout(r.valuePanel);
    legend_->PintaLeyenda(r.legend);
    notes_->PintaNotas(r.notes);
    // The coordinate legend is drawn again only while coordLegendOn is nonzero. Otherwise it is
    // hidden on every repaint.
    if (state_.view.coordLegendOn != 0)
        coord_->pintaLeyendaCOOR(LegendRoom::of(state_));
    else
        coord_->hide();
}

void GraphPanels::lblColor_Click(int row) { emit swatchClicked(row); }

bool GraphPanels::paletteOpen() const { return palette_->isOpen(); }

void GraphPanels::showSelectionChange(bool energy) {
    PintaLeyenda();
    emit selectionChanged(energy);
}

// The tag holds a row number as text, and surrounding spaces are allowed. For example, " 3 " gives
// row 3, and 2.5 rounds under the default to-nearest-even mode to 2. Text that is not a number,
// and infinities, are ignored.
void GraphPanels::lblColorLeyenda_Click(const QString& tag) {
    bool ok = false;
    const double v = tag.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) lblColor_Click(int(std::nearbyint(v)));
}

void GraphPanels::lblColor_MouseDown(int row, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
    // The test is for Ctrl alone: Ctrl+Shift does not count. Because it comes before the button
    // check, a Ctrl click with any button asks for recolouring.
    if ((keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
        emit recolourAsked();
        return;
    }
    if (button != Qt::RightButton) return;
    const QLabel* swatch = selector_.lblColor(row);
    if (!swatch) return;
    // The swatch and panel positions are converted to millimetres and the heights to twips, the
    // units palettePlace works in.
    const chart::PalettePlace p = chart::palettePlace(
        mmOfPx(swatch->x()), mmOfPx(swatch->y()), mmOfPx(c_.OuterPict->y()), mmOfPx(c_.InnerPict->y()),
        twipsOfPx(c_.LaPaleta->height()), twipsOfPx(window_->height()));
    palette_->open(row, p.left, p.top);
}

void GraphPanels::lblSonda_MouseDown(int row, Qt::MouseButton button) {
    // A right click on a probe name asks for its visibility flag only while resources control is
    // on.
    if (button != Qt::RightButton || !ctx().gResourcesControl) return;
    emit visibilityFlagAsked(row);
}

void GraphPanels::paleta_Click(int row, int swatch) { emit colourPicked(row, swatch); }

// Builds the legend from the current state rather than from a paint result, so it reflects the
// selection without a repaint.
void GraphPanels::PintaLeyenda() { legend_->PintaLeyenda(chart::PintaLeyenda(state_)); }

void GraphPanels::PintaComponentes() {
    const GraphState& st = state_;
    components_->PintaComponentes(chart::PintaComponentes(ctx().gDataPath, st.plantData.plantId, c_.txtProfile->currentText(),
                                                          twipsOfPx(c_.Area->width()), twipsOfPx(c_.Area->height())));
}

void GraphPanels::btnSalvaComp_Click() {
    // The unsaved mark is cleared only when the save reports success; after a failed save it stays
    // set.
    if (viewer::btnSalvaComp_Click(components_->rows(), state_.plantData.plantId, c_.txtProfile->currentText()))
        components_->markUnsaved(false);
}

}  // namespace tarsel::viewer::ui
