#include "graphplant.h"

#include "command.h"

#include "chart/graphpaint.h"
#include "chart/selection.h"
#include "graphwindow/graphcontroller.h"
#include "chart/seriessource.h"
#include "chart/units.h"
#include "shell/context.h"
#include "shell/periodtext.h"
#include "viewer/configperiods.h"
#include "viewer/probeselector.h"
#include "viewer/profiles.h"
#include "viewer/supervisionprobes.h"
#include "viewer/viewerload.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace tarselctl {

QString openPlant(const QString& plant, const QHash<QString, QString>& opt, int* code) {
    *code = 1;
    if (!loadSettings()) return {};
    tarsel::AppContext& c = tarsel::ctx();
    if (opt.contains("--data")) c.gDataPath = QFileInfo(opt["--data"]).absoluteFilePath();
    const QString folder = enterPlant(plant, code);
    if (folder.isEmpty()) return {};
    c.gPlantId = plant;
    return folder;
}

tarsel::viewer::LoadPlant contextPlant() {
    const tarsel::AppContext& c = tarsel::ctx();
    return {c.gPlantId, tarsel::viewer::dataSourceOf(c.gMode)};
}

const QStringList kViewerOptions{"--data", "--from", "--to", "--period", "--select", "--pf", "--energy-period"};

namespace {

// Tells a refused option; false.
bool refuse(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return false;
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

}  // namespace

bool checkViewerOptions(const QHash<QString, QString>& opt) {
    for (const char* limit : {"--from", "--to"})
        if (opt.contains(limit) && !tarsel::period::tagDate(opt[limit]))
            return refuse(QStringLiteral("date \"%1\"").arg(opt[limit]));
    if (opt.contains("--period") && !tarsel::viewer::parseSlashDate(opt["--period"]))
        return refuse(QStringLiteral("configuration period \"%1\"").arg(opt["--period"]));
    qint64 from = 0, to = 0;
    if (opt.contains("--pf") && !pfLimits(opt["--pf"], from, to))
        return refuse(QStringLiteral("PF range \"%1\"").arg(opt["--pf"]));
    const QString e = opt.value("--energy-period", QStringLiteral("0"));
    if (e != "0" && e != "1" && e != "24") return refuse(QStringLiteral("energy period \"%1\"").arg(e));
    return true;
}

void applyViewerOptions(tarsel::viewer::GraphState& st, const QHash<QString, QString>& opt) {
    if (opt.contains("--from")) st.period.setFrom(st.period.from().withTag(opt["--from"]));
    if (opt.contains("--to")) st.period.setTo(st.period.to().withTag(opt["--to"]));
    if (opt.contains("--pf")) {
        qint64 from = st.period.pfFrom(), to = st.period.pfTo();
        pfLimits(opt["--pf"], from, to);
        st.period.setPf(from, to);
    }
    if (opt.contains("--energy-period")) st.energyPeriod = opt["--energy-period"].toInt();
}

// The graph window's state after its load, with the viewer options; false
// after a message.
bool loadGraph(const QHash<QString, QString>& opt, tarsel::viewer::GraphState& st, int* code) {
    auto fail = [code](int c) {
        if (code) *code = c;
        return false;
    };
    if (!checkViewerOptions(opt)) return fail(2);
    tarsel::viewer::GraphController graph;
    const tarsel::viewer::LoadReport r = graph.load(contextPlant());
    for (const QString& m : r.messages) err() << "message: " << m << Qt::endl;
    if (r.plantRefused) return fail(1);
    const bool profile = opt.contains("--profile");
    if (profile && !chooseViewProfile(graph, opt["--profile"])) return fail(2);
    // The tool's own copy of what the load left (a copy tells nobody).
    st = graph.state();
    applyViewerOptions(st, opt);
    // The list of the period, as the window rebuilds it when a date is
    // picked (the load lists a Minaro site's probes only then); the
    // window's rebuild takes the profile's selection and colours back.
    if (int code = 2; !listProbes(st, opt, &code)) return fail(code);
    if (profile) tarsel::chart::GetSelectionFromMemory(st);
    if (profile && opt.contains("--select")) {
        if (!keepSelected(st, opt["--select"])) return fail(2);
    } else if (opt.contains("--select")) {
        // Each named probe takes the colour a click on its swatch gives it,
        // in the order named, as in the window.
        const tarsel::chart::SelectionEnv env = tarsel::chart::SelectionEnv::fromState(st);
        const auto colour = [&st, &env](const tarsel::viewer::ProbeRow& row, int) {
            return tarsel::chart::CalculaColor(st, row.caption, env);
        };
        if (!selectProbes(st, opt["--select"], colour)) return fail(2);
    }
    // The digital lanes of the selection and the axis units, as the window's
    // clicks and repaint leave them.
    tarsel::chart::CalculaPosicionesDigitales(st, st.plantData.dataSource);
    tarsel::chart::CalculaUM(st);
    return true;
}

bool listProbes(tarsel::viewer::GraphState& st, const QHash<QString, QString>& opt, int* code) {
    using namespace tarsel::viewer;
    if (code) *code = 2;
    const ProbeSources src = ProbeSources::fromState(st);
    if (src.interactive()) {
        if (opt.contains("--period"))
            return refuse(QStringLiteral("--period: the %1 mode has no configuration periods").arg(tarsel::ctx().gMode));
        reportSkipped(CalcularSondasInteractive(st, src), st);
        return true;
    }
    const bool there = QFileInfo(src.configPath()).isFile();
    const bool listed = src.minaro() ? CalcNetworksMinaro(st, src) : there && CalcNetworks(st, src);
    // A configuration that is there but can't be read (a second name, a
    // journal refused, a damaged file: told by the listing) fails the run.
    if (!src.minaro() && there && !listed) {
        if (code) *code = 1;
        return false;
    }
    if (opt.contains("--period")) {
        const QString wanted = entryText(parseSlashDate(opt["--period"]).value_or(QDateTime()));
        if (!listed || !st.configPeriods.entries().contains(wanted))
            return refuse(QStringLiteral("configuration period \"%1\": the period lists %2")
                                     .arg(opt["--period"], st.configPeriods.entries().isEmpty() ? QStringLiteral("none")
                                                                                   : st.configPeriods.entries().join(", ")));
        st.configPeriods.setChosen(wanted);
    }
    if (listed) GUIProbes(st, src);
    return true;
}

int findProbe(const tarsel::viewer::GraphState& st, const QString& item) {
    for (int i = 0; i < st.probes.count() && i < int(st.probes.size()); ++i) {
        const tarsel::viewer::ProbeRow& r = st.probes[size_t(i)];
        if (!r.visible) continue;
        const QString& source = r.source;
        const QString& column = r.column;
        if (r.tag.compare(item, Qt::CaseInsensitive) == 0 || r.caption == item ||
            (!source.isEmpty() && (source == item || source + QLatin1Char(':') + column == item)))
            return i;
    }
    return -1;
}

namespace {

// The listed rows the comma-separated `items` name, in the order named;
// false after a "no such probe" message when an item names no listed row.
bool namedRows(const tarsel::viewer::GraphState& st, const QString& items, std::vector<int>& rows) {
    for (const QString& item : items.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int i = findProbe(st, item);
        if (i < 0) {
            err() << "no such probe: " << item << " (not in the probe list of the period"
                  << (st.configPeriods.chosen().isEmpty() ? QString() : QStringLiteral(" and configuration ") + st.configPeriods.chosen())
                  << ")" << Qt::endl;
            return false;
        }
        rows.push_back(i);
    }
    return true;
}

}  // namespace

bool selectProbes(tarsel::viewer::GraphState& st, const QString& items,
                  const std::function<quint32(const tarsel::viewer::ProbeRow& row, int k)>& colour) {
    std::vector<int> rows;
    if (!namedRows(st, items, rows)) return false;
    for (int i = 0; i < int(st.probes.size()); ++i) st.probes.setColour(i, tarsel::viewer::kWhite);
    int k = 0;
    for (const int i : rows) st.probes.setColour(i, colour(st.probes[size_t(i)], k++));
    return true;
}

bool chooseViewProfile(tarsel::viewer::GraphController& graph, const QString& name) {
    const QString file = tarsel::viewer::currentProfileFile(std::as_const(graph).state());
    const QStringList entries = tarsel::viewer::profileEntries(file);
    if (!entries.contains(name))
        return refuse(QStringLiteral("profile \"%1\": the plant's profiles are %2").arg(name, entries.join(", ")));
    graph.applyProfile(file, name);
    return true;
}

bool keepSelected(tarsel::viewer::GraphState& st, const QString& items) {
    std::vector<int> rows;
    if (!namedRows(st, items, rows)) return false;
    // The rows not named are clicked off; the named ones keep their colour,
    // and one the profile left white takes the first free colour, as a
    // click on its swatch gives it.
    for (int i = 0; i < int(st.probes.size()); ++i)
        if (std::find(rows.begin(), rows.end(), i) == rows.end()) st.probes.setColour(i, tarsel::viewer::kWhite);
    const tarsel::chart::SelectionEnv env = tarsel::chart::SelectionEnv::fromState(st);
    for (const int i : rows)
        if (!st.probes[size_t(i)].selected())
            st.probes.setColour(i, tarsel::chart::CalculaColor(st, st.probes[size_t(i)].caption, env));
    tarsel::chart::SaveSelectionToMemory(st);
    return true;
}

// The curves of the graph window's state, read through the sample reader.
tarsel::chart::Curves stateCurves(const tarsel::viewer::GraphState& st, QStringList* leftOut) {
    std::function<void(const tarsel::chart::SeriesReport&)> report;
    if (leftOut)
        report = [leftOut](const tarsel::chart::SeriesReport& r) {
            // A missing file as the window's print and picture name it.
            QStringList told = r.failed;
            if (!r.missingFiles.isEmpty()) told.prepend(tarsel::chart::missingFilesText(r.missingFiles));
            for (const QString& m : told)
                if (!leftOut->contains(m)) *leftOut << m;
        };
    return tarsel::chart::seriesCurves(
        tarsel::chart::sampleSeriesInput(st, tarsel::viewer::SampleSettings::fromState(st)), report);
}

}  // namespace tarselctl
