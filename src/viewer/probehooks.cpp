#include "viewer/probehooks.h"

#include "viewer/configperiods.h"
#include "viewer/continuity.h"
#include "viewer/probeselector.h"
#include "viewer/refrigerant.h"
#include "viewer/supervisionprobes.h"

namespace tarsel::viewer {
namespace {

// What runs around each list build: the date range of the first analog
// row, then the selection taken back from the selection string and the
// digital lanes of the restored selection.
ProbeListHooks listHooks(GraphViewer& v) {
    ProbeListHooks h;
    h.firstAnalogRow = [](GraphState& s, const QString& tag) { BuscaFechas(s, tag); };
    h.afterBuild = [&v](GraphState& s) {
        runHook(v.commands.GetSelectionFromMemory, s);
        if (const auto& lanes = v.hooks.CalculaPosicionesDigitales) lanes(s);
    };
    return h;
}

// A list rebuild for a period, between the steps around it.
std::function<void(GraphState&)> around(const ListRebuildSteps& steps, std::function<void(GraphState&)> build) {
    return [steps, build = std::move(build)](GraphState& s) {
        if (steps.before) steps.before();
        build(s);
        if (steps.after) steps.after();
    };
}

}  // namespace

void installProbeModel(GraphViewer& v, ListRebuildSteps steps) {
    LoadHooks& hooks = v.hooks;
    hooks.CargaGas = [](GraphState& s, const QString& gas) { CargaGas(s, gas); };
    hooks.CalcularSondasInteractive = [](GraphState& s) {
        reportSkipped(CalcularSondasInteractive(s, ProbeSources::fromState(s)));
    };
    // Both listings end with the rebuild of the selector.
    hooks.CalcNetworks = around(steps, [&v](GraphState& s) {
        const ProbeSources src = ProbeSources::fromState(s);
        const QString kept =
            keepsNetworkChoice(s.period.quickSel(), !s.view.profileName.isEmpty(), s.networkText) ? s.networkText : QString();
        if (CalcNetworks(s, src, kept)) GUIProbes(s, src, listHooks(v));
    });
    hooks.CalcNetworksMinaro = around(steps, [&v](GraphState& s) {
        const ProbeSources src = ProbeSources::fromState(s);
        if (CalcNetworksMinaro(s, src)) GUIProbes(s, src, listHooks(v));
    });
    hooks.GUIProbes = around(steps, [&v](GraphState& s) { GUIProbes(s, ProbeSources::fromState(s), listHooks(v)); });
    hooks.CalcularSondas = [&v](GraphState& s) {
        reportSkipped(CalcularSondas(s, ProbeSources::fromState(s), listHooks(v)));
    };
}

}  // namespace tarsel::viewer
