#pragma once
// The period of the graph window and its reload, without widgets: the date
// picker's open and OK, the quick selection, the full reload, the redraw,
// the right button that toggles the automatic reload, the range buttons
// and the timer tick. Every date is taken from the boxes' tags (or the
// clock service), never from the shown locale text.
//
// A change of the period never reloads by itself: it marks the reload as
// pending (refreshPending), which the window shows as the highlighted
// full-reload button with the redraw and range buttons disabled.
#include "shell/periodtext.h"
#include "viewer/graphstate.h"

#include <QDateTime>
#include <optional>

namespace tarsel::viewer {

// Back colours of the full-reload button.
inline constexpr quint32 kPendingColour = 0xE9E2DC;
inline constexpr quint32 kUpToDateColour = 0xFFFFFF;
inline constexpr int kAutoRefreshMs = 10000;

// The quick-selection entry that chooses a custom period (GRAPHIC/29).
QString customQuickSelText();

// ---- the date picker -------------------------------------------------------

// btnFrom_Click / btnTo_Click: opens the range to the whole period, asks for
// a continuity check, and gives the picker's start values: the date the box
// shows (an end widened to whole days shows 23:59 of its day over a tag at
// the next midnight: 23:59 of that day), else the box's tag when it is a
// date, else now. Confirming it unchanged leaves the period as it was. Also
// when the picker is then cancelled.
period::PickerValues openPicker(GraphState& s, bool end);

// btnOkCalendar_Click: applies the five picker texts to the start (end =
// false) or the end box. Start >= end moves the other box by one day. An
// impossible date (30 February) changes no box. Either way the reload is
// pending. Returns whether a date was taken. The graph window's controller
// then lists the configuration periods again for the new period
// (listingAfterPick).
bool applyPickedDate(GraphState& s, bool end, const period::PickerValues& picked);

// What a change of the period lists again: a Minaro site's networks, the
// recorder's configuration periods (only with a configuration database), or
// nothing.
enum class PeriodListing { None, MinaroNetworks, ConfigPeriods };
// After a picked date (every recorder source).
PeriodListing listingAfterPick(const GraphState& s);
// After a quick selection (not in the KRVT mode).
PeriodListing listingAfterQuickSelection(const GraphState& s);

// ---- quick selection, reload, redraw -----------------------------------------

// cmbQuickSel_Click with the box's text `text` (kept in s.period.quickSel()): the
// boxes for the entry, the range opened, the reload pending. The
// controller lists the periods again (listingAfterQuickSelection).
void cmbQuickSel_Click(GraphState& s, const QString& text);

// Marks the reload as pending (the state the window shows).
void markPending(GraphState& s);

// The full reload (btnRefreshAll_Click) is run by the graph window's
// controller: it widens the period to whole days when an energy probe is
// selected, rebuilds the order list, repaints the graph, marks the table
// view stale (built when the table is shown) or rebuilds it when the table
// is the view shown, ends the pending state and runs the continuity check
// when one is due. A reload asked for while one runs is skipped. These are
// its steps on the state.

// Whether a reload may start: none runs, and no read is waiting (a timer
// tick during one is skipped).
bool reloadAllowed(const GraphState& s);
// Marks the state as reloading for the guard's life.
class ReloadGuard {
public:
    explicit ReloadGuard(GraphState& s) : s_(s) { s_.reloading = true; }
    ~ReloadGuard() { s_.reloading = false; }
    ReloadGuard(const ReloadGuard&) = delete;
    ReloadGuard& operator=(const ReloadGuard&) = delete;

private:
    GraphState& s_;
};
// The reload's first steps: the statistics panel closed, the period
// widened to whole days with an energy probe selected, the order list.
void beginReload(GraphState& s, bool energySelected);

// btnRefresh_MouseDown: the right button (2) toggles the automatic reload;
// Ctrl (shift 2) switches the axis fitting off, otherwise on. Returns
// whether the button was handled.
bool btnRefresh_MouseDown(GraphState& s, int button, int shift);
// The redraw button's caption for the automatic reload's state.
QString refreshCaption(const GraphState& s);

// btnRange_Click(index): 0 the whole period, 1..3 one stretch between
// breaks (the controller then reloads).
void selectRange(GraphState& s, int index);

// ---- energy widening (exposed for its test) ----------------------------------

// The date a box shows: its tag's date, or 23:59 of the day before for an
// end already widened (shown 23:59 over a tag at the next midnight).
std::optional<QDateTime> shownDate(const PeriodBox& box);
// The day the end box shows.
std::optional<QDate> shownEndDay(const PeriodBox& box);

// The period widened to whole days: start at 00:00 of its day, end shown as
// 23:59 of the day the end box shows, with the tag at 00:00 of the next day.
// Widening a widened period changes nothing, so every reload keeps the
// period the user chose.
void widenToWholeDays(GraphState& s);

}  // namespace tarsel::viewer
