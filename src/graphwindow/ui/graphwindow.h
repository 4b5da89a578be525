#pragma once
// frmGrafico, the graph and table window: one instance for the run. Its
// state is its controller's (graphwindow/graphcontroller.h), which
// outlives the widget; the window runs the load each time it is opened
// (from the menu or the command line), lays itself out for its size and
// mode, shows the texts of the language, and switches between the graph
// and the table view. It is the controller's view: the steps of the load,
// the period and the button bar that need a widget come back to it.
#include "shell/ui/buttonbar.h"
#include "shell/ui/tarselwindow.h"
#include "shell/windowapis.h"
#include "graphwindow/graphcontroller.h"
#include "graphwindow/ui/graphcontrols.h"
#include "graphwindow/ui/periodpanel.h"
#include "graphwindow/ui/profilepanel.h"
#include "viewer/viewmodes.h"

#include <functional>
#include <memory>

namespace tarsel::viewer::ui {
class ButtonCommands;
class FilterFit;
class GraphPainter;
class GraphPanels;
class AreaMouse;
class EnergyButtons;
class ProbeSelectorView;
class SettingsInputs;
class StatsView;
}  // namespace tarsel::viewer::ui

namespace tarsel::viewer {

// The plant each load opens and its data source, asked of the opener at the
// load (the program: the shell's current plant and mode).
using PlantOpener = std::function<LoadPlant()>;

class GraphWindow : public tarsel::ui::TarselWindow, public GraphWindowApi, public GraphView {
    Q_OBJECT
public:
    GraphWindow(std::shared_ptr<GraphController> controller, PlantOpener opener);
    ~GraphWindow() override;

    void CopyDataMdb() override;
    void VerTabla() override;
    void VerGrafico() override;
    void embedInto(qint32 parentHandle) override;

    // The load (Form_Load); runs once per opening, before the window shows.
    void Form_Load();
    bool formLoaded() const { return formLoaded_; }
    // ScreenAdjust applied to the widgets for the window's current size.
    void ScreenAdjust();
    // Translations: every text of the window.
    void Translations();
    void MiBtn_Click(int index);
    void PintaBtn(int index) { bar_->pintaBtn(index); }

    viewer::ViewMode viewMode() const { return controller_.state().viewMode; }
    // The controller's state, read-only: the window and its panels write
    // through the controller's commands.
    const GraphState& state() const { return std::as_const(controller_).state(); }
    GraphController& controller() { return controller_; }
    QWidget* barraTop() const { return c_.barraTop; }
    const ui::GraphControls& controls() const { return c_; }
    tarsel::ui::ButtonBar& buttons() { return *bar_; }
    ui::PeriodPanel& periodPanel() { return *period_; }
    ui::GraphPainter& painter() { return *painter_; }
    ui::GraphPanels& panels() { return *panels_; }
    ui::ProbeSelectorView& selector() { return *selector_; }
    ui::ButtonCommands& commands() { return *commands_; }
    ui::AreaMouse& areaMouse() { return *mouse_; }
    ui::EnergyButtons& energyButtons() { return *energy_; }
    ui::StatsView& statsView() { return *stats_; }

    // The controller's view.
    void repaintGraph(std::function<void()> then) override;
    void listRebuilding() override;
    void listRebuilt() override;
    void showSelection() override;
    void showPeriod() override;
    void showAxes() override;
    void showConfigPeriods() override;
    void showStatsShown() override;
    void showViewSettings() override;
    void showRangesFound() override;
    bool paletteOpen() const override;
    void selectionChanged(bool energyButtons) override;
    void LoadProfiles() override;
    void btnLeyenda_Click() override;
    void pintaLeyendaCOOR() override;
    void clearReadouts() override;
    void PintaComponentes() override;
    void Statistics() override;
    void ExportTable() override;
    void ExportGraphic() override;
    void Imprimir() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ensureLoaded();
    void atLoadPoint(LoadPoint point, const QRect& geometry);
    void applyView(const ViewVisibility& v);
    void applyButtonBar();
    void back();
    void tell(const QStringList& messages);
    // The regenerating notice, centred over the graph, painted at once.
    void showRegenerating(bool on);
    // The events of a wait of its reads: paints and timers, Back and the
    // window system's close; the user's other input waits for the read.
    void waitEvents();

    std::shared_ptr<GraphController> owner_;  // kept while the window lives
    GraphController& controller_;
    PlantOpener opener_;
    ui::GraphControls c_;
    tarsel::ui::ButtonBar* bar_;
    ui::PeriodPanel* period_;
    ui::ProfilePanel* profiles_;
    ui::ProbeSelectorView* selector_;
    ui::GraphPainter* painter_;
    ui::GraphPanels* panels_;
    ui::ButtonCommands* commands_;
    ui::SettingsInputs* settings_;
    ui::AreaMouse* mouse_;
    ui::FilterFit* filterFit_;
    ui::EnergyButtons* energy_;
    ui::StatsView* stats_;
    bool formLoaded_ = false;
    bool loading_ = false;
    bool tableBusy_ = false;  // a table rebuild holds the wait pointer
};

// Registers frmGrafico in the window model, with the controller that owns
// its state for as long as the registration stands and the opener that
// names the plant of each load.
void registerViewerWindows(PlantOpener opener);

}  // namespace tarsel::viewer
