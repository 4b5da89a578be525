#include "yearplant.h"

#include "platform/db.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace tarsel::bench {

const QString& yearPlantRoot() {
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
            SQLite::Transaction t(db);
            SQLite::Statement ins(db, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
            for (int m = 0; m < kYearMinutes; ++m) {
                const double v = m % 997 == 0 ? 32767.0 : std::round((5 + 3 * std::sin(m / 229.0) + p) * 10) / 10;
                ins.bind(1, db::formatDate(start.addSecs(60LL * m)).toStdString());
                ins.bind(2, v);
                ins.bind(3, static_cast<int64_t>(m + 1));
                ins.exec();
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
        state.probes.push_back(row);
    }
    state.numProbes = kYearProbes;
    state.plantId = QStringLiteral("P1");
}

QString yearProbeFile(int p) { return yearPlantRoot() + QStringLiteral("/data/P1/probe%1.mdb").arg(p); }

}  // namespace tarsel::bench
