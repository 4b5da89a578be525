// `tarselctl stats`: the statistics panel of a plant without a screen. One
// line per selected probe with the texts the panel shows
// (name|max|min|avg|last|dif|mkt; the record counts in the mkt place in the
// laboratory variant), then the ratio and the two averages of averages;
// --csv writes statistics.csv as the window does.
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
#include "viewer/refrigerant.h"

#include <QHash>

using namespace tarselctl;

namespace {

const char* kUse =
    "stats <plant> [--data <root>] --from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\" --select tag,tag,... "
    "[--pf FROM:TO] [--csv FILE]";

bool parse(const QStringList& a, QString& plant, QHash<QString, QString>& opts) {
    static const QStringList allowed{"--data", "--from", "--to", "--select", "--pf", "--csv"};
    if (a.isEmpty() || a[0].startsWith("--")) return false;
    plant = a[0];
    if (!namedOptions(a, 1, allowed, opts)) return false;
    for (const char* need : {"--from", "--to", "--select"})
        if (!opts.contains(need)) return false;
    return tarsel::period::tagDate(opts["--from"]) && tarsel::period::tagDate(opts["--to"]);
}

// "FROM:TO" as two PF limits.
bool pfLimits(const QString& text, qint64& from, qint64& to) {
    const QStringList parts = text.split(':');
    if (parts.size() != 2) return false;
    bool a = false, b = false;
    from = parts[0].toLongLong(&a);
    to = parts[1].toLongLong(&b);
    return a && b && from <= to;
}

static Registrar stats("stats", "stats <plant> [--data <root>] --from ... --to ... --select tag,tag,... "
                                "[--pf FROM:TO] [--csv FILE] - the statistics panel of the selected probes",
                       [](const QStringList& a) {
    QString plant;
    QHash<QString, QString> opts;
    if (!parse(a, plant, opts)) return usage(kUse);
    tarsel::loadProcessContext();
    tarsel::AppContext& c = tarsel::ctx();
    if (opts.contains("--data")) c.gDataPath = tarsel::normalizeSeparators(opts["--data"]);
    if (tarsel::plantFolder(c.gDataPath, plant).isEmpty()) {
        err() << "refused plant key: " << plant << Qt::endl;
        return 2;
    }
    c.gPlantId = plant;

    tarsel::viewer::GraphState s;
    s.plantId = plant;
    s.txtFrom.tag = opts["--from"];
    s.txtTo.tag = opts["--to"];
    if (opts.contains("--pf") && !pfLimits(opts["--pf"], s.pfFrom, s.pfTo)) return usage(kUse);
    // The rows as the window lists them for the period (name, type,
    // source); an item the list does not hold (a plant without its
    // configuration) is taken as a file tag, or in the supervision modes as
    // "<database or table>:<column>".
    tarsel::viewer::GraphState listed;
    listed.plantId = plant;
    listed.txtFrom.tag = s.txtFrom.tag;
    listed.txtTo.tag = s.txtTo.tag;
    listProbes(listed);
    for (const QString& tag : opts["--select"].split(',', Qt::SkipEmptyParts)) {
        const int i = findProbe(listed, tag);
        tarsel::viewer::ProbeRow row;
        if (i >= 0) {
            row = listed.probes[size_t(i)];
            s.probeSource.push_back(i < int(listed.probeSource.size()) ? listed.probeSource[size_t(i)] : QString());
            s.probeColumn.push_back(i < int(listed.probeColumn.size()) ? listed.probeColumn[size_t(i)] : QString());
        } else {
            row.caption = tag;
            row.tag = tag;
            row.unit = QStringLiteral("A");
            s.probeSource.push_back(tag.section(':', 0, 0));
            s.probeColumn.push_back(tag.section(':', 1, 1));
        }
        row.colour = 0xFF;
        row.visible = true;
        s.probes.push_back(row);
    }
    s.numProbes = int(s.probes.size());
    // The plant's refrigerant table for derived "(*)probe<n>" tags.
    const QString gas = tarsel::ReadINI(tarsel::joinPath(tarsel::plantFolder(c.gDataPath, plant), "info.ini"),
                                        QStringLiteral("INFO"), QStringLiteral("gas"));
    if (!gas.isEmpty()) tarsel::viewer::CargaGas(s, gas);
    tarsel::tables::translateStatsCaptions(s.statsPanel);
    tarsel::tables::StatsOptions o = tarsel::tables::StatsOptions::fromContext();
    s.statsShown = true;
    const tarsel::tables::StatsRun run = tarsel::tables::computeStatistics(s, o);
    const tarsel::viewer::StatsPanelState& p = s.statsPanel;
    for (const tarsel::viewer::StatsPanelRow& r : p.rows)
        if (r.visible)
            out() << QStringList{r.name, r.max, r.min, r.avg, r.last, r.dif, r.mkt}.join('|') << "\n";
    out() << "ratio|" << (p.ratioVisible ? p.ratio : QString()) << "\n";
    out() << "avgavg|" << p.avgSuper << "\n";
    out() << "lastavg|" << p.lastSuper << "\n";
    for (const QString& e : run.errors) err() << e << Qt::endl;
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
