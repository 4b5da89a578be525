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
ProbeListHooks listHooks() {
    ProbeListHooks h;
    h.firstAnalogRow = [](GraphState& s, const QString& tag) { BuscaFechas(s, tag); };
    h.afterBuild = [](GraphState& s) {
        runHook(graphViewer().commands.GetSelectionFromMemory, s);
        if (const auto& lanes = graphViewer().hooks.CalculaPosicionesDigitales) lanes(s);
    };
    return h;
}

}  // namespace

void installProbeModel(LoadHooks& hooks) {
    hooks.CargaGas = [](GraphState& s, const QString& gas) { CargaGas(s, gas); };
    hooks.CalcularSondasInteractive = [](GraphState& s) {
        reportSkipped(CalcularSondasInteractive(s, ProbeSources::fromContext()));
    };
    // Both listings end with the rebuild of the selector.
    hooks.CalcNetworks = [](GraphState& s) {
        const ProbeSources src = ProbeSources::fromContext();
        const QString kept =
            keepsNetworkChoice(s.quickSel, !s.profileName.isEmpty(), s.networkText) ? s.networkText : QString();
        if (CalcNetworks(s, src, kept)) GUIProbes(s, src, listHooks());
    };
    hooks.CalcNetworksMinaro = [](GraphState& s) {
        const ProbeSources src = ProbeSources::fromContext();
        if (CalcNetworksMinaro(s, src)) GUIProbes(s, src, listHooks());
    };
    hooks.GUIProbes = [](GraphState& s) { GUIProbes(s, ProbeSources::fromContext(), listHooks()); };
    hooks.CalcularSondas = [](GraphState& s) {
        reportSkipped(CalcularSondas(s, ProbeSources::fromContext(), listHooks()));
    };
}

}  // namespace tarsel::viewer
