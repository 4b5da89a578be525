/*
 * Builds the graph window's widgets and helper panels around a shared controller and acts as that
 * controller's view, passing each show request to the panel that owns it. The panels' request
 * signals are wired to controller commands, and the painter's painted signal is wired to the
 * selector, the energy buttons and the panels. The load runs once per opening, from the show event
 * or a view switch, and the controller calls back at each load point for the widget-side step. The
 * table rebuild paces itself through callbacks that the constructor installs and the destructor
 * removes, because the controller outlives the window. Back either toggles the size, ends the
 * program, or returns to the menu and drops the native window once the click is over.
 */
#include "graphwindow/ui/graphwindow.h"

#include "graphwindow/ui/buttoncommands.h"
#include "graphwindow/ui/filterfit.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphpanels.h"
#include "graphwindow/ui/graphprinting.h"
#include "graphwindow/ui/areamouse.h"
#include "graphwindow/ui/energybuttons.h"
#include "graphwindow/ui/probeselectorview.h"
#include "graphwindow/ui/settingsinputs.h"
#include "graphwindow/ui/statsview.h"

#include "platform/embedding.h"
#include "platform/messages.h"
#include "platform/ui/leavinginput.h"
#include "platform/trace.h"
#include "shell/commandline.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/windowmodel.h"
#include "tables/statsource.h"
#include "tables/tableexport.h"
#include "tables/ui/statspanelwidget.h"
#include "viewer/defaultperiod.h"
#include "viewer/period.h"
#include "viewer/viewerload.h"
#include "viewer/viewerwork.h"
#include "viewer/windowcommands.h"
#include "viewer/windowlayout.h"
#include "viewer/windowtexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace tarsel::viewer {
namespace {

using tarsel::ui::px;
const QString kTitle = QStringLiteral("Tarsel 1000");

// Puts one translated text on a widget: a tooltip on any widget, otherwise the text of a label or
// a button; a null widget or one of any other kind is left unchanged.
void setText(QWidget* w, const WindowText& t) {
    if (!w) return;
    if (t.property == TextProperty::ToolTip) {
        w->setToolTip(t.text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(t.text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(t.text);
    }
}

}  // namespace

// owner_ keeps the shared controller alive and controller_ is the reference every member uses; it
// is declared after owner_, so *owner_ is valid when it binds. Construction order matters: c_
// comes before everything that takes it, and commands_, period_ and panels_ come before AreaMouse,
// which holds them by reference.
GraphWindow::GraphWindow(std::shared_ptr<GraphController> controller, PlantOpener opener)
    : TarselWindow(window::kGraph), owner_(std::move(controller)), controller_(*owner_), opener_(std::move(opener)) {
    c_ = ui::buildGraphControls(this, controller_.table());
    bar_ = new tarsel::ui::ButtonBar(this, ui::kGraphButtons, ButtonBarRules{true, false});
    // Buttons 8, 10 and 14 start with kTagNo; applyButtonBar later clears the tag of 8 when the
    // setup enables it.
    for (int i : {8, 10, 14}) bar_->setTag(i, kTagNo);
    bar_->clearOnMouseMove(this);
    bar_->clearOnMouseMove(c_.barraTop);
    connect(bar_, &tarsel::ui::ButtonBar::clicked, this, &GraphWindow::MiBtn_Click);
    period_ = new ui::PeriodPanel(this, c_, controller_);
    profiles_ = new ui::ProfilePanel(this, c_, controller_);
    stats_ = new ui::StatsView(
        this, c_, controller_,
        new tables::ui::StatsPanelWidget(c_.imgEstad, state(),
                                         {controller_.panelDrag(), [this](int row) { controller_.toggleStatsRow(row); }},
                                         tables::ui::StatsPanelWidget::Placement::FillsParent));
    commands_ = new ui::ButtonCommands(this, c_, controller_, *bar_, *period_, [this] { ScreenAdjust(); });
    settings_ = new ui::SettingsInputs(c_, controller_, this);
    filterFit_ = new ui::FilterFit(c_, this);
    selector_ = new ui::ProbeSelectorView(
        ui::SelectorState::of(state()), ui::SelectorControls{c_.OuterPict, c_.InnerPict, c_.vbar, c_.lblSonda0, c_.lblTipo0,
                                      c_.lblColor0, c_.txtSearch, c_.frameRegenerando, c_.Area},
        this);
    // Enter in the search box rebuilds the list for its text as a period
    // change does: the selection taken back, the digital lanes, the scroll
    // set-up.
    selector_->search = [this](const QString& text) { controller_.search(text); };
    painter_ = new ui::GraphPainter(controller_, c_.Area, c_.Area2, this);
    painter_->notice = [this](bool on) { showRegenerating(on); };
    painter_->waitEvents = [this] { waitEvents(); };
    stats_->waitEvents = [this] { waitEvents(); };
    // The table's rebuild (shown, exported or printed) under the wait
    // pointer and the notice, the window repainting between slices of rows.
    {
        tables::TableView& table = controller_.table();
        QPointer<GraphWindow> self(this);
        // Runs between slices of rows: it lets events run, then answers whether the read may go
        // on. Visibility is taken before the events, so a window that gets hidden during them ends
        // the read, while one that was already hidden keeps reading. A deleted window (the
        // QPointer is null) ends it as well.
        table.pacing.wait = [self] {
            const bool shown = self && self->isVisible();
            if (self) self->waitEvents();
            // Closed meanwhile (deleted later): the read ends.
            return self && (!shown || self->isVisible());
        };
        // Repeated calls with the same value are ignored through tableBusy_, so the override
        // cursor is pushed once and popped once per busy span.
        table.busy = [this](bool on) {
            if (on == tableBusy_) return;
            tableBusy_ = on;
            if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
            showRegenerating(on);
            if (!on) QApplication::restoreOverrideCursor();
        };
    }
    connect(painter_, &ui::GraphPainter::painted, selector_, [this] { selector_->SetScrollBar(); });
    panels_ = new ui::GraphPanels(this, c_, *selector_, controller_);
    energy_ = new ui::EnergyButtons(c_.Area, c_.Area2, controller_, this);
    // The panels only emit requests; each one is turned into the matching controller command here.
    connect(panels_, &ui::GraphPanels::swatchClicked, this, [this](int row) { controller_.swatchClick(row); });
    connect(panels_, &ui::GraphPanels::colourPicked, this, [this](int row, int swatch) { controller_.pickColour(row, swatch); });
    connect(panels_, &ui::GraphPanels::recolourAsked, this, [this] { controller_.recolourAll(); });
    connect(panels_, &ui::GraphPanels::visibilityFlagAsked, this, [this](int row) { controller_.switchVisibilityFlag(row); });
    connect(panels_, &ui::GraphPanels::selectionChanged, this, [this](bool energy) { energy_->setShown(energy); });
    connect(painter_, &ui::GraphPainter::painted, energy_, [this] { energy_->update(); });
    // Qt calls directly connected slots in connection order, so after each repaint the selector's
    // scroll bar and the energy buttons update before the panels take the paint result.
    connect(painter_, &ui::GraphPainter::painted, panels_, &ui::GraphPanels::showPaintResult);
    // Built last because it holds commands_, period_, the panels' coordinate legend and the bar by
    // reference.
    mouse_ = new ui::AreaMouse(this, c_, controller_, *commands_, *period_, panels_->coordLegend(), *bar_);
    mouse_->notice = [this](bool on) { showRegenerating(on); };
    setWindowTitle(tr_("MAIN", "3"));
    resize(800, 600);
    ScreenAdjust();
    // attach comes after every panel and the first layout exist, so any view call from the
    // controller finds them in place.
    controller_.attach(this);
}

GraphWindow::~GraphWindow() {
    // The controller outlives the window: the table's window callbacks go.
    tables::TableView& table = controller_.table();
    table.pacing.wait = {};
    table.busy = {};
    // A rebuild still marked busy left the wait cursor pushed; it is popped here because the busy
    // callback can no longer run.
    if (tableBusy_) QApplication::restoreOverrideCursor();
    controller_.detach(this);
}

// Button 0 is the one MiBtn_Click maps to back().
void GraphWindow::waitEvents() { tarsel::ui::runWaitEvents(this, bar_->button(0)); }

void GraphWindow::showRegenerating(bool on) {
    // Centred over the graph's place (the table's too).
    selector_->showRegenerating(on);
}

void GraphWindow::CopyDataMdb() { controller_.copyDataMdb(); }

// ---- the controller's view ----------------------------------------------------

void GraphWindow::repaintGraph(std::function<void()> then) { painter_->repaint(std::move(then)); }

// Each rebuild of the list for a period is shown; a Minaro list, read row
// by row from the supervisor's database, under the notice.
void GraphWindow::listRebuilding() {
    // Only the Minaro source shows the notice at the start; listRebuilt hides it for every source.
    if (state().plantData.dataSource == DataSource::Minaro) selector_->showRegenerating(true);
}

void GraphWindow::listRebuilt() { selector_->showRegenerating(false); }

void GraphWindow::showSelection() { selector_->showRows(); }
void GraphWindow::showPeriod() { period_->showState(); }
void GraphWindow::showAxes() { period_->showAxes(); }
void GraphWindow::showConfigPeriods() { period_->showConfigPeriods(); }
void GraphWindow::showStatsShown() {
    // Only the hide happens here; nothing is shown when statistics are on.
    if (!state().view.statsShown) c_.imgEstad->hide();
}
void GraphWindow::showViewSettings() {
    period_->showAxisTexts();
    settings_->showState();
}
void GraphWindow::showRangesFound() { period_->showRangesFound(); }
bool GraphWindow::paletteOpen() const { return panels_->paletteOpen(); }
void GraphWindow::selectionChanged(bool energyButtons) { panels_->showSelectionChange(energyButtons); }
void GraphWindow::LoadProfiles() { profiles_->LoadProfiles(); }
void GraphWindow::btnLeyenda_Click() { panels_->legendList().btnLeyenda_Click(); }
void GraphWindow::pintaLeyendaCOOR() { panels_->coordLegend().pintaLeyendaCOOR(ui::LegendRoom::of(state())); }
void GraphWindow::clearReadouts() { panels_->coordLegend().clearReadouts(); }
void GraphWindow::PintaComponentes() { panels_->PintaComponentes(); }
void GraphWindow::Statistics() { stats_->Statistics(); }
// The export is handed the application's active window, which need not be this one.
void GraphWindow::ExportTable() { tables::ExportTable(controller_.table(), QApplication::activeWindow()); }
void GraphWindow::ExportGraphic() { ui::exportPicture(this, state()); }
void GraphWindow::Imprimir() { ui::printView(this, controller_); }

// ---- the load and the views -----------------------------------------------------

void GraphWindow::ensureLoaded() {
    // loading_ stops a second load from starting when anything reaches ensureLoaded while a load
    // is running.
    if (!formLoaded_ && !loading_) Form_Load();
}

// Runs the controller's load with the opener's plant, or a default LoadPlant when there is no
// opener. formLoaded_ is set even when the report carries messages, and those messages are shown
// only after this returns.
void GraphWindow::Form_Load() {
    loading_ = true;
    LoadUi ui;
    // winId() makes the native window if there is none yet, so the load always gets a real handle.
    ui.windowHandle = [this] { return qint64(winId()); };
    // ui is captured by reference and ui.geometry is read when the point arrives, so the Geometry
    // point sees whatever the load has stored by then.
    ui.at = [this, &ui](LoadPoint point) { atLoadPoint(point, ui.geometry); };
    const LoadReport r = controller_.load(opener_ ? opener_() : LoadPlant{}, ui);
    loading_ = false;
    formLoaded_ = true;
    trace::line(QStringLiteral("LOAD %1 %2").arg(windowName(), state().plantData.plantId));
    tell(r.messages);
}

void GraphWindow::atLoadPoint(LoadPoint point, const QRect& g) {
    const GraphState& s = state();
    const AppContext& ctxt = ctx();
    switch (point) {
    case LoadPoint::SearchBox: c_.txtSearch->setVisible(s.setup.searchBoxShown); break;
    // Only the height changes, and it depends on whether the program type is LAB; the width is
    // kept.
    case LoadPoint::Palette: c_.LaPaleta->resize(c_.LaPaleta->width(), px(ctxt.gType == QLatin1String("LAB") ? 4125 : 1360)); break;
    case LoadPoint::MinaroRowFont:
        if (s.plantData.dataSource == DataSource::Minaro) c_.lblSonda0->setFont(QFont(QStringLiteral("Small Fonts"), 7));
        break;
    // px turns each coordinate of the stored geometry into pixels.
    case LoadPoint::Geometry: setGeometry(px(g.left()), px(g.top()), px(g.width()), px(g.height())); break;
    case LoadPoint::Texts:
        // The layout runs before the texts, so the caption fitting at the end of Translations
        // works on placed controls.
        ScreenAdjust();
        SetCharset(this);
        Translations();
        break;
    case LoadPoint::AxisBoxes: period_->showAxisTexts(); break;
    case LoadPoint::HeaderBar: c_.barraTop->move(0, 0); break;
    case LoadPoint::PlantCaption: c_.lblPlantInfo->setText(s.setup.plantCaption); break;
    case LoadPoint::GridColumn: c_.flxData->horizontalHeader()->setDefaultSectionSize(px(2100)); break;
    case LoadPoint::SelectorHidden: c_.InnerPict->hide(); break;
    case LoadPoint::SelectorShown:
        selector_->showRows();
        c_.InnerPict->show();
        break;
    case LoadPoint::Highlights: PintaBtn(kNoButton); break;
    case LoadPoint::ButtonBar: applyButtonBar(); break;
    case LoadPoint::QuickSelection:
        c_.cmbQuickSel->clear();
        c_.cmbQuickSel->addItems(s.setup.quickSelList);
        showPeriod();  // the list's entries are new: the quick selection shown again
        break;
    case LoadPoint::Panels:
    case LoadPoint::Hidden:
    case LoadPoint::Shown: break;  // the layout places the frame; showing is the caller's
    }
}

void GraphWindow::ScreenAdjust() {
    const AppContext& ctxt = ctx();
    // The window's pixel size goes in as twips, together with the program type, the data source
    // and the no-header switch.
    const WindowLayout L = viewer::ScreenAdjust({double(tarsel::ui::twips(width())), double(tarsel::ui::twips(height())),
                                                 ctxt.gType, state().plantData.dataSource, ctxt.gNoHeader});
    std::array<QWidget*, ui::kGraphButtons> hot{};
    // Each bar button is passed with the controls so that placeGraphControls places it as well.
    for (int i = 0; i < ui::kGraphButtons; ++i) hot[i] = bar_->button(i);
    ui::placeGraphControls(c_, L, this, hot);
}

void GraphWindow::Translations() {
    // Every window text goes to the control it names; a control that findControl does not find
    // gives a null widget, which setText skips.
    for (const WindowText& t : windowTexts()) setText(ui::findControl(this, t.control, t.index), t);
    c_.cmbQuickSel->clear();
    c_.cmbQuickSel->addItems(quickSelectionTexts());
    // The captions of the header buttons that carry no text of their own.
    c_.top[12].caption->setText(tr_("GENERAL", "8"));
    c_.top[13].caption->setText(QString());
    // The captions are refitted only after every text is in.
    ui::fitTopCaptions(c_);
    settings_->fitCaptions();
    filterFit_->fit();
}

void GraphWindow::applyButtonBar() {
    const WindowSetup& s = state().setup;
    auto use = [this](int i, bool on) {
        bar_->button(i)->setEnabled(on);
        // isVisibleTo(this) keeps an enabled button hidden while the header bar itself is hidden.
        bar_->button(i)->setVisible(on && c_.barraTop->isVisibleTo(this));
        c_.top[i].picture->setVisible(on);
        if (c_.top[i].caption) c_.top[i].caption->setVisible(on);
    };
    if (s.maximizeLabEnabled) bar_->setTag(8, QString());
    use(8, s.maximizeLabEnabled);
    use(12, s.deleteEnabled);
    use(13, s.componentsEnabled);
    use(14, s.moveFormEnabled);
    // The layout is redone because the set of shown buttons may have changed.
    ScreenAdjust();
}

void GraphWindow::applyView(const ViewVisibility& v) {
    c_.flxData->setVisible(v.flxData);
    c_.imgSaveGraphic->setVisible(v.imgSaveGraphic);
    c_.Area->setVisible(v.Area);
    c_.Area2->setVisible(v.Area2);
    c_.imgGraphic->setVisible(v.imgGraphic);
    c_.imgTable->setVisible(v.imgTable);
    // Header slot 2's caption changes with the view, so the captions are fitted again.
    c_.top[2].caption->setText(v.lblTopTable);
    ui::fitTopCaptions(c_);
    trace::line(QStringLiteral("VIEW %1 %2").arg(windowName(), viewer::viewModeName(state().viewMode)));
}

void GraphWindow::VerTabla() {
    // A switch before the first show still runs the load first.
    ensureLoaded();
    applyView(controller_.showTableView());
    // A reload with the graph shown left the table for now.
    controller_.ensureTable();
}

void GraphWindow::VerGrafico() {
    ensureLoaded();
    applyView(controller_.showGraphView());
}

void GraphWindow::embedInto(qint32 parentHandle) {
    // A handle of zero or below means there is no host, and nothing is done or shown.
    if (parentHandle <= 0) return;
    // The number as the caller wrote it (field 8 of /GX).
    const auto gx = switchText(commandLine(), kSwitchGx);
    const QString handleText = gx ? GetField(ownFields(*gx), QStringLiteral(":"), 8) : QString::number(parentHandle);
    WId host = 0;
    const embed::HostCheck check = embed::checkHostWindow(handleText, &host);
    // Only a check that passes and a host QWindow that can be made lead to reparenting; every
    // other path falls through to the refusal trace and message.
    if (check == embed::HostCheck::Ok) {
        if (QWindow* hostWindow = QWindow::fromWinId(host)) {
            // Makes the native window so that windowHandle() exists to be reparented.
            winId();
            if (windowHandle()) {
                windowHandle()->setParent(hostWindow);
                trace::line(QStringLiteral("EMBED %1 %2").arg(windowName(), handleText));
                return;
            }
        }
    }
    trace::line(QStringLiteral("EMBED refused %1: %2").arg(handleText, embed::describe(check)));
    tell({Translate(QStringLiteral("GRAPHIC"), QStringLiteral("306"))});
}

void GraphWindow::tell(const QStringList& messages) {
    if (messages.isEmpty()) return;
    // After the caller's own steps: a box waits while events run.
    QPointer<GraphWindow> self(this);
    QTimer::singleShot(0, this, [self, messages] {
        // The window can be deleted while a box waits; the check before each box then ends the
        // rest of the list.
        for (const QString& m : messages) {
            if (!self) return;
            myMsg(m, 65, kTitle);
        }
    });
}

void GraphWindow::showEvent(QShowEvent* e) {
    // The first show runs the load before the base class shows the window.
    ensureLoaded();
    TarselWindow::showEvent(e);
}

void GraphWindow::MiBtn_Click(int index) {
    // Indexes 0, 1, 2, 4, 9 and 13 are handled here; every other index goes to ButtonCommands.
    switch (index) {
    case 0: back(); return;
    case 1: showMinimized(); return;
    case 2:
        // Any mode other than graphic switches to the graph, so from the graph the button goes to
        // the table and from the table back again.
        if (viewMode() != viewer::ViewMode::Graphic) VerGrafico();
        else VerTabla();
        return;
    case 4: profiles_->save(); return;
    case 9:
        // Toggles the settings frame, fills it only when it has just become visible, and tells the
        // controller the new state.
        c_.frameConfig->setVisible(c_.frameConfig->isHidden());
        if (!c_.frameConfig->isHidden()) commands_->CargaFrameConfig();
        controller_.settingsPanelToggled(!c_.frameConfig->isHidden());
        return;
    case 13: c_.picComponentes->setVisible(!c_.picComponentes->isVisible()); return;
    default: commands_->MiBtn_Click(index); return;
    }
}

void GraphWindow::back() {
    WindowModel& model = WindowModel::instance();
    // The action depends on the context and on whether the program was started with a command
    // line.
    const BackAction action = backAction(ctx(), !commandLine().isEmpty());
    if (action == BackAction::ToggleSize) {
        commands_->toggleSize(0);
        return;
    }
    if (action == BackAction::EndProgram) {
        // Started for another program: no menu to go back to; the program
        // ends with its last window.
        model.unload(window::kTransport);
        model.unload(window::kDownload);
        model.unload(window::kMainMenu);
        unload();
        return;
    }
    PintaBtn(kNoButton);
    // leave() returns the text of anything it could not keep, or an empty text when everything was
    // kept.
    const QString notKept = controller_.leave();
    formLoaded_ = false;  // the next opening loads again
    model.showMainMenu();
    hide();
    // The window system's window goes as well, once this click is over: the
    // next opening makes a new one, in the normal state. A window the user
    // had minimised and brought back would otherwise keep asking the window
    // manager to map it minimised.
    QPointer<GraphWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        // Checked again when the timer fires: a window reopened or being unloaded in the meantime
        // keeps its native window.
        if (self && self->isHidden() && !self->unloading()) self->destroy();
    });
    // A period default.ini could not keep is told over the menu, as a
    // plant choice it could not keep is.
    if (!notKept.isEmpty()) myMsg(notKept, 48, kTitle);
}

void registerViewerWindows(PlantOpener opener) {
    // The window is made again after an unload; its state stays with the
    // controller.
    auto controller = std::make_shared<GraphController>();
    // Every window the factory makes shares this one controller and opener, captured by value.
    WindowModel::instance().registerWindow(window::kGraph,
                                           [controller, opener] { return new GraphWindow(controller, opener); });
}

}  // namespace tarsel::viewer
