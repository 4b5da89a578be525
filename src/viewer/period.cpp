/*
 * Handles the graph window's period controls: the date pickers, the quick selection, whole-day
 * widening for energy probes, the reload gate, the auto-refresh toggle and the range selection.
 * Each change edits copies of the from and to boxes and commits them together with setBoxes, then
 * only marks a refresh as pending instead of reloading. The caller asks listingAfterPick or
 * listingAfterQuickSelection which period list to rebuild next. Picker and quick-selection changes
 * reopen the range (openPf) and mark a continuity check as pending.
 */
#include "viewer/period.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "shell/context.h"
#include "shell/language.h"
#include "viewer/axissettings.h"
#include "viewer/continuity.h"
#include "viewer/defaultperiod.h"
#include "viewer/orderlist.h"

namespace tarsel::viewer {
namespace {

using period::tagDate;

}  // namespace

// The text the quick selection shows once a date has been picked by hand.
QString customQuickSelText() { return Translate(QStringLiteral("GRAPHIC"), QStringLiteral("29")); }

period::PickerValues openPicker(GraphState& s, bool end) {
    s.period.openPf();
    s.period.setContinuityPending(true);
    const PeriodBox& box = end ? s.period.to() : s.period.from();
    const auto shown = shownDate(box);
    // The picker starts at the date the box shows, so an end that was already widened opens at
    // 23:59 of its day; without a parsable tag it falls back to the raw tag text.
    return period::pickerStart(shown ? period::tagText(*shown) : box.tag, now());
}

void markPending(GraphState& s) { s.period.setRefreshPending(true); }

bool applyPickedDate(GraphState& s, bool end, const period::PickerValues& picked) {
    const auto d = period::pickedDate(picked);
    // An unparsable pick changes no box, but still marks a refresh as pending and returns false.
    if (d) {
        PeriodBox fromBox = s.period.from(), toBox = s.period.to();
        (end ? toBox : fromBox).set(*d);
        const auto from = tagDate(fromBox.tag), to = tagDate(toBox.tag);
        // Keeps the start before the end: picking an end of 3 March while the start is 5 March
        // moves the start to 2 March, and picking a start at or after the end moves the end to one
        // day after the start.
        if (from && to && *from >= *to) {
            if (end) fromBox.set(to->addDays(-1));
            else toBox.set(from->addDays(1));
        }
        s.period.setBoxes(fromBox, toBox);
        s.period.setQuickSel(customQuickSelText());
    }
    markPending(s);
    return d.has_value();
}

PeriodListing listingAfterPick(const GraphState& s) {
    if (s.plantData.dataSource == DataSource::Minaro) return PeriodListing::MinaroNetworks;
    // Without a configuration database there are no periods to list.
    if (isRecorderSource(s.plantData.dataSource) && s.plantData.hasConfig) return PeriodListing::ConfigPeriods;
    return PeriodListing::None;
}

PeriodListing listingAfterQuickSelection(const GraphState& s) {
    if (s.plantData.dataSource == DataSource::Minaro) return PeriodListing::MinaroNetworks;
    // Unlike after a pick, a Krvt source lists no configuration periods here.
    if (isRecorderSource(s.plantData.dataSource) && s.plantData.dataSource != DataSource::Krvt && s.plantData.hasConfig)
        return PeriodListing::ConfigPeriods;
    return PeriodListing::None;
}

void cmbQuickSel_Click(GraphState& s, const QString& text) {
    s.period.setQuickSel(text);
    s.period.openPf();
    s.period.setContinuityPending(true);
    // Choices starting with '6' take their dates from the first probe's data through BuscaFechas;
    // the boxes change only when both found texts are non-empty and parse.
    if (text.startsWith(QLatin1Char('6'))) {
        const QString tag = s.probes.empty() ? QString() : s.probes.front().tag;
        BuscaFechas(s, tag);
        const auto from = tagDate(s.period.dateFromText()), to = tagDate(s.period.dateToText());
        if (!s.period.dateFromText().isEmpty() && !s.period.dateToText().isEmpty() && from && to) {
            PeriodBox fromBox, toBox;
            fromBox.set(*from);
            toBox.set(*to);
            s.period.setBoxes(fromBox, toBox);
        }
    } else {
        PeriodBox fromBox = s.period.from(), toBox = s.period.to();
        // Other choices are computed from now; the boxes are committed only when applyQuickRange
        // accepts the text.
        if (period::applyQuickRange(text, now(), fromBox, toBox)) s.period.setBoxes(fromBox, toBox);
    }
    markPending(s);
    s.period.openPf();
}

std::optional<QDateTime> shownDate(const PeriodBox& box) {
    const auto tag = tagDate(box.tag);
    if (!tag) return std::nullopt;
    // An end widened before shows 23:59 of its day over a tag at the
    // midnight after it.
    const QDateTime before = tag->addSecs(-60);
    // Example: a tag at 00:00 on 6 March whose box text shows 23:59 on 5 March returns 23:59 on 5
    // March.
    if (tag->time() == QTime(0, 0) && box.text == period::displayText(before)) return before;
    return tag;
}

std::optional<QDate> shownEndDay(const PeriodBox& box) {
    const auto shown = shownDate(box);
    if (!shown) return std::nullopt;
    return shown->date();
}

void widenToWholeDays(GraphState& s) {
    const auto from = tagDate(s.period.from().tag);
    const auto to = shownEndDay(s.period.to());
    PeriodBox fromBox = s.period.from(), toBox = s.period.to();
    // The start moves to midnight UTC of its day.
    if (from) fromBox.set(QDateTime(from->date(), QTime(0, 0), Qt::UTC));
    // The end uses the day the box shows, so an end that is already widened stays on its day
    // instead of moving on by one.
    if (to) toBox.setDayEnd(*to);
    s.period.setBoxes(fromBox, toBox);
}

bool reloadAllowed(const GraphState& s) {
    // Not inside a reload, nor inside the wait of a read (a timer tick).
    return !s.reloading && s.readsRunning == 0;
}

void beginReload(GraphState& s, bool energySelected) {
    // Statistics are hidden and the order list is reread at the start of every reload.
    s.view.statsShown.set(false);
    if (energySelected) widenToWholeDays(s);
    CargaOrderby(s);
}

bool btnRefresh_MouseDown(GraphState& s, int button, int shift) {
    // Only button 2 is handled; a shift value of 2 turns autoscale off and any other value turns
    // it on, and auto refresh flips each time.
    if (button != 2) return false;
    s.view.autoScale = shift != 2;
    s.period.setAutoRefresh(!s.period.autoRefresh());
    return true;
}

QString refreshCaption(const GraphState& s) { return s.period.autoRefresh() ? QStringLiteral("refresh") : QString(); }

void selectRange(GraphState& s, int index) {
    if (index <= 0 || index > 3) {
        s.period.openPf();
    } else {
        const auto& breaks = s.period.rangeBreaks();
        // Index 1..3 takes the range between break index-1 and break index; a zero break at index
        // leaves the range open up to kPfOpenTo. Any other index reopens the whole period.
        s.period.setPf(breaks[index - 1], breaks[index] == 0 ? kPfOpenTo : breaks[index]);
    }
}

}  // namespace tarsel::viewer
