// The graph window's probe model without a screen: the configuration
// periods of a plant and the probe rows of one period, for every
// data-source mode.
#include "command.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "viewer/configperiods.h"
#include "viewer/probeselector.h"
#include "viewer/supervisionprobes.h"

#include <QFileInfo>

using namespace tarselctl;

namespace {

// Usage text shared by every path that ends in usage(): an option with no value after it, or a
// positional count other than one.
const char* kUsage =
    "probes <plant> [--data <root>] [--mode TS1000|TS1000+|KRVT|MINARO|ZHQ|WNC] "
    "[--period \"yyyy/mm/dd HH:MM:SS\"] [--from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\"] [--search TEXT] - "
    "lists the configuration periods and the probe rows (index|caption|unit|tag|source|column)";

// Refused input exits with 2, which keeps it apart from the failures below that exit with 1.
int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

static Registrar probes("probes", kUsage, [](const QStringList& a) {
    // A config.ini that can't be read is said first, and alone: its
    // defaults would name another data root and mode.
    if (!loadSettings()) return 1;
    // The context is taken as a value after the settings are loaded, so the configured data root,
    // mode and client paths become the defaults that the options below may replace in `src`.
    const tarsel::AppContext c = tarsel::ctx();
    // The plant id is left empty here and is filled only once the positional arguments have been
    // checked.
    tarsel::viewer::ProbeSources src{c.gDataPath, QString(), tarsel::viewer::dataSourceOf(c.gMode), c.gClientPath, c.gPathZhq};
    tarsel::viewer::GraphState s;
    QString period;
    bool hasPeriod = false;
    QStringList pos;
    // Every argument that starts with "--" takes the next argument as its value, whatever it looks
    // like: "--mode --data" reads "--data" as the mode and then refuses it.
    for (int i = 0; i < a.size(); ++i) {
        const QString& arg = a[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            pos << arg;
            continue;
        }
        // An option at the very end with nothing after it is a usage error rather than an option
        // with an empty value.
        if (i + 1 >= a.size()) return usage(QString::fromUtf8(kUsage));
        const QString v = a[++i];
        if (arg == QLatin1String("--data")) {
            // A relative data root is resolved against the current directory, so the reading code
            // gets an absolute path.
            src.dataRoot = QFileInfo(v).absoluteFilePath();
        } else if (arg == QLatin1String("--mode")) {
            src.source = tarsel::viewer::dataSourceOf(v);
            // Other is the result for an unrecognised mode name, so it is treated as a refusal and
            // is never used as a source.
            if (src.source == tarsel::viewer::DataSource::Other) return refused(QStringLiteral("mode \"%1\"").arg(v));
        } else if (arg == QLatin1String("--period")) {
            // The period is only checked and kept here. It takes effect in the non-interactive
            // branch after the networks have filled the period list, and an interactive mode
            // ignores it.
            if (!tarsel::viewer::parseSlashDate(v)) return refused(QStringLiteral("period \"%1\"").arg(v));
            period = v;
            hasPeriod = true;
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            if (!tarsel::viewer::parseSlashDate(v)) return refused(QStringLiteral("date \"%1\"").arg(v));
            // Only the tag of the range's start or end is replaced. Repeating --from or --to keeps
            // the last value.
            if (arg == QLatin1String("--from")) s.period.setFrom(s.period.from().withTag(v));
            else s.period.setTo(s.period.to().withTag(v));
        } else if (arg == QLatin1String("--search")) {
            s.probes.setSearchText(v);
        } else {
            return refused(QStringLiteral("unknown option %1").arg(arg));
        }
    }
    // Exactly one positional argument, the plant key, is accepted.
    if (pos.size() != 1) return usage(QString::fromUtf8(kUsage));
    if (!tarsel::isValidPlantKey(pos[0])) return refused(QStringLiteral("plant key \"%1\"").arg(pos[0]));
    src.plantId = pos[0];

    // Interactive sources compute the probes in a single call, and no config.mdb is looked up for
    // them.
    if (src.interactive()) {
        tarsel::viewer::reportSkipped(tarsel::viewer::CalcularSondasInteractive(s, src));
    } else {
        bool listed = true;
        // MINARO lists its networks without the config.mdb check. Every other non-interactive
        // source needs that file at configPath().
        if (src.minaro()) {
            listed = tarsel::viewer::CalcNetworksMinaro(s, src);
        } else if (QFileInfo(src.configPath()).isFile()) {
            listed = tarsel::viewer::CalcNetworks(s, src);
        } else {
            err() << "no config.mdb for plant " << src.plantId << Qt::endl;
            return 1;
        }
        if (!listed) return 1;
        // The chosen period is applied before GUIProbes so that the probe rows belong to that
        // period rather than the default one.
        if (hasPeriod) s.configPeriods.setChosen(period);
        tarsel::viewer::GUIProbes(s, src);
    }
    // All periods are printed first, then the chosen one as "text=", then the visible probe rows.
    for (const QString& p : s.configPeriods.entries()) out() << "period " << p << "\n";
    out() << "text=" << s.configPeriods.chosen() << "\n";
    // The loop is bounded by both count() and size(), so it never reads past the stored rows.
    // Hidden rows keep their index, so if only rows 0 and 2 are visible the output shows 0 and 2.
    for (int i = 0; i < s.probes.count() && i < int(s.probes.size()); ++i) {
        const auto& r = s.probes[i];
        if (!r.visible) continue;
        out() << i << "|" << r.caption << "|" << r.unit << "|" << r.tag << "|" << r.source << "|" << r.column << "\n";
    }
    return 0;
});

}  // namespace
