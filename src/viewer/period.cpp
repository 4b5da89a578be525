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

// Resets the reload state when it ends or is skipped.
struct ReloadGuard {
    explicit ReloadGuard(GraphState& s) : s_(s) { s_.reloading = true; }
    ~ReloadGuard() { s_.reloading = false; }
    GraphState& s_;
};

void run(const std::function<void(GraphState&)>& hook, GraphState& s) {
    if (hook) hook(s);
}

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

bool applyPickedDate(GraphViewer& v, bool end, const period::PickerValues& picked) {
    GraphState& s = v.state;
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
    if (s.plantData.dataSource == DataSource::Minaro) {
        run(v.hooks.CalcNetworksMinaro, s);
        run(v.hooks.GUIProbes, s);
    } else if (isRecorderSource(s.plantData.dataSource) && s.plantData.hasConfig) {
        // Without a configuration database there are no periods to list.
        run(v.hooks.CalcNetworks, s);
        run(v.hooks.GUIProbes, s);
    }
    return d.has_value();
}

void cmbQuickSel_Click(GraphViewer& v, const QString& text) {
    GraphState& s = v.state;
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
    if (s.plantData.dataSource == DataSource::Minaro) {
        run(v.hooks.CalcNetworksMinaro, s);
        run(v.hooks.CalculaPosicionesDigitales, s);
    } else if (isRecorderSource(s.plantData.dataSource) && s.plantData.dataSource != DataSource::Krvt && s.plantData.hasConfig) {
        run(v.hooks.CalcNetworks, s);
        run(v.hooks.CalculaPosicionesDigitales, s);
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

bool btnRefreshAll_Click(GraphViewer& v) {
    GraphState& s = v.state;
    // Not inside a reload, nor inside the wait of a read (a timer tick).
    if (s.reloading || s.readsRunning > 0) return false;
    ReloadGuard guard(s);
    s.view.statsShown = false;
    runHook(v.commands.clearReadouts, s);
    if (v.hooks.countEnergy && v.hooks.countEnergy(s) > 0) widenToWholeDays(s);
    CargaOrderby(s);
    run(v.hooks.PintaGrafico, s);
    // The table is built from the work database only when it is shown,
    // exported or printed.
    s.tableStale = true;
    if (s.viewMode == ViewMode::Table) ensureTable(v);
    s.refreshPending = false;
    if (s.continuityPending) checkContinuity(v);
    return true;
}

void checkContinuity(GraphViewer& v) {
    if (CheckDataContinuity(v.state, v.state.drawnPf) && v.hooks.rangesFound) v.hooks.rangesFound(v.state);
}

void ensureTable(GraphViewer& v) {
    if (!v.state.tableStale) return;
    v.state.tableStale = false;
    run(v.hooks.PintaTabla, v.state);
}

void btnRefresh_Click(GraphViewer& v) {
    v.state.view.autoScale = true;
    if (v.state.refreshPending) btnRefreshAll_Click(v);
    AutoAjuste(v);
}

bool btnRefresh_MouseDown(GraphState& s, int button, int shift) {
    if (button != 2) return false;
    s.view.autoScale = shift != 2;
    s.autoRefresh = !s.autoRefresh;
    return true;
}

QString refreshCaption(const GraphState& s) { return s.autoRefresh ? QStringLiteral("refresh") : QString(); }

void btnRange_Click(GraphViewer& v, int index) {
    GraphState& s = v.state;
    if (index <= 0 || index > 3) {
        s.openPf();
    } else {
        s.pfFrom = s.rangeBreaks[index - 1];
        s.pfTo = s.rangeBreaks[index] == 0 ? kPfOpenTo : s.rangeBreaks[index];
    }
    btnRefreshAll_Click(v);
}

bool timer_refresh_Timer(GraphViewer& v) { return btnRefreshAll_Click(v); }

}  // namespace tarsel::viewer
