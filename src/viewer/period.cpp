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

QString customQuickSelText() { return Translate(QStringLiteral("GRAPHIC"), QStringLiteral("29")); }

period::PickerValues openPicker(GraphState& s, bool end) {
    s.openPf();
    s.continuityPending = true;
    const PeriodBox& box = end ? s.txtTo : s.txtFrom;
    const auto shown = shownDate(box);
    return period::pickerStart(shown ? period::tagText(*shown) : box.tag, now());
}

void markPending(GraphState& s) { s.refreshPending = true; }

bool applyPickedDate(GraphState& s, bool end, const period::PickerValues& picked) {
    const auto d = period::pickedDate(picked);
    if (d) {
        (end ? s.txtTo : s.txtFrom).set(*d);
        s.quickSel = customQuickSelText();
        const auto from = tagDate(s.txtFrom.tag), to = tagDate(s.txtTo.tag);
        if (from && to && *from >= *to) {
            if (end) s.txtFrom.set(to->addDays(-1));
            else s.txtTo.set(from->addDays(1));
        }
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
    if (isRecorderSource(s.plantData.dataSource) && s.plantData.dataSource != DataSource::Krvt && s.plantData.hasConfig)
        return PeriodListing::ConfigPeriods;
    return PeriodListing::None;
}

void cmbQuickSel_Click(GraphState& s, const QString& text) {
    s.quickSel = text;
    s.openPf();
    s.continuityPending = true;
    if (text.startsWith(QLatin1Char('6'))) {
        const QString tag = s.probes.empty() ? QString() : s.probes.front().tag;
        BuscaFechas(s, tag);
        const auto from = tagDate(s.dateFromText), to = tagDate(s.dateToText);
        if (!s.dateFromText.isEmpty() && !s.dateToText.isEmpty() && from && to) {
            s.txtFrom.set(*from);
            s.txtTo.set(*to);
        }
    } else {
        period::applyQuickRange(text, now(), s.txtFrom, s.txtTo);
    }
    markPending(s);
    s.openPf();
}

std::optional<QDateTime> shownDate(const PeriodBox& box) {
    const auto tag = tagDate(box.tag);
    if (!tag) return std::nullopt;
    // An end widened before shows 23:59 of its day over a tag at the
    // midnight after it.
    const QDateTime before = tag->addSecs(-60);
    if (tag->time() == QTime(0, 0) && box.text == period::displayText(before)) return before;
    return tag;
}

std::optional<QDate> shownEndDay(const PeriodBox& box) {
    const auto shown = shownDate(box);
    if (!shown) return std::nullopt;
    return shown->date();
}

void widenToWholeDays(GraphState& s) {
    const auto from = tagDate(s.txtFrom.tag);
    const auto to = shownEndDay(s.txtTo);
    if (from) s.txtFrom.set(QDateTime(from->date(), QTime(0, 0), Qt::UTC));
    if (to) s.txtTo.setDayEnd(*to);
}

bool reloadAllowed(const GraphState& s) {
    // Not inside a reload, nor inside the wait of a read (a timer tick).
    return !s.reloading && s.readsRunning == 0;
}

void beginReload(GraphState& s, bool energySelected) {
    s.view.statsShown = false;
    if (energySelected) widenToWholeDays(s);
    CargaOrderby(s);
}

bool btnRefresh_MouseDown(GraphState& s, int button, int shift) {
    if (button != 2) return false;
    s.view.autoScale = shift != 2;
    s.autoRefresh = !s.autoRefresh;
    return true;
}

QString refreshCaption(const GraphState& s) { return s.autoRefresh ? QStringLiteral("refresh") : QString(); }

void selectRange(GraphState& s, int index) {
    if (index <= 0 || index > 3) {
        s.openPf();
    } else {
        s.pfFrom = s.rangeBreaks[index - 1];
        s.pfTo = s.rangeBreaks[index] == 0 ? kPfOpenTo : s.rangeBreaks[index];
    }
}

}  // namespace tarsel::viewer
