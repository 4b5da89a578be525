#include "graphplant.h"

#include "command.h"

#include "chart/selection.h"
#include "chart/seriessource.h"
#include "chart/units.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "viewer/configperiods.h"
#include "viewer/graphviewer.h"
#include "viewer/probeselector.h"
#include "viewer/supervisionprobes.h"
#include "viewer/viewerload.h"

#include <QFileInfo>

namespace tarselctl {

// The plant's context; "" after a message when the key is refused.
QString openPlant(const QString& plant, const QHash<QString, QString>& opt) {
    tarsel::loadProcessContext();
    tarsel::AppContext& c = tarsel::ctx();
    if (opt.contains("--data")) c.gDataPath = QFileInfo(opt["--data"]).absoluteFilePath();
    const QString folder = tarsel::plantFolder(c.gDataPath, plant);
    if (folder.isEmpty()) err() << "refused plant key: " << plant << Qt::endl;
    else c.gPlantId = plant;
    return folder;
}

// The graph window's state after its load, with the period and the
// selection of the options; false after a message.
bool loadGraph(const QHash<QString, QString>& opt, tarsel::viewer::GraphState*& out) {
    auto& viewer = tarsel::viewer::graphViewer();
    const tarsel::viewer::LoadReport r = tarsel::viewer::FormLoad(viewer);
    for (const QString& m : r.messages) err() << "message: " << m << Qt::endl;
    if (r.plantRefused) return false;
    tarsel::viewer::GraphState& st = viewer.state;
    if (opt.contains("--from")) st.txtFrom.tag = opt["--from"];
    if (opt.contains("--to")) st.txtTo.tag = opt["--to"];
    if (opt.contains("--select")) {
        // Each named probe takes the colour a click on its swatch gives it,
        // in the order named, as in the window.
        const tarsel::chart::SelectionEnv env = tarsel::chart::SelectionEnv::fromContext();
        for (auto& row : st.probes) row.colour = tarsel::viewer::kWhite;
        for (const QString& want : opt["--select"].split(',', Qt::SkipEmptyParts)) {
            bool found = false;
            for (int i = 0; i < st.numProbes && i < int(st.probes.size()); ++i) {
                auto& row = st.probes[i];
                if (row.tag.compare(want, Qt::CaseInsensitive) == 0 || row.caption == want) {
                    row.colour = tarsel::chart::CalculaColor(st, row.caption, env);
                    found = true;
                    break;
                }
            }
            if (!found) {
                err() << "no such probe: " << want << Qt::endl;
                return false;
            }
        }
    }
    // The digital lanes of the selection and the axis units, as the window's
    // clicks and repaint leave them.
    tarsel::chart::CalculaPosicionesDigitales(st, tarsel::ctx().gMode);
    tarsel::chart::CalculaUM(st);
    out = &st;
    return true;
}

void listProbes(tarsel::viewer::GraphState& st) {
    using namespace tarsel::viewer;
    const ProbeSources src = ProbeSources::fromContext();
    if (src.interactive()) {
        reportSkipped(CalcularSondasInteractive(st, src));
    } else if (src.minaro()) {
        if (CalcNetworksMinaro(st, src)) GUIProbes(st, src);
    } else if (QFileInfo(src.configPath()).isFile()) {
        if (CalcNetworks(st, src)) GUIProbes(st, src);
    }
}

int findProbe(const tarsel::viewer::GraphState& st, const QString& item) {
    for (int i = 0; i < st.numProbes && i < int(st.probes.size()); ++i) {
        const tarsel::viewer::ProbeRow& r = st.probes[size_t(i)];
        if (!r.visible) continue;
        const QString source = i < int(st.probeSource.size()) ? st.probeSource[size_t(i)] : QString();
        const QString column = i < int(st.probeColumn.size()) ? st.probeColumn[size_t(i)] : QString();
        if (r.tag.compare(item, Qt::CaseInsensitive) == 0 || r.caption == item ||
            (!source.isEmpty() && (source == item || source + QLatin1Char(':') + column == item)))
            return i;
    }
    return -1;
}

// The curves of the graph window's state, read through the sample reader.
tarsel::chart::Curves stateCurves(const tarsel::viewer::GraphState& st, QStringList* leftOut) {
    std::function<void(const tarsel::chart::SeriesReport&)> report;
    if (leftOut)
        report = [leftOut](const tarsel::chart::SeriesReport& r) {
            for (const QString& m : r.failed)
                if (!leftOut->contains(m)) *leftOut << m;
        };
    return tarsel::chart::seriesCurves(
        tarsel::chart::sampleSeriesInput(st, tarsel::viewer::SampleSettings::fromContext()), report);
}

}  // namespace tarselctl
