#include "graphwindow/graphcontroller.h"

#include "chart/selection.h"
#include "chart/series.h"
#include "chart/units.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/language.h"
#include "tables/numbertext.h"
#include "tables/statslayout.h"
#include "tables/statsource.h"
#include "viewer/configperiods.h"
#include "viewer/continuity.h"
#include "viewer/defaultperiod.h"
#include "viewer/period.h"
#include "viewer/probeselector.h"
#include "viewer/supervisionprobes.h"
#include "viewer/viewerwork.h"
#include "viewer/viewmodes.h"

#include <memory>
#include <utility>

namespace tarsel::viewer {

class GraphController::RowsShown {
public:
    explicit RowsShown(GraphController& c) : c_(c) { ++c_.rowsHeld_; }
    ~RowsShown() {
        if (--c_.rowsHeld_ > 0 || !c_.rowsChanged_) return;
        c_.rowsChanged_ = false;
        if (c_.view_) c_.view_->showSelection();
    }
    RowsShown(const RowsShown&) = delete;
    RowsShown& operator=(const RowsShown&) = delete;

private:
    GraphController& c_;
};

// What runs inside each list build: the date range of the first analog
// row, then (afterListBuild) the selection taken back and the lanes placed.
ProbeListHooks GraphController::listHooks() {
    ProbeListHooks hooks;
    hooks.firstAnalogRow = [](GraphState& st, const QString& tag) { BuscaFechas(st, tag); };
    hooks.afterBuild = [this](GraphState&) { afterListBuild(); };
    return hooks;
}

GraphController::GraphController()
    : table_(state_), presses_([this] { return !reloadAllowed(state_); }, [this] { runPresses(); }) {
    // The period tells this controller of each change, and the view shows
    // it: no command has to remember to show the period after it ran.
    state_.period.setListener([this] {
        if (view_) view_->showPeriod();
    });
    // The axes likewise: no command shows the axis boxes itself.
    state_.setAxesListener([this] {
        if (view_) view_->showAxes();
    });
    // The configuration periods and the statistics panel's flag too.
    state_.configPeriods.setListener([this] {
        if (view_) view_->showConfigPeriods();
    });
    state_.view.statsShown.setListener([this] {
        if (view_) view_->showStatsShown();
    });
    // The probe list's rows: the selector shows them again, once per
    // command that wrote them.
    state_.probes.setListener([this](ProbeFact fact) { probesChanged(fact); });
}

void GraphController::probesChanged(ProbeFact fact) {
    // The selection string and the search text are shown by no box, and
    // the stale table is built when it is shown, exported or printed.
    if (fact != ProbeFact::Rows) return;
    rowsChanged_ = true;
    const RowsShown once(*this);
}

// ---- the load ---------------------------------------------------------------------

LoadReport GraphController::load(const LoadPlant& plant) {
    LoadUi none;
    return load(plant, none);
}

LoadReport GraphController::load(const LoadPlant& plant, LoadUi& ui) {
    GraphState& s = state_;
    // The values under the mouse belong to the graph drawn before.
    if (view_) view_->clearReadouts();
    LoadRun run = loadSettings(s, plant, ui);
    // The list of view profiles, then the probe list its data source builds.
    if (view_) view_->LoadProfiles();
    switch (loadCaption(s, run, ui)) {
    case LoadList::Supervisor:
        reportSkipped(CalcularSondasInteractive(s, ProbeSources::fromState(s)), s);
        break;
    case LoadList::Recorder: {
        listNetworks();
        reportSkipped(CalcularSondas(s, ProbeSources::fromState(s), listHooks()), s);
        break;
    }
    case LoadList::None: break;
    }
    loadListBuilt(s, run, ui);
    // The default period and the first painting.
    for (const QString& entry : GetDefault(s)) applyQuickSelection(entry);
    repaint();
    // The probe named by /DEV, over the last day.
    if (!ctx().gCmdDevice.trimmed().isEmpty()) {
        applyQuickSelection(QStringLiteral("2-Ultimo dia"));
        for (int row : deviceRows(s, ctx().gCmdDevice)) clickRow(row, run.report);
        reloadAndLegend();
    }
    // A list of one probe shows it at once.
    if (showsOnlyProbe(s, run)) {
        clickRow(0, run.report);
        reloadAndLegend();
    }
    loadFinish(s, ui);
    return run.report;
}

void GraphController::clickRow(int row, LoadReport& report) {
    report.clickedRows.push_back(row);
    swatchClick(row);
}

void GraphController::reloadAndLegend() {
    reloadAll();
    if (view_) view_->btnLeyenda_Click();
}

// ---- the period -------------------------------------------------------------------

bool GraphController::pickDate(bool end, const period::PickerValues& picked) {
    const bool taken = applyPickedDate(state_, end, picked);
    // The probe list is built for the new period.
    listAgain(listingAfterPick(state_), &GraphController::buildProbeList);
    return taken;
}

void GraphController::applyQuickSelection(const QString& text) {
    cmbQuickSel_Click(state_, text);
    // The lanes are numbered again for the list.
    listAgain(listingAfterQuickSelection(state_), &GraphController::placeDigitalLanes);
}

void GraphController::listAgain(PeriodListing listing, void (GraphController::*then)()) {
    if (listing == PeriodListing::None) return;
    if (listing == PeriodListing::MinaroNetworks) listMinaroNetworks();
    else listNetworks();
    (this->*then)();
}

void GraphController::chooseNetwork(const QString& entry) {
    state_.configPeriods.setChosen(entry);
    buildProbeList();
}

bool GraphController::reloadAll(std::function<void()> then) {
    GraphState& s = state_;
    if (!reloadAllowed(s)) return false;
    // The reload runs until its drawing was checked: one asked for meanwhile
    // (a tick during a message box of a running repaint) is skipped.
    auto guard = std::make_shared<ReloadGuard>(s);
    if (view_) view_->clearReadouts();
    beginReload(s, countEnergy() > 0);
    // The continuity check reads what this reload's drawing read: a repaint
    // that had to wait for a running one is followed, not overtaken.
    repaint([this, guard, then = std::move(then)] {
        finishReload();
        if (then) then();
    });
    return true;
}

void GraphController::pressReload() {
    pressed_.reload = true;
    presses_.press();
}

void GraphController::runPresses() {
    // Presses from here on ask for another run.
    const PressedCommands pressed = std::exchange(pressed_, PressedCommands{});
    if (!pressed.reloads()) {
        if (pressed.redraw) redraw();
        return;
    }
    if (pressed.range) selectRange(state_, *pressed.range);
    // A redraw joined with a reload fits the axes to what the reload drew,
    // as a redraw after a range does: the graph drawn before (the one the
    // presses came during) may hold other rows.
    if (!pressed.redraw) {
        reloadAll();
        return;
    }
    state_.view.autoScale = true;
    reloadAll([this] { fitAxes(); });
}

void GraphController::finishReload() {
    GraphState& s = state_;
    // The table is built from the samples only when it is shown, exported
    // or printed.
    s.probes.setTableStale(true);
    // The reload's painting could not hold the plant (another program's
    // write held it past the wait): the table shown was emptied when the
    // painting ended (applyPaintResult), without a second wait and box. A
    // painting stopped in its wait (the window went) reads nothing more.
    // Either way the table is built at its next showing or click.
    const PaintEnd painted = view_ ? paintEnd_ : PaintEnd::Drawn;
    if (s.viewMode == ViewMode::Table && painted == PaintEnd::Drawn) ensureTable();
    s.period.setRefreshPending(false);
    if (s.period.continuityPending()) checkContinuity();
}

void GraphController::redraw() {
    state_.view.autoScale = true;
    if (state_.period.refreshPending()) reloadAll();
    fitAxes();
}

void GraphController::pressRedraw() {
    pressed_.redraw = true;
    presses_.press();
}

void GraphController::rangeButton(int index) {
    selectRange(state_, index);
    reloadAll();
}

void GraphController::pressRange(int index) {
    pressed_.range = index;
    presses_.press();
}

bool GraphController::timerTick() { return reloadAll(); }

void GraphController::switchEnergyMode() {
    chart::btnModeEner_Click(state_);
    reloadAll();
}

QString GraphController::stepEnergyPeriod() { return chart::btnIncEner_Click(state_); }

void GraphController::closeSettings(const SettingsTexts& texts) {
    if (btnCerrar_Click(state_, texts)) reloadAll();
    btnCerrar_Done(state_, texts);
}

void GraphController::closeSettingsPanel(const SettingsPanelValues& values) {
    takeAxisTexts(values.axes);
    state_.view.showDataPoints = values.showDataPoints;
    state_.view.refOn = values.refOn;
    closeSettings(values.texts);
}

void GraphController::takeAxisTexts(const std::array<AxisTexts, kMaxAxes>& typed) {
    for (int k = 0; k < kMaxAxes; ++k) state_.setAxisTexts(k, typed[size_t(k)]);
}

void GraphController::markSettingsChanged() { settingsChanged(state_); }

void GraphController::settingsPanelToggled(bool shown) {
    state_.view.viewModified = false;
    if (shown && view_) view_->showViewSettings();
}

bool GraphController::switchAutoRefresh(int button, int shift) { return btnRefresh_MouseDown(state_, button, shift); }

period::PickerValues GraphController::openPicker(bool end) { return viewer::openPicker(state_, end); }

void GraphController::fitAxes() {
    if (AutoAjuste(state_)) repaint();
}

void GraphController::checkContinuity() {
    const PfRange drawn = state_.period.drawnPf();
    if (CheckDataContinuity(state_, drawn) && view_) view_->showRangesFound();
}

// ---- the button bar's modes -------------------------------------------------------

bool GraphController::zoom() { return viewer::Zoom(state_); }
bool GraphController::toggleDeleteMode() { return viewer::AskDeleteData(state_); }
void GraphController::endDeleteMode() { viewer::endDeleteMode(state_); }
bool GraphController::toggleHelpMode() { return viewer::toggleHelpMode(state_.window); }
SizeToggle GraphController::toggleSize(int shift) { return viewer::toggleSize(state_.window, ctx(), shift); }

void GraphController::beginWindowDrag(double x, double y) {
    state_.mouse.windowDragActive = true;
    state_.mouse.windowDragX = x;
    state_.mouse.windowDragY = y;
}

void GraphController::endWindowDrag() { state_.mouse.windowDragActive = false; }

// ---- the mouse on the graph ---------------------------------------------------------

PressOutcome GraphController::areaPress(int button, int shift, double x, double y) {
    const PressOutcome out = areaMouseDown(state_, ctx(), button, shift, x, y);
    if (out.selecting) state_.view.statsShown.set(false);
    return out;
}

Readout GraphController::readoutAt(double x, double y) { return viewer::readoutAt(state_, x, y); }

ReleaseOutcome GraphController::areaRelease(int shift, double x) { return areaMouseUp(state_, shift, x); }

void GraphController::rowsDeleted() {
    markPending(state_);
    state_.period.setContinuityPending(true);
}

// ---- profiles -----------------------------------------------------------------------

std::optional<ProfileValues> GraphController::applyProfile(const QString& file, const QString& entry) {
    std::optional<ProfileValues> values = chooseProfile(state_, file, entry);
    if (!values) return values;
    applyProfileTail();
    // The profile set the period, the axes and the settings panel: every box
    // shows the state again, so a zoom or a delete saves what is shown.
    if (view_) view_->showViewSettings();
    return values;
}

void GraphController::setProfileName(const QString& boxText) { viewer::setProfileName(state_, boxText); }

void GraphController::applyProfileTail() {
    GraphState& st = state_;
    if (!isRecorderSource(st.plantData.dataSource)) takeSelection();
    applyQuickSelection(st.period.quickSel());
    placeDigitalLanes();
    repaint([this] { finishProfile(); });
}

void GraphController::finishProfile() {
    GraphState& st = state_;
    // The table is built when it is shown.
    st.probes.setTableStale(true);
    if (st.viewMode == ViewMode::Table) ensureTable();
    if (view_) view_->pintaLeyendaCOOR();
    checkContinuity();
    if (view_) view_->PintaComponentes();
    st.period.setRefreshPending(false);
}

// ---- probes ---------------------------------------------------------------------------

void GraphController::swatchClick(int row) {
    const bool paletteOpen = view_ && view_->paletteOpen();
    chart::ColorClick r;
    {
        // The selector shows the click's colours and lanes once, before
        // the legend and the energy buttons.
        const RowsShown once(*this);
        r = chart::lblColor_Click(state_, row, chart::SelectionEnv::fromState(state_), paletteOpen);
    }
    if (view_) view_->selectionChanged(r.energyButtons);
}

void GraphController::pickColour(int row, int swatch) {
    const RowsShown once(*this);
    chart::paleta_Click(state_, row, swatch, chart::SelectionEnv::fromState(state_));
}

void GraphController::recolourAll() {
    const RowsShown once(*this);
    chart::recolourAll(state_, chart::SelectionEnv::fromState(state_));
}

void GraphController::switchVisibilityFlag(int row) {
    if (row < 0 || row >= int(state_.probes.size())) return;
    const bool on = !state_.probes[size_t(row)].visibilityFlag;
    state_.probes.setVisibilityFlag(row, on);
    chart::writeVisibilityFlag(chart::SelectionEnv::fromState(state_), state_.probes[size_t(row)].caption, on);
}

void GraphController::search(const QString& text) {
    state_.probes.setSearchText(text);
    buildProbeList();
}

QString GraphController::leave() {
    const bool kept = SaveDefault(state_);
    state_.probes.setSelectionString(QString());
    if (kept) return QString();
    return withReason(Translate(QStringLiteral("NOTSTORED"), QStringLiteral("2")), ini::lastErrorOr(defaultIniPath()));
}

void GraphController::rebuildProbeList() { buildProbeList(); }

int GraphController::countEnergy() const { return chart::countEnergy(state_); }

void GraphController::listNetworks() {
    GraphState& s = state_;
    if (view_) view_->listRebuilding();
    {
        const RowsShown once(*this);
        const ProbeSources src = ProbeSources::fromState(s);
        const QString kept = keepsNetworkChoice(s.period.quickSel(), !s.view.profileName.isEmpty(), s.configPeriods.chosen())
                                 ? s.configPeriods.chosen()
                                 : QString();
        if (CalcNetworks(s, src, kept)) GUIProbes(s, src, listHooks());
    }
    if (view_) view_->listRebuilt();
}

void GraphController::listMinaroNetworks() {
    GraphState& s = state_;
    if (view_) view_->listRebuilding();
    {
        const RowsShown once(*this);
        const ProbeSources src = ProbeSources::fromState(s);
        if (CalcNetworksMinaro(s, src)) GUIProbes(s, src, listHooks());
    }
    if (view_) view_->listRebuilt();
}

void GraphController::buildProbeList() {
    if (view_) view_->listRebuilding();
    {
        const RowsShown once(*this);
        GUIProbes(state_, ProbeSources::fromState(state_), listHooks());
    }
    if (view_) view_->listRebuilt();
}

void GraphController::afterListBuild() {
    takeSelection();
    placeDigitalLanes();
}

void GraphController::takeSelection() { chart::GetSelectionFromMemory(state_); }

void GraphController::placeDigitalLanes() { chart::CalculaPosicionesDigitales(state_, state_.plantData.dataSource); }

// ---- the views --------------------------------------------------------------------------

void GraphController::repaint(std::function<void()> then) {
    if (view_) view_->repaintGraph(std::move(then));
    else if (then) then();
}

void GraphController::applyPaintResult(const chart::PaintResult& result) {
    const chart::SeriesReport& r = result.series;
    paintEnd_ = r.plantRefused                   ? PaintEnd::Refused
                : r.abandoned && !r.overtaken ? PaintEnd::Stopped
                                              : PaintEnd::Drawn;
    chart::applyPaintResult(state_, result);
    // A reload in the table view whose painting could not hold the plant:
    // the table of the earlier period is emptied (its grid says the rows
    // could not be read) now, before the painting's box is told, so the
    // box never stands over rows the reload did not read.
    if (paintEnd_ == PaintEnd::Refused && state_.reloading && state_.viewMode == ViewMode::Table) table_.readRefused();
}

std::shared_ptr<void> GraphController::readingRows() { return std::make_shared<ReadingScope>(state_.readsRunning); }

void GraphController::rebuildTable() { table_.PintaTabla(); }

void GraphController::ensureTable() {
    if (!state_.probes.tableStale()) return;
    state_.probes.setTableStale(false);
    rebuildTable();
}

ViewVisibility GraphController::showGraphView() { return VerGrafico(state_); }
ViewVisibility GraphController::showTableView() { return VerTabla(state_); }
void GraphController::copyDataMdb() { CopyDataMdb(state_); }

void GraphController::translateStatsCaptions() { tables::translateStatsCaptions(state_.statsPanel); }

void GraphController::closeStats() { state_.view.statsShown.set(false); }

tables::StatsRun GraphController::openStats(double areaWidth, double areaHeight, const ReadPacing& pacing) {
    tables::translateStatsCaptions(state_.statsPanel);
    state_.view.statsShown.set(true);
    tables::StatsOptions o = tables::StatsOptions::fromState(state_);
    o.areaWidth = areaWidth;
    o.areaHeight = areaHeight;
    o.pacing = pacing;
    const ReadingScope reading(state_.readsRunning);
    return tables::computeStatistics(state_, o);
}

void GraphController::toggleStatsRow(int row) { tables::toggleStatsRow(state_.statsPanel, row, tables::systemDecimal()); }

void GraphController::setRefValue(int k, float value) {
    if (k >= 0 && k < 2) state_.view.refValue[size_t(k)] = value;
}

void GraphController::setGrid(bool xAxis, bool on) {
    (xAxis ? state_.view.xGrid : state_.view.yGrid) = on;
    settingsChanged(state_);
}

void GraphController::setAxisOffset(int k, float offset) {
    if (k >= 0 && k < kMaxAxes) state_.view.axisOffset[size_t(k)] = offset;
}

void GraphController::setXAxisOrigin(int origin) { state_.view.xAxisOrigin = origin; }

chart::PanelDrag GraphController::panelDrag() { return chart::panelDragOn(state_); }

void GraphController::legendToDefaultPlace() { chart::Leyenda_DblClick(state_.view); }

void GraphController::statistics() {
    // Without a window only the state's panel is toggled and computed.
    if (view_) view_->Statistics();
    else tables::Statistics(state_, tables::StatsOptions::fromState(state_));
}

void GraphController::exportView(bool tableShown) {
    if (!view_) return;
    if (tableShown) view_->ExportTable();
    else view_->ExportGraphic();
}

void GraphController::print() {
    if (view_) view_->Imprimir();
}

}  // namespace tarsel::viewer
