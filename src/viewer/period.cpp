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
    s.period.openPf();
    s.period.setContinuityPending(true);
    const PeriodBox& box = end ? s.period.to() : s.period.from();
    const auto shown = shownDate(box);
    return period::pickerStart(shown ? period::tagText(*shown) : box.tag, now());
}

void markPending(GraphState& s) { s.period.setRefreshPending(true); }

bool applyPickedDate(GraphViewer& v, bool end, const period::PickerValues& picked) {
    GraphState& s = v.state;
    const auto d = period::pickedDate(picked);
    if (d) {
        PeriodBox fromBox = s.period.from(), toBox = s.period.to();
        (end ? toBox : fromBox).set(*d);
        const auto from = tagDate(fromBox.tag), to = tagDate(toBox.tag);
        if (from && to && *from >= *to) {
            if (end) fromBox.set(to->addDays(-1));
            else toBox.set(from->addDays(1));
        }
        s.period.setBoxes(fromBox, toBox);
        s.period.setQuickSel(customQuickSelText());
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
    s.period.setQuickSel(text);
    s.period.openPf();
    s.period.setContinuityPending(true);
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
        if (period::applyQuickRange(text, now(), fromBox, toBox)) s.period.setBoxes(fromBox, toBox);
    }
    if (s.plantData.dataSource == DataSource::Minaro) {
        run(v.hooks.CalcNetworksMinaro, s);
        run(v.hooks.CalculaPosicionesDigitales, s);
    } else if (isRecorderSource(s.plantData.dataSource) && s.plantData.dataSource != DataSource::Krvt && s.plantData.hasConfig) {
        run(v.hooks.CalcNetworks, s);
        run(v.hooks.CalculaPosicionesDigitales, s);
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
    if (from) fromBox.set(QDateTime(from->date(), QTime(0, 0), Qt::UTC));
    if (to) toBox.setDayEnd(*to);
    s.period.setBoxes(fromBox, toBox);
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
    s.period.setRefreshPending(false);
    if (s.period.continuityPending()) checkContinuity(v);
    return true;
}

void checkContinuity(GraphViewer& v) {
    const PfRange drawn = v.state.period.drawnPf();
    if (CheckDataContinuity(v.state, drawn) && v.hooks.rangesFound) v.hooks.rangesFound(v.state);
}

void ensureTable(GraphViewer& v) {
    if (!v.state.tableStale) return;
    v.state.tableStale = false;
    run(v.hooks.PintaTabla, v.state);
}

void btnRefresh_Click(GraphViewer& v) {
    v.state.view.autoScale = true;
    if (v.state.period.refreshPending()) btnRefreshAll_Click(v);
    AutoAjuste(v);
}

bool btnRefresh_MouseDown(GraphState& s, int button, int shift) {
    if (button != 2) return false;
    s.view.autoScale = shift != 2;
    s.period.setAutoRefresh(!s.period.autoRefresh());
    return true;
}

QString refreshCaption(const GraphState& s) { return s.period.autoRefresh() ? QStringLiteral("refresh") : QString(); }

void btnRange_Click(GraphViewer& v, int index) {
    GraphState& s = v.state;
    if (index <= 0 || index > 3) {
        s.period.openPf();
    } else {
        const auto& breaks = s.period.rangeBreaks();
        s.period.setPf(breaks[index - 1], breaks[index] == 0 ? kPfOpenTo : breaks[index]);
    }
    btnRefreshAll_Click(v);
}

bool timer_refresh_Timer(GraphViewer& v) { return btnRefreshAll_Click(v); }

}  // namespace tarsel::viewer
