/*
 * Runs the probe selector's rebuild and scroll calculations without widgets. GUIProbes is the
 * common path: txtNetwork_Click stores the chosen entry before calling it, and txtSearch_KeyPress
 * calls it on Enter. GUIProbes picks the Minaro or recorder builder, then runs the afterBuild hook
 * and reportSkipped with the state. SetScrollBar turns the positions of the listed rows into a
 * scroll set-up for the panel.
 */
#include "viewer/probeselector.h"

#include "viewer/configperiods.h"
#include "viewer/supervisionprobes.h"

#include <QFileInfo>
#include <cmath>

namespace tarsel::viewer {

bool GUIProbes(GraphState& s, const ProbeSources& src, const ProbeListHooks& hooks) {
    // An entry that is not a date stops here, before any row changes.
    if (!parseSlashDate(s.configPeriods.chosen())) return false;
    BuildReport report;
    if (src.minaro()) {
        EliminaSelectorSondas(s);
        report = CalcularSondasMinaro(s, src);
    } else {
        // A date from a view profile in the ZHQ and WNC modes, or a plant
        // without config.mdb: the recorder list has nothing to read.
        if (src.interactive()) return false;
        const QString config = src.configPath();
        // Without a config.mdb file the current rows are left unchanged.
        if (config.isEmpty() || !QFileInfo(config).isFile()) return false;
        report = CalcularSondas(s, src, hooks);
    }
    if (hooks.afterBuild) hooks.afterBuild(s);
    reportSkipped(report, s);
    return true;
}

bool txtNetwork_Click(GraphState& s, const ProbeSources& src, const QString& entry, const ProbeListHooks& hooks) {
    s.configPeriods.setChosen(entry);
    return GUIProbes(s, src, hooks);
}

void EliminaSelectorSondas(GraphState& s) {
    ProbeDraft d = s.probes.draft();
    // Only row 0 survives, and the count is capped so it never exceeds the rows left.
    if (d.rows.size() > 1) d.rows.resize(1);
    d.count = std::min<int>(d.count, int(d.rows.size()));
    s.probes.setList(std::move(d));
}

// Under the default rounding mode a half goes to the even neighbour: 12.5 gives 12.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

ScrollSetup SetScrollBar(const GraphState& s, double outerHeightMm) {
    return SetScrollBar(s.probes.rows(), s.probes.count(), outerHeightMm);
}

ScrollSetup SetScrollBar(const std::vector<ProbeRow>& probes, int numProbes, double outerHeightMm) {
    ScrollSetup out;
    // A count of zero, or one larger than the row vector, leaves apply false.
    if (numProbes < 1 || numProbes > int(probes.size())) return out;
    out.apply = true;
    out.innerHeight = probes[numProbes - 1].topMm + kNameHeightMm + kRowGapMm;
    if (out.innerHeight <= outerHeightMm) {
        out.resetTop = true;
        return out;
    }
    out.barVisible = true;
    // For example, an inner height of 60.5 mm in a 52 mm window gives 10.5, which rounds to a
    // maximum of 10.
    out.maximum = roundHalfEven(out.innerHeight - outerHeightMm + 2);
    return out;
}

int txtSearch_KeyPress(GraphState& s, const ProbeSources& src, int keyAscii, const ProbeListHooks& hooks) {
    if (keyAscii != 13) return keyAscii;
    GUIProbes(s, src, hooks);
    return 0;
}

}  // namespace tarsel::viewer
