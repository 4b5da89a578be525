// `tarselctl stats`: the statistics panel of a plant without a screen. One
// line per selected probe with the texts the panel shows
// (name|max|min|avg|last|dif|mkt; the record counts in the mkt place in the
// laboratory variant), then the ratio and the two averages of averages;
// --csv writes statistics.csv as the window does.
#include "chart/graphpaint.h"
#include "command.h"
#include "graphplant.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/periodtext.h"
#include "tables/numbertext.h"
#include "tables/statsexport.h"
#include "tables/statslayout.h"
#include "tables/statsource.h"
#include "viewer/probesources.h"
#include "viewer/refrigerant.h"

#include <QFileInfo>

#include <QHash>

using namespace tarselctl;

namespace {

const char* kUse =
    "stats <plant> [--data <root>] --from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\" "
    "[--period \"yyyy/mm/dd HH:MM:SS\"] --select tag,tag,... [--pf FROM:TO] [--energy-period 0|1|24] [--csv FILE]";

bool parse(const QStringList& a, QString& plant, QHash<QString, QString>& opts) {
    static const QStringList allowed = kViewerOptions + QStringList{"--csv"};
    if (a.isEmpty() || a[0].startsWith("--")) return false;
    plant = a[0];
    if (!namedOptions(a, 1, allowed, opts)) return false;
    for (const char* need : {"--from", "--to", "--select"})
        if (!opts.contains(need)) return false;
    return tarsel::period::tagDate(opts["--from"]) && tarsel::period::tagDate(opts["--to"]);
}

static Registrar stats("stats", "stats <plant> [--data <root>] --from ... --to ... [--period ...] --select tag,tag,... "
                                "[--pf FROM:TO] [--energy-period 0|1|24] [--csv FILE] - the statistics panel of the "
                                "selected probes",
                       [](const QStringList& a) {
    QString plant;
    QHash<QString, QString> opts;
    if (!parse(a, plant, opts)) return usage(kUse);
    if (!checkViewerOptions(opts)) return 2;
    if (!loadSettings()) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    if (opts.contains("--data")) c.gDataPath = tarsel::normalizeSeparators(opts["--data"]);
    if (int code = 0; enterPlant(plant, &code).isEmpty()) return code;
    c.gPlantId = plant;

    tarsel::viewer::GraphState s;
    s.plantData.plantId = plant;
    s.plantData.dataSource = tarsel::viewer::dataSourceOf(c.gMode);
    applyViewerOptions(s, opts);
    // The rows as the window lists them for the period (and the chosen
    // configuration period), the named ones selected; a probe the list
    // does not hold is refused.
    if (const tarsel::viewer::ProbeSources src = tarsel::viewer::ProbeSources::fromState(s);
        !src.interactive() && !src.minaro() && !QFileInfo(src.configPath()).isFile()) {
        // Without it no probe is listed: said before the probes are refused.
        err() << "config.mdb: no such file in the folder of plant " << plant << Qt::endl;
    }
    if (int code = 2; !listProbes(s, opts, &code)) return code;
    if (!selectProbes(s, opts["--select"], [](const tarsel::viewer::ProbeRow&, int) { return quint32(0xFF); }))
        return 2;
    // The plant's refrigerant table for derived "(*)probe<n>" tags.
    const QString gas = tarsel::ReadINI(tarsel::joinPath(tarsel::plantFolder(c.gDataPath, plant), "info.ini"),
                                        QStringLiteral("INFO"), QStringLiteral("gas"));
    if (!gas.isEmpty()) tarsel::viewer::CargaGas(s, gas);
    tarsel::tables::translateStatsCaptions(s.statsPanel);
    tarsel::tables::StatsOptions o = tarsel::tables::StatsOptions::fromState(s);
    s.view.statsShown.set(true);
    const tarsel::tables::StatsRun run = tarsel::tables::computeStatistics(s, o);
    const tarsel::viewer::StatsPanelState& p = s.statsPanel;
    for (const tarsel::viewer::StatsPanelRow& r : p.rows)
        if (r.visible)
            out() << QStringList{r.name, r.max, r.min, r.avg, r.last, r.dif, r.mkt}.join('|') << "\n";
    out() << "ratio|" << (p.ratioVisible ? p.ratio : QString()) << "\n";
    out() << "avgavg|" << p.avgSuper << "\n";
    out() << "lastavg|" << p.lastSuper << "\n";
    if (!run.errors.isEmpty()) err() << tarsel::chart::unreadableFilesText(run.errors.join('\n')) << Qt::endl;
    if (run.ratioRefused) err() << "info.ini sondaintDb names no probe file; the ratio is hidden" << Qt::endl;
    if (opts.contains("--csv")) {
        QString error;
        if (!tarsel::tables::writeStatisticsCsv(opts["--csv"], p, plant, tarsel::GetPlantName(plant),
                                                tarsel::viewcsv::contextSeparators(), &error)) {
            err() << "export failed: " << error << Qt::endl;
            return 1;
        }
    }
    return run.errors.isEmpty() ? 0 : 1;
});

}  // namespace
