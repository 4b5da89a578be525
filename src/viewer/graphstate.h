#pragma once
// The working state of the graph window: one object per window that the
// graph, the table view, the statistics, printing and export all read and
// write. Widgets only show it; code that needs no widget takes this object.
//
// It outlives the widget: unloading the window keeps every field; the load
// sets its own start values again (see resetForLoad()). The window's
// controller owns it (graphwindow/graphcontroller.h); tarselctl and the
// tests make their own.
//
// Dates are naive wall-clock values (QDateTime with the Qt::UTC spec, as the
// database helpers make them), so no time-zone rule shifts them. Positions
// and sizes are twips unless a field says millimetres. Colours are the
// 0xBBGGRR numbers (red + 256 x green + 65536 x blue).
#include "viewer/axesmodel.h"
#include "viewer/configperiodlist.h"
#include "viewer/datasource.h"
#include "viewer/periodmodel.h"
#include "viewer/plotgeometry.h"
#include "viewer/probelist.h"
#include "viewer/statspanel.h"
#include "viewer/told.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace tarsel::viewer {

inline constexpr int kMaxProbeRows = 2501;
inline constexpr int kMaxFixedFilters = 1000;

// The graph window's own flags: no other window reads them. The load sets
// the size; help mode and the dragged span live as long as the state.
struct WindowFlags {
    QString graphSize;              // "MAX" (work area, header bar) or "MIN" (the /GX geometry)
    bool helpMode = false;          // online-help mode: a chosen profile applies nothing
    QDateTime selFrom, selTo;       // the span last dragged on the graph (naive dates)
};

// The plant viewed and what the load read for it: the data source, its
// config.mdb, the fixed filters, the order list and the gas table. The
// load sets them (resetForLoad/resetViewSettings stay the one place a load
// resets).
struct PlantData {
    // The plant viewed and its data source, as the window's opener gave them
    // to the load (LoadPlant): every part of the window reads them here.
    QString plantId;
    DataSource dataSource = DataSource::Ts1000;
    bool hasConfig = false;                 // dbConfig: the plant's config.mdb is usable
    QString configPath;                     // its path (opened per read, never held open)
    int fixedFilterCount = 0;
    QStringList fixedFilters;               // entries 1..fixedFilterCount at 0..count-1
    QString orderList;
    int orderBy = 0;
    QString gasName;
    int gasScale = 0;
    int gasOffset = 0;
    std::vector<float> gasTable;            // the loaded steps (0..40 x gasScale); empty = no table
};

// What the load decided for the window, which the widgets show: the
// caption, the quick-selection entries and which buttons and boxes are
// usable. Only the load writes them (resetForLoad/resetViewSettings stay
// the one place a load resets the rest of the state).
struct WindowSetup {
    QString plantCaption;                   // "<key>:<plant name>", plain text
    QStringList quickSelList;               // quick-selection entries, "1-..." to "5-..." (+ "6-Auto Lab")
    bool searchBoxShown = false;            // Minaro: the selector's search box
    bool maximizeLabEnabled = false;        // button 8 usable ([CONFIG] maximizalab = "1")
    bool deleteEnabled = false;             // button 12 (gAllowDelete)
    bool componentsEnabled = false;         // button 13 (<root>/data/components.ini exists)
    bool moveFormEnabled = false;           // button 14, the drag handle ([CONFIG] moveform = "1")
};

// How the user set the view up: the title, the time axis's origin, step
// and divisions, grids, markers, reference lines, offsets, the legend's
// place and the panels shown, and the profile they came from. A load
// starts from the defaults (resetForLoad/resetViewSettings stay the one
// place a load resets); a profile or the settings panel writes them.
struct ViewSettings {
    QString graphTitle;
    int xAxisOrigin = 999;                  // 999 = none
    int xStepMinutes = 0;                   // 0 = the step table
    int xDivisions = 13;
    int coordLegendOn = 2;
    bool viewModified = false;
    bool autoScale = false;
    bool xGrid = true, yGrid = true;        // grid switches of the settings panel
    bool showDataPoints = false;            // sample markers
    std::array<bool, 2> refOn{};            // reference lines 1 (red) and 2 (blue)
    std::array<float, 2> refValue{};
    std::array<float, kMaxAxes> axisOffset{};  // laboratory per-axis offsets
    double legendX = 0, legendY = 0;        // the coordinate legend's place; 0 = the default place
    QString profileName;                    // current view profile, "" = none
    // The statistics panel is open (set() tells the listener, which hides
    // the panel when it is closed).
    Told<bool> statsShown{false};
    bool legendListShown = false;
};

// What a press on the graph, the legend, a panel or the drag handle began
// and a move or release goes on from: the measuring start, the drag
// starts and the panels' places while dragged. The load resets none of it
// (resetForLoad/resetViewSettings stay the one place a load resets).
struct MouseState {
    QDateTime measureStartDate;
    AxisValues measureStartValue{};
    double dragStartX = 0, dragStartY = 0;
    bool legendDragging = false;
    double legendDragX = 0, legendDragY = 0;
    bool statsDragging = false, componentsDragging = false;
    double panelDragX = 0, panelDragY = 0;
    double statsPanelX = 0, statsPanelY = 0, componentsPanelX = 0, componentsPanelY = 0;
    bool windowDragActive = false;
    double windowDragX = 0, windowDragY = 0;
};

// The two views of the window (viewmodes.h names them).
enum class ViewMode { Graphic, Table };

struct GraphState {
    // ---- plant, data source and side files -------------------------------
    PlantData plantData;

    // ---- probe list ------------------------------------------------------
    // The selector's rows, how many form the current list, the selection
    // string, the search text and the table's stale mark (their setters
    // tell the listener; see probelist.h).
    ProbeList probes;
    // The listed configuration periods and the chosen one (their setters
    // tell the listener; see configperiodlist.h).
    ConfigPeriodList configPeriods;
    // The rows the last box named as left out of the list (no valid data
    // file name): a rebuild that leaves out the same rows again (a period
    // change, a search) tells nothing. The load forgets them, so each
    // opening tells them once.
    QStringList leftOutTold;

    // ---- period and reloading -----------------------------------------------
    // The period (its setters are its only writers; see periodmodel.h).
    PeriodModel period;
    bool reloading = false;                 // a full reload is under way
    // Reads of rows (graph, table, statistics) under way that wait between
    // slices: meanwhile a reload or timer tick is skipped and a repaint
    // follows the read.
    int readsRunning = 0;

    // ---- view settings and modes ---------------------------------------------
    ViewMode viewMode = ViewMode::Graphic;
    ViewSettings view;
    bool zoomMode = false, deleteMode = false;

    // ---- what the load decided for the window (the widgets show it) ---------
    WindowSetup setup;

    // ---- axes and plot geometry (set by the unit assignment and the frame) ---
    // The Y axes are private (axesmodel.h): the members below read and
    // write them, and each change tells the axes' listener.
    // The screen's geometry; printing and export draw with copies of their own.
    PlotGeometry plot;

    // ---- series drawing ---------------------------------------------------
    bool energyBarMode = false;
    int energyPeriod = 0;                   // 0, 1 or 24 hours

    // ---- mouse, legend and panels ---------------------------------------------
    MouseState mouse;

    // ---- statistics panel ---------------------------------------------------
    // What imgEstad shows (visible while `statsShown`); its rows outlive
    // selections, see statspanel.h.
    StatsPanelState statsPanel;

    // ---- the window's own flags ------------------------------------------------
    WindowFlags window;

    GraphState() { resetAxes(-50.f, 50.f, 5.f, {}); }

    // ---- the Y axes (axesmodel.h) -------------------------------------------
    // The one listener of the axes (the window's controller).
    void setAxesListener(std::function<void()> listener) { axes_.setListener(std::move(listener)); }
    // How many axes the selected units use, and their units (the unit
    // assignment of the last drawing, see chart/units.h).
    int numAxes() const { return axes_.count(); }
    const std::array<QString, kAxisSlots>& axisUnit() const { return axes_.units(); }
    void setNumAxes(int n) { axes_.setCount(n); }
    void setAxisUnit(int k, const QString& unit) { axes_.setUnit(k, unit); }
    void setAxisUnits(int n, const std::array<QString, kAxisSlots>& units) { axes_.setUnits(n, units); }
    // Axis k as drawn and the texts of its boxes, written together: every
    // writer of an axis value goes through here (the repair of an empty axis
    // a drawing returns too, see chart/paintresult.h), so a value never
    // changes behind its box.
    void setAxis(int k, float mn, float mx, float inc, AxisTexts texts) { axes_.set(k, mn, mx, inc, std::move(texts)); }
    float axisMin(int k) const { return axes_.min(k); }
    float axisMax(int k) const { return axes_.max(k); }
    float axisInc(int k) const { return axes_.inc(k); }
    // The texts of axis k's settings boxes; setAxisTexts() takes them as
    // typed (they become the drawn axis when applied).
    const AxisTexts& axisTexts(int k) const { return axes_.texts(k); }
    void setAxisTexts(int k, AxisTexts texts) { axes_.setTexts(k, std::move(texts)); }
    // The drawn axes when zoom or delete mode began: saveAxes() keeps them,
    // zoom mode gives them back when it ends (the period's boxes are saved
    // with the period).
    using SavedAxis = AxesModel::Saved;
    void saveAxes() { axes_.save(); }
    const SavedAxis& savedAxis(int k) const { return axes_.saved(k); }
    // Sets axes 0..3 to one minimum, maximum and increment and their boxes
    // to one set of texts.
    void resetAxes(float mn, float mx, float inc, const AxisTexts& texts) { axes_.reset(mn, mx, inc, texts); }
    // The rows of the current list that are selected, in selector order.
    std::vector<int> selectedRows() const {
        std::vector<int> out;
        for (int i = 0; i < probes.count() && i < int(probes.size()); ++i)
            if (probes[i].selected()) out.push_back(i);
        return out;
    }
    // The start values the load sets; every other field keeps its value
    // from the window's previous opening.
    void resetForLoad() {
        probes.setCount(0);
        leftOutTold.clear();
        view.xAxisOrigin = 999;
        period.openPf();
        period.setContinuityPending(true);
        zoomMode = false;
        period.clearZoomFrom();
        plantData.hasConfig = false;
        plantData.configPath.clear();
        plantData.fixedFilterCount = 0;
        plantData.fixedFilters.clear();
        plantData.orderList.clear();
        view.coordLegendOn = 2;
        resetAxes(-50.f, 50.f, 5.f, {QStringLiteral("-50"), QStringLiteral("50"), QStringLiteral("5")});
        view.xDivisions = 13;
        probes.setTableStale(true);  // a new probe list: the last table is not this opening's
        resetViewSettings();
    }
    // The view a load starts from: the default view, never the last
    // plant's title, reference lines, grids, legend place, order list
    // number, selection, profile name or settings panel marks.
    void resetViewSettings() {
        view.graphTitle.clear();
        view.refOn = {};
        view.refValue = {};
        view.xGrid = view.yGrid = true;
        view.showDataPoints = false;
        view.axisOffset = {};
        view.xStepMinutes = 0;
        view.legendX = view.legendY = 0;
        plantData.orderBy = 0;
        probes.setSelectionString(QString());
        view.profileName.clear();
        view.viewModified = false;
    }

private:
    AxesModel axes_;
};

}  // namespace tarsel::viewer
