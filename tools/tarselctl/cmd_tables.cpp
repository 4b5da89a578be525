// Table view command: builds a plant's table for a period and a probe
// selection as the graph window does, and writes its CSV export.
#include "command.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "tables/tableexport.h"
#include "viewer/orderlist.h"
#include "viewer/samples.h"

#include <QHash>

using namespace tarselctl;

namespace {

const char* kTableUse =
    "table-csv <plant> [--data <root>] --from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\" --select tag,tag,... "
    "[--pf FROM:TO] [--energy-period 0|1|24] [--seplist C] [--sepdec C] --out FILE";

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

// Caption and type text of a recorder tag in the configuration in force at
// `at` (else the first stored one); the tag itself when config.mdb has none.
void describe(const QString& configPath, const QString& tag, const QString& at, tarsel::viewer::ProbeRow& row) {
    const QString file = tarsel::viewer::fileTag(tag);
    row.caption = tag;
    row.unit = file.startsWith(QLatin1String("digit"), Qt::CaseInsensitive) ? QStringLiteral("D") : QString();
    tarsel::db::Database config(configPath, tarsel::db::Database::ReadOnly);
    if (!config.ok()) return;
    const char* sql = nullptr;
    QList<int> keys;
    if (file.startsWith(QLatin1String("probe"), Qt::CaseInsensitive)) {
        sql = "SELECT Nombre, tipo FROM config_net0_A WHERE NumSonda = ?1 AND Activo <> 0 ORDER BY fecha <= ?2 DESC, "
              "CASE WHEN fecha <= ?2 THEN fecha END DESC, fecha LIMIT 1";
        keys << file.mid(5).toInt();
    } else if (file.startsWith(QLatin1String("digit"), Qt::CaseInsensitive)) {
        sql = "SELECT Nombre, tipo FROM config_net0_D WHERE NumSonda = ?1 ORDER BY fecha <= ?2 DESC, "
              "CASE WHEN fecha <= ?2 THEN fecha END DESC, fecha LIMIT 1";
        keys << file.mid(5).toInt();
    } else {
        sql = "SELECT Nombre, tipo FROM config_net1_A WHERE direccion = ?3 AND numSonda = ?1 AND Activo <> 0 "
              "ORDER BY fecha <= ?2 DESC, CASE WHEN fecha <= ?2 THEN fecha END DESC, fecha LIMIT 1";
        keys << file.section(QLatin1Char('-'), 1).toInt() << file.mid(6, 3).toInt();
    }
    SQLite::Statement* st = config.prepare(sql);
    if (!st) return;
    try {
        st->bind(1, keys[0]);
        st->bind(2, at.toStdString());
        if (keys.size() > 1) st->bind(3, keys[1]);
        if (st->executeStep()) {
            const QString name = QString::fromUtf8(st->getColumn(0).getText());
            row.caption = tarsel::viewer::isDerivedTag(tag) ? QStringLiteral("(*)") + name : name;
            row.unit = QString::fromUtf8(st->getColumn(1).getText());
        }
        st->reset();
    } catch (const std::exception&) {
        // The tag's own name stays.
    }
}

static Registrar tableCsv("table-csv", "table-csv <plant> [--data <root>] --from ... --to ... --select tag,... "
                                       "[--pf FROM:TO] [--energy-period 0|1|24] [--seplist C] [--sepdec C] --out FILE"
                                       " - the table view of a period as its CSV export",
                          [](const QStringList& a) {
    if (a.isEmpty() || a[0].startsWith(QLatin1String("--"))) return usage(kTableUse);
    const QString plant = a[0];
    QHash<QString, QString> o;
    const QStringList allowed{"--data", "--from", "--to", "--select", "--pf", "--energy-period",
                              "--seplist", "--sepdec", "--out"};
    for (int i = 1; i < a.size(); i += 2) {
        if (!allowed.contains(a[i]) || i + 1 >= a.size() || o.contains(a[i])) return usage(kTableUse);
        o.insert(a[i], a[i + 1]);
    }
    for (const char* need : {"--from", "--to", "--select", "--out"})
        if (!o.contains(QString::fromLatin1(need))) return usage(kTableUse);
    const auto from = periodEnd(o["--from"]);
    const auto to = periodEnd(o["--to"]);
    if (!from || !to) return refused(QStringLiteral("period \"%1\" - \"%2\"").arg(o["--from"], o["--to"]));

    tarsel::loadProcessContext();
    tarsel::AppContext& c = tarsel::ctx();
    if (o.contains("--data")) c.gDataPath = tarsel::normalizeSeparators(o["--data"]);
    if (tarsel::plantFolder(c.gDataPath, plant).isEmpty() && c.gMode != QLatin1String("MINARO") &&
        c.gMode != QLatin1String("ZHQ") && c.gMode != QLatin1String("WNC"))
        return refused(QStringLiteral("plant key \"%1\"").arg(plant));
    if (!tarsel::isValidPlantKey(plant)) return refused(QStringLiteral("plant key \"%1\"").arg(plant));
    c.gPlantId = plant;
    if (o.contains("--seplist")) c.gSepList = o["--seplist"].left(1);
    if (o.contains("--sepdec")) c.gSepDec = o["--sepdec"].left(1);
    if (c.gSepList.isEmpty() || c.gSepDec.isEmpty()) return refused(QStringLiteral("empty separator"));

    tarsel::viewer::GraphState st;
    st.plantId = plant;
    st.startDate = *from;
    st.endDate = *to;
    st.txtFrom.tag = o["--from"];
    st.txtTo.tag = o["--to"];
    tarsel::viewer::CargaOrderby(st);
    if (o.contains("--pf")) {
        const QStringList pf = o["--pf"].split(QLatin1Char(':'));
        bool ok1 = false, ok2 = false;
        if (pf.size() != 2) return refused(QStringLiteral("PF range \"%1\"").arg(o["--pf"]));
        st.pfFrom = pf[0].toLongLong(&ok1);
        st.pfTo = pf[1].toLongLong(&ok2);
        if (!ok1 || !ok2) return refused(QStringLiteral("PF range \"%1\"").arg(o["--pf"]));
    }
    if (o.contains("--energy-period")) {
        const QString e = o["--energy-period"];
        if (e != "0" && e != "1" && e != "24") return refused(QStringLiteral("energy period \"%1\"").arg(e));
        st.energyPeriod = e.toInt();
    }
    // The probe rows: recorder tags in the recorder modes, "<device db>:<N>"
    // in the ZHQ and WNC modes, the table name in the Minaro mode.
    const bool zhq = c.gMode == QLatin1String("ZHQ") || c.gMode == QLatin1String("WNC");
    const bool minaro = c.gMode == QLatin1String("MINARO");
    const QString configPath = tarsel::joinPath(c.gDataPath, QStringList{"data", plant, "config.mdb"});
    const QString at = tarsel::db::formatDate(*to);
    quint32 colour = 0x0000FF;
    for (const QString& tag : o["--select"].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        tarsel::viewer::ProbeRow row;
        QString source, column;
        if (zhq) {
            source = tag.section(QLatin1Char(':'), 0, 0);
            column = tag.section(QLatin1Char(':'), 1);
            row.caption = tag;
            row.tag = QStringLiteral("A");
        } else if (minaro) {
            source = tag;
            column = QStringLiteral("0");
            row.caption = tag;
            row.tag = QStringLiteral("A");
        } else {
            if (!tarsel::viewer::isRecorderTag(tarsel::viewer::fileTag(tag)))
                return refused(QStringLiteral("tag \"%1\"").arg(tag));
            row.tag = tag;
            describe(configPath, tag, at, row);
        }
        row.colour = colour;
        colour = colour == 0xFF0000 ? 0x0000FF : colour << 8;  // never white
        st.probes.push_back(row);
        st.probeSource.push_back(source);
        st.probeColumn.push_back(column);
    }
    st.numProbes = int(st.probes.size());

    const tarsel::tables::TableSettings settings = tarsel::tables::TableSettings::fromContext(st);
    const tarsel::tables::TableBuild b = tarsel::tables::buildTable(st, settings);
    if (b.status == tarsel::tables::TableBuild::Status::MinaroMissing) {
        err() << "no Minaro data.mdb for plant " << plant << Qt::endl;
        return 1;
    }
    if (b.status != tarsel::tables::TableBuild::Status::Built) {
        err() << "table failed: " << b.error << Qt::endl;
        return 1;
    }
    if (b.skippedRows > 0) out() << "skipped " << b.skippedRows << " rows with an unreadable date\n";
    out() << "rows " << b.table.rowCount() << " columns " << b.table.columnCount() << "\n";
    QString error;
    const QString plantLine = plant + QLatin1Char(':') + tarsel::GetPlantName(plant);
    switch (tarsel::tables::writeTableCsv(b.table, settings.texts, tarsel::viewcsv::contextSeparators(), plantLine,
                                         o["--out"], &error)) {
    case tarsel::tables::CsvResult::Written: out() << "written " << o["--out"] << "\n"; return 0;
    case tarsel::tables::CsvResult::NoRows: out() << "empty table: no file written\n"; return 1;
    case tarsel::tables::CsvResult::Failed: break;
    }
    err() << "export failed: " << error << Qt::endl;
    return 1;
});

}  // namespace
