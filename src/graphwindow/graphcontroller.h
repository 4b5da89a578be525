#pragma once
// The graph window's controller: the one owner of the window's state and of
// the objects that act on it (the table view), and the commands of the
// window. It holds no widget. The window shows it and attaches itself as the
// controller's view for as long as it lives; tarselctl builds the same
// controller with no view at all.
//
// Each command is a sequence of direct calls: the viewer's steps on the
// state (viewer/period.h, viewer/viewerload.h, viewer/profiles.h, the probe
// model), the chart's selection rules, the table view, and what only a
// window can do through the attached GraphView (repaint, panels, dialogs).
// With no view attached a command does what a headless run can (the
// chart's swatch click with the palette closed, the statistics computed on
// the state, nothing to repaint).
#include "chart/paintresult.h"
#include "graphwindow/commandpresses.h"
#include "chart/paneldrag.h"
#include "shell/periodtext.h"
#include "tables/statsource.h"
#include "tables/tableview.h"
#include "viewer/axissettings.h"
#include "viewer/graphmouse.h"
#include "viewer/mousemaths.h"
#include "viewer/period.h"
#include "viewer/graphstate.h"
#include "viewer/probesources.h"
#include "viewer/profiles.h"
#include "viewer/readpacing.h"
#include "viewer/viewerload.h"
#include "viewer/viewmodes.h"
#include "viewer/windowcommands.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarsel::viewer {

// What the controller asks of the window that shows its state. The window
// is its one implementation; a test records the calls.
class GraphView {
public:
    virtual ~GraphView() = default;
    // PintaGrafico: paints the graph again from the state. `then` (may be
    // empty) runs once that drawing is applied to the state: at once when
    // the graph was painted at once, after the running repaint when the
    // repaint had to wait for it. What reads the drawing (its PF range, its
    // extremes) goes in `then`.
    virtual void repaintGraph(std::function<void()> then) = 0;
    // Around each rebuild of the probe list for a period: a notice before,
    // and after it (once its rows were shown) the notice gone.
    virtual void listRebuilding() = 0;
    virtual void listRebuilt() = 0;
    // The probe list's rows changed (the list tells the controller, which
    // tells the view once a command's writes are done): the selector shows
    // the state's rows and selection again.
    virtual void showSelection() = 0;
    // The period changed (the period model tells the controller, which
    // tells the view): the period boxes show the state again.
    virtual void showPeriod() = 0;
    // The axes changed (the axes tell the controller, which tells the
    // view): the settings panel's axis boxes show the state's texts again.
    virtual void showAxes() = 0;
    // The configuration periods listed or the one chosen changed (they
    // tell the controller, which tells the view): the configuration period
    // box shows them again.
    virtual void showConfigPeriods() = 0;
    // The statistics panel was opened or closed (the flag tells the
    // controller, which tells the view): a closed panel is hidden.
    virtual void showStatsShown() = 0;
    // A profile set the view settings, or their panel was opened: the
    // panel's boxes (title, step, order, check boxes, axes, reference
    // values, grids) show the state's settings again.
    virtual void showViewSettings() = 0;
    // The continuity check found breaks: tell the user, blink the marker.
    virtual void showRangesFound() = 0;
    // Whether the colour palette is open (a swatch click then only closes
    // it); a swatch click's outcome shown: the selector's rows, the legend
    // and the energy buttons (shown when `energyButtons`).
    virtual bool paletteOpen() const = 0;
    virtual void selectionChanged(bool energyButtons) = 0;
    virtual void LoadProfiles() = 0;
    virtual void btnLeyenda_Click() = 0;
    virtual void pintaLeyendaCOOR() = 0;
    virtual void clearReadouts() = 0;
    virtual void PintaComponentes() = 0;
    // The button bar's commands.
    virtual void Statistics() = 0;
    virtual void ExportTable() = 0;
    virtual void ExportGraphic() = 0;
    virtual void Imprimir() = 0;
};

// What the view settings panel holds when it is closed: its axis boxes as
// typed, its check boxes and its other boxes' texts.
struct SettingsPanelValues {
    std::array<AxisTexts, kMaxAxes> axes;
    bool showDataPoints = false;
    std::array<bool, 2> refOn{};
    SettingsTexts texts;
};

class GraphController {
public:
    GraphController();
    GraphController(const GraphController&) = delete;
    GraphController& operator=(const GraphController&) = delete;

    // The state, read-only: every write is a command below.
    const GraphState& state() const { return state_; }
    tables::TableView& table() { return table_; }

    // The window showing the state; detach() with the same view forgets it
    // (and a reload its ▶ asked for).
    void attach(GraphView* view) { view_ = view; }
    void detach(const GraphView* view) {
        if (view_ != view) return;
        view_ = nullptr;
        presses_.cancel();
        pressed_ = PressedCommands{};
    }

    // ---- the load ---------------------------------------------------------------
    // Form_Load of `plant` with the window's part of it (LoadUi's points).
    LoadReport load(const LoadPlant& plant, LoadUi& ui);
    LoadReport load(const LoadPlant& plant);

    // ---- the period -------------------------------------------------------------
    // btnOkCalendar_Click: the picked date, then the configuration periods
    // listed again for it. Returns whether a date was taken.
    bool pickDate(bool end, const period::PickerValues& picked);
    // cmbQuickSel_Click: the quick selection `text`, then the periods listed.
    void applyQuickSelection(const QString& text);
    // The configuration period box: the entry chosen, the probe list rebuilt
    // for it.
    void chooseNetwork(const QString& entry);
    // btnRefreshAll_Click: the full reload; `then` runs once it has painted
    // and finished (the table, the continuity check). False when skipped
    // (one runs).
    bool reloadAll(std::function<void()> then = {});
    // A press of ▶: the full reload at the next turn of the event loop, or
    // once the reload or read running has ended. Presses of ▶, of the
    // redraw and of the range buttons that come while it waits are one run
    // with it (see graphwindow/commandpresses.h and runPresses).
    void pressReload();
    // A press of ▶, of the redraw button or of a range button waits for
    // its run.
    bool reloadPressWaiting() const { return presses_.waiting(); }
    // btnRefresh_Click: the redraw with fitted axes (a pending reload first).
    void redraw();
    // A press of the redraw button: the redraw as a press of ▶ runs its
    // reload.
    void pressRedraw();
    // btnRange_Click(index): 0 the whole period, 1..3 one stretch; reload.
    void rangeButton(int index);
    // A press of a range button: its range and the reload as a press of ▶
    // runs its reload; the range of the last press joined is taken.
    void pressRange(int index);
    // timer_refresh_Timer: the full reload, skipped while one runs.
    bool timerTick();
    // btnModeEner_Click: the energy display switched, then the reload.
    void switchEnergyMode();
    // btnIncEner_Click: the energy bars' period stepped (0, 1, 24 hours;
    // drawn at the next repaint). Returns the button's new caption.
    QString stepEnergyPeriod();
    // btnCerrar_Click of the view settings panel (the reload when a setting
    // changed).
    void closeSettings(const SettingsTexts& texts);
    // The same with everything the panel holds: its axis boxes taken as
    // typed and its check boxes, then the close.
    void closeSettingsPanel(const SettingsPanelValues& values);
    // The settings panel's axis boxes as typed become the state's axis
    // texts (they become the drawn axes when applied: the panel's close, the
    // start of a zoom).
    void takeAxisTexts(const std::array<AxisTexts, kMaxAxes>& typed);
    // A box or check box of the view settings panel was edited.
    void markSettingsChanged();
    // The view settings panel was opened (`shown`) or closed by its button:
    // nothing in it is edited yet; an opened panel shows the settings.
    void settingsPanelToggled(bool shown);
    // btnRefresh_MouseDown: a right click switches the automatic reload
    // (Ctrl keeps the axes). True when it did.
    bool switchAutoRefresh(int button, int shift);
    // The date picker opened on a period box: its start values (the PF
    // limit ends, the continuity check is due).
    period::PickerValues openPicker(bool end);
    // AutoAjuste: the axes fitted to the data, the graph repainted.
    void fitAxes();

    // ---- the button bar's modes ---------------------------------------------------
    // Zoom: zoom mode toggled (see viewer/windowcommands.h). Returns the new mode.
    bool zoom();
    // AskDeleteData: delete mode toggled. Returns the new mode.
    bool toggleDeleteMode();
    // The end of a delete drag: delete mode off, the period's tags back.
    void endDeleteMode();
    // Element 10: help mode inverted. Returns the new value.
    bool toggleHelpMode();
    // The size toggle of a window started with a /GX geometry.
    SizeToggle toggleSize(int shift);
    // The drag handle (element 14): a press at (x, y) twips begins the
    // window's drag, a release ends it.
    void beginWindowDrag(double x, double y);
    void endWindowDrag();

    // ---- the mouse on the graph -----------------------------------------------------
    // A press on the graph at (x, y) twips (graphmouse.h); a press that
    // begins a range selection closes the statistics panel.
    PressOutcome areaPress(int button, int shift, double x, double y);
    // The values under the mouse (mousemaths.h).
    Readout readoutAt(double x, double y);
    // The release of a press on the graph.
    ReleaseOutcome areaRelease(int shift, double x);
    // Rows were deleted: the redraw reloads them all, the continuity check
    // included.
    void rowsDeleted();

    // ---- profiles ---------------------------------------------------------------
    // txtProfile_Click: applies `entry` of `file` and runs the tail of a
    // profile choice. nullopt when nothing was applied (help mode).
    std::optional<ProfileValues> applyProfile(const QString& file, const QString& entry);

    // The profile box's text, typed or chosen: the profile that saving, the
    // components and the exports work on.
    void setProfileName(const QString& boxText);

    // ---- probes -----------------------------------------------------------------
    // lblColor_Click: a click on the swatch of selector row `row`.
    void swatchClick(int row);
    // paleta_Click: swatch `swatch` of the palette picked for row `row`.
    void pickColour(int row, int swatch);
    // Ctrl on a swatch: every row coloured again from the palette.
    void recolourAll();
    // A right click on a row's name (with resource control): its visibility
    // flag switched and written.
    void switchVisibilityFlag(int row);
    // The search box's Enter: the text taken, the list rebuilt for it.
    void search(const QString& text);
    // The window goes back to the menu: the period saved as the next
    // opening's default, the selection forgotten. What the window tells
    // when default.ini could not keep the period (the file and why); ""
    // when it was kept.
    QString leave();
    // GUIProbes: the probe list rebuilt for the configuration period (the
    // search box's Enter), the selection taken back.
    void rebuildProbeList();
    // The selected energy probes.
    int countEnergy() const;
    // The lists a change of the period asks for, each between the view's
    // notice and its rows: the recorder's configuration periods, a Minaro
    // site's networks, each with the probe list built for the period.
    void listNetworks();
    void listMinaroNetworks();

    // ---- the views --------------------------------------------------------------
    // PintaGrafico: the graph painted again (by the view; nothing without),
    // then `then` (at once without a view).
    void repaint(std::function<void()> then = {});
    // What a drawing of the screen found, written back into the state: the
    // one write of a repaint (the period and axes drawn, the units, the
    // repairs, the geometry, the PF range and extremes read). When a
    // reload's painting in the table view could not lock its plant, the
    // table is emptied here.
    void applyPaintResult(const chart::PaintResult& result);
    // A read of rows (graph, table, statistics) that waits between slices
    // runs while the scope lives: meanwhile a reload or timer tick is
    // skipped and a repaint follows the read.
    [[nodiscard]] std::shared_ptr<void> readingRows();
    // PintaTabla: the table built now. A build that failed or found no
    // Minaro database empties the table and leaves it due.
    void rebuildTable();
    // The table view about to be shown, exported or printed: built when a
    // reload or a selection made it stale.
    void ensureTable();
    // The graph or the table view shown (VerGrafico, VerTabla): what the
    // window shows and hides for it.
    ViewVisibility showGraphView();
    ViewVisibility showTableView();
    // The work database copied again from its template (CopyDataMdb).
    void copyDataMdb();
    // The button bar: statistics, export of the view shown, print.
    void statistics();
    // The statistics panel's captions in the user's language.
    void translateStatsCaptions();
    // The statistics panel closed (its button, or the frame hidden).
    void closeStats();
    // The statistics panel opened and computed for a chart area of the
    // given size (twips), waiting between slices as `pacing` says.
    tables::StatsRun openStats(double areaWidth, double areaHeight, const ReadPacing& pacing);
    // A click on row `row` of the statistics panel: the row shows its
    // figures or the average of averages again.
    void toggleStatsRow(int row);
    // ---- the view settings panel's small inputs ---------------------------------
    // Reference line k's value, a grid switch, laboratory axis k's offset
    // and the origin of the X axis's numbering.
    void setRefValue(int k, float value);
    void setGrid(bool xAxis, bool on);
    void setAxisOffset(int k, float offset);
    void setXAxisOrigin(int origin);
    // ---- floating panels ----------------------------------------------------------
    // The drags of the coordinate legend, the statistics and components
    // panels, done on the state; the legend's double click puts it back in
    // its default place.
    chart::PanelDrag panelDrag();
    void legendToDefaultPlace();
    void exportView(bool tableShown);
    void print();

private:
    // While one is held the probe list's changes wait; the last one
    // released has the view show the rows once.
    class RowsShown;
    void probesChanged(ProbeFact fact);
    void buildProbeList();
    // The lists of `listing`, then `then` (the probe list built, or the
    // lanes placed).
    void listAgain(PeriodListing listing, void (GraphController::*then)());
    // After each list build: the selection taken back from the selection
    // string, the digital lanes placed.
    void afterListBuild();
    ProbeListHooks listHooks();
    void takeSelection();
    void placeDigitalLanes();
    // The reload's steps that read its drawing: the table marked due, the
    // pending reload ended, the continuity check.
    void finishReload();
    void checkContinuity();
    // The tail of a profile choice, and its steps after the drawing.
    void applyProfileTail();
    void finishProfile();
    void clickRow(int row, LoadReport& report);
    void reloadAndLegend();
    // The run of the presses joined (pressed_): the most they asked for.
    void runPresses();

    GraphState state_;
    tables::TableView table_;
    GraphView* view_ = nullptr;
    int rowsHeld_ = 0;
    bool rowsChanged_ = false;
    CommandPresses presses_;
    PressedCommands pressed_;
    // How the last painting ended: drawn, refused the plant (another
    // program's write held it past the wait; told in its box), or stopped
    // in a wait (the window went).
    enum class PaintEnd { Drawn, Refused, Stopped } paintEnd_ = PaintEnd::Drawn;
};

}  // namespace tarsel::viewer
