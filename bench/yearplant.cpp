/*
 * Builds, once per process, a temporary plant folder of eight probe databases copied from the
 * shipped template and filled with a year of one-minute rows, then reads them back with bare
 * sqlite calls. The function-local statics in yearPlantRoot do the building on its first call, and
 * yearProbeFile calls it, so the bare reads trigger it too. bareRead opens each file read-only,
 * runs the date- and PF-bounded query and sums every column so the reads are not optimised away.
 */
#include "yearplant.h"

#include "platform/db.h"
#include "platform/vectorstate.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace tarsel::bench {

const QString& yearPlantRoot() {
    // The directory lives as long as the process, so the probe files stay in place for every
    // benchmark of the run.
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString folder = dir.filePath("data/P1");
        QDir().mkpath(folder);
        const QString templ = QStringLiteral(TARSEL_BUILD_APPDIR) + "/data/default/defaultprobe.mdb";
        const QDateTime start(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
        for (int p = 0; p < kYearProbes; ++p) {
            const QString file = folder + QStringLiteral("/probe%1.mdb").arg(p);
            QFile::copy(templ, file);
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
            // One transaction per file makes the 525600 inserts commit together instead of once
            // per row.
            SQLite::Transaction t(db);
            SQLite::Statement ins(db, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
            for (int m = 0; m < kYearMinutes; ++m) {
                // Every 997th minute (m = 0, 997, …) gets 32767. Otherwise it is a wave rounded to
                // one decimal: m = 229, p = 0 gives 5 + 3·sin(1) ≈ 7.52, stored as 7.5.
                const double v = m % 997 == 0 ? 32767.0 : std::round((5 + 3 * std::sin(m / 229.0) + p) * 10) / 10;
                ins.bind(1, db::formatDate(start.addSecs(60LL * m)).toStdString());
                ins.bind(2, v);
                ins.bind(3, static_cast<int64_t>(m + 1));
                ins.exec();
                // Resetting lets the one prepared statement run again with the next row's
                // bindings.
                ins.reset();
            }
            t.commit();
        }
        return dir.path();
    }();
    return root;
}

void selectYearProbes(viewer::GraphState& state) {
    for (int p = 0; p < kYearProbes; ++p) {
        viewer::ProbeRow row;
        row.caption = QStringLiteral("probe %1").arg(p);
        row.tag = QStringLiteral("probe%1").arg(p);
        row.unit = QStringLiteral("C");
        row.colour = 0xFF;
        state.probes.append(row);
    }
    state.probes.setCount(kYearProbes);
    state.plantData.plantId = QStringLiteral("P1");
}

namespace {
long bareRead(bool pf) {
    long rows = 0;
    double sum = 0;
    for (int p = 0; p < kYearProbes; ++p) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(yearProbeFile(p).toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db,
                               pf ? "SELECT date, value, PF FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 "
                                    "AND PF <= ?4 ORDER BY date"
                                  : "SELECT date, value FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 "
                                    "AND PF <= ?4 ORDER BY date",
                               -1, &q, nullptr);
            // These bounds cover the whole year and every PF (1 to 525600), so each row qualifies.
            sqlite3_bind_text(q, 1, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(q, 2, "2023-01-01 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_int64(q, 3, 0);
            sqlite3_bind_int64(q, 4, 999999999);
            // The comma operator clears the vector state before every step, the last failing one
            // included.
            while ((platform::clearUpperVectorState(), sqlite3_step(q)) == SQLITE_ROW) {
                const auto* date = static_cast<const char*>(sqlite3_column_blob(q, 0));
                sum += double(date ? date[18] : 0) + double(sqlite3_column_bytes(q, 0)) +
                       sqlite3_column_double(q, 1) + (pf ? double(sqlite3_column_int64(q, 2)) : 0.0);
                ++rows;
            }
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
    }
    // Keeps the sum alive so the column reads are not dropped.
    benchmark::DoNotOptimize(sum);
    return rows;
}
}  // namespace

long bareReadYear() { return bareRead(true); }
long bareReadYearDatesAndValues() { return bareRead(false); }

QString yearProbeFile(int p) { return yearPlantRoot() + QStringLiteral("/data/P1/probe%1.mdb").arg(p); }

}  // namespace tarsel::bench
