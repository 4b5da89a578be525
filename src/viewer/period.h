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
#include "viewer/graphviewer.h"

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
// pending and the configuration periods are listed again for the new period
// (when the plant has a configuration database). Returns whether a date
// was taken.
bool applyPickedDate(GraphViewer& v, bool end, const period::PickerValues& picked);

// ---- quick selection, reload, redraw -----------------------------------------

// cmbQuickSel_Click with the box's text `text` (kept in s.period.quickSel()).
void cmbQuickSel_Click(GraphViewer& v, const QString& text);

// Marks the reload as pending (the state the window shows).
void markPending(GraphState& s);

// btnRefreshAll_Click: the full reload. Widens the period to whole days
// when an energy probe is selected, rebuilds the order list, repaints the
// graph, marks the table view stale (built when the table is shown) or
// rebuilds it when the table is the view shown, ends the pending state
// and runs the continuity check when one is due. A reload asked for while
// one runs is skipped. Returns false when it was skipped.
bool btnRefreshAll_Click(GraphViewer& v);

// CheckDataContinuity with its outcome shown: breaks found give the
// window's notice and blinking marker (rangesFound).
void checkContinuity(GraphViewer& v);

// The table view about to be shown, exported or printed: builds it when a
// reload made it stale.
void ensureTable(GraphViewer& v);

// btnRefresh_Click: the redraw with fitted axes (a pending reload first).
void btnRefresh_Click(GraphViewer& v);

// btnRefresh_MouseDown: the right button (2) toggles the automatic reload;
// Ctrl (shift 2) switches the axis fitting off, otherwise on. Returns
// whether the button was handled.
bool btnRefresh_MouseDown(GraphState& s, int button, int shift);
// The redraw button's caption for the automatic reload's state.
QString refreshCaption(const GraphState& s);

// btnRange_Click(index): 0 the whole period, 1..3 one stretch between
// breaks; then the full reload.
void btnRange_Click(GraphViewer& v, int index);

// timer_refresh_Timer: the full reload, skipped while one runs.
bool timer_refresh_Timer(GraphViewer& v);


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
