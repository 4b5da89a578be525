// Table view command: builds a plant's table for a period and a probe
// selection as the graph window does (its probe list for the period, the
// plant's refrigerant table, the order list and the settings of the
// application folder), and writes its CSV export.
#include "command.h"
#include "graphplant.h"

#include "platform/csv.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "graphwindow/graphcontroller.h"
#include "tables/tableexport.h"
#include "tables/tableview.h"
#include "viewer/orderlist.h"
#include "viewer/samples.h"

#include <QFileInfo>
#include <QHash>

using namespace tarselctl;

namespace {

const char* kTableUse =
    "table-csv <plant> [--data <root>] --from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\" "
    "[--period \"yyyy/mm/dd HH:MM:SS\"] --select tag,tag,... [--pf FROM:TO] [--energy-period 0|1|24] [--seplist C] "
    "[--sepdec C] --out FILE";

int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

std::optional<QDateTime> periodEnd(const QString& text) {
    const QByteArray t = text.toLatin1();
    if (t.size() != 16 || t[4] != '/') return std::nullopt;
    const auto s = tarsel::viewer::parseSampleTime(t.constData(), int(t.size()));
    if (!s) return std::nullopt;
    return tarsel::viewer::sampleDateTime(*s);
}

static Registrar tableCsv("table-csv", "table-csv <plant> [--data <root>] --from ... --to ... [--period ...] --select tag,... "
                                       "[--pf FROM:TO] [--energy-period 0|1|24] [--seplist C] [--sepdec C] --out FILE"
                                       " - the table view of a period as its CSV export",
                          [](const QStringList& a) {
    if (a.isEmpty() || a[0].startsWith(QLatin1String("--"))) return usage(kTableUse);
    const QString plant = a[0];
    QHash<QString, QString> o;
    const QStringList allowed = kViewerOptions + QStringList{"--seplist", "--sepdec", "--out"};
    if (!namedOptions(a, 1, allowed, o)) return usage(kTableUse);
    for (const char* need : {"--from", "--to", "--select", "--out"})
        if (!o.contains(QString::fromLatin1(need))) return usage(kTableUse);
    const auto from = periodEnd(o["--from"]);
    const auto to = periodEnd(o["--to"]);
    if (!from || !to) return refused(QStringLiteral("period \"%1\" - \"%2\"").arg(o["--from"], o["--to"]));
    if (!checkViewerOptions(o)) return 2;

    if (!loadSettings()) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    if (o.contains("--data")) c.gDataPath = tarsel::normalizeSeparators(o["--data"]);
    const tarsel::viewer::DataSource source = tarsel::viewer::dataSourceOf(c.gMode);
    if (tarsel::plantFolder(c.gDataPath, plant).isEmpty() && tarsel::viewer::isRecorderSource(source))
        return refused(QStringLiteral("plant key \"%1\"").arg(plant));
    if (!tarsel::isValidPlantKey(plant)) return refused(QStringLiteral("plant key \"%1\"").arg(plant));
    if (!plantFolderOpen(plant, tarsel::plantFolder(c.gDataPath, plant))) return 1;
    c.gPlantId = plant;
    if (o.contains("--seplist")) c.gSepList = o["--seplist"];
    if (o.contains("--sepdec")) c.gSepDec = o["--sepdec"];
    if (const QString problem = tarsel::csv::separatorProblem(c.gSepList, c.gSepDec); !problem.isEmpty())
        return refused(problem);

    // The window's load on a controller of our own (the plant's refrigerant
    // table among it), then the probe list of the period and the chosen rows
    // selected as the window's clicks do, and the order list its reload
    // reads; the table covers the period of the options.
    tarsel::viewer::GraphState st;
    int code = 1;
    if (!loadGraph(o, st, &code)) return code;
    tarsel::viewer::CargaOrderby(st);
    { auto drawn = st.period.drawn(); drawn.start = *from; st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.end = *to; st.period.setDrawn(drawn); }

    // The file is written as the rows are merged: the table is never held
    // whole, so ten years cost the memory of a day.
    const tarsel::tables::TableSettings settings = tarsel::tables::TableSettings::fromContext(st);
    tarsel::tables::TableBuild b;
    QString error;
    long rows = 0;
    int columns = 1;
    const QString plantLine = plant + QLatin1Char(':') + tarsel::GetPlantName(plant);
    const tarsel::tables::CsvResult r = tarsel::tables::exportTableCsv(
        st, settings, tarsel::viewcsv::contextSeparators(), plantLine, o["--out"], b, &error, &rows, &columns);
    if (b.status == tarsel::tables::TableBuild::Status::MinaroMissing) {
        err() << "no Minaro data.mdb for plant " << plant << Qt::endl;
        return 1;
    }
    if (b.status != tarsel::tables::TableBuild::Status::Built) {
        err() << "table failed: " << tarsel::tables::buildFailureText(b) << Qt::endl;
        return 1;
    }
    if (b.skippedRows > 0) out() << "skipped " << b.skippedRows << " rows with an unreadable date\n";
    // The size only of a table that was merged whole: a refused or failed
    // file stops the merge, and its count would be the rows written so far.
    if (r != tarsel::tables::CsvResult::Failed) out() << "rows " << rows << " columns " << columns << "\n";
    switch (r) {
    case tarsel::tables::CsvResult::Written:
        out() << "written " << o["--out"] << "\n";
        // The probes that could not be read are named; the file holds the others.
        for (const QString& m : b.problems) err() << m << Qt::endl;
        return b.problems.isEmpty() ? 0 : 1;
    case tarsel::tables::CsvResult::NoRows: out() << "empty table: no file written\n"; return 1;
    case tarsel::tables::CsvResult::Failed: break;
    }
    err() << "export failed: " << error << Qt::endl;
    return 1;
});

}  // namespace
