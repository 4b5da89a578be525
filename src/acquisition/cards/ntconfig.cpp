/*
 * Writes NT probe names into config_net0_A of a plant's config.mdb, and computes the NT sample
 * key. saveProbeConfigNT finds the plant's config file, which must already exist. For each named
 * probe it then updates the first row of the fixed period, or inserts a row when there is none.
 * Every failure goes through fail, which logs the error in automatic runs and shows a message
 * otherwise.
 */
#include "acquisition/cards/ntconfig.h"

#include "acquisition/plant_databases.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "shell/context.h"

#include <QFileInfo>
#include <cmath>

namespace tarsel::cards {
namespace {

// Always returns false, so callers can write return fail(...) directly.
bool fail(const QString& reason) {
    const QString text = QStringLiteral("Routine: WriteNetwork0toDB > ") + reason + QStringLiteral("\nPos: ");
    // Unattended installations and running cycles never wait on a box.
    if (ctx().gAutoMode || ctx().gAutoDownloadActive)
        logAutomaticError(text);
    else
        platformMessage(text);
    return false;
}

}  // namespace

QDateTime ntConfigDate() { return *db::makeDate(2000, 1, 1); }

qint64 ntSampleKey(const QDateTime& t) {
    static const QDateTime origin = *db::makeDate(1899, 12, 30);
    // Example: 15 seconds past the origin gives 1.5 units, rounded to 2; each further day adds
    // 8640.
    return std::llround(static_cast<double>(origin.secsTo(db::naive(t))) / 10.0);
}

bool saveProbeConfigNT(const QString& dataRoot, const QString& plantKey, const NtProbeNames& names) {
    // An empty plant key writes nothing and counts as success.
    if (plantKey.isEmpty()) return true;
    const plantdb::Result path = plantdb::filePath(dataRoot, plantKey, plantdb::FileRef::config());
    if (!path) return fail(path.error);
    if (!QFileInfo(path.path).isFile()) return fail(QStringLiteral("File not found: %1").arg(path.path));
    db::Database config(path.path);
    if (!config.ok()) return fail(config.error());

    const QString fecha = db::formatDate(ntConfigDate());
    for (int i = 0; i < kNtProbes; ++i) {
        if (names[i].isEmpty()) continue;
        // Only the lowest-rowid row of the probe is updated; any further duplicate rows are left
        // as they are.
        const QStringList first =
            config.texts("SELECT rowid FROM config_net0_A WHERE fecha = ? AND NumSonda = ? ORDER BY rowid LIMIT 1",
                         {fecha, i});
        if (!config.error().isEmpty()) return fail(config.error());
        const bool ok =
            first.isEmpty()
                ? config.run("INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF) "
                             "VALUES (?, ?, ?, 'C', 1, 0)",
                             {fecha, i, names[i]})
                : config.run("UPDATE config_net0_A SET fecha = ?, NumSonda = ?, Nombre = ?, tipo = 'C', Activo = 1, "
                             "PF = 0 WHERE rowid = ?",
                             {fecha, i, names[i], first.first().toLongLong()});
        if (!ok) return fail(config.error());
    }
    return true;
}

bool SaveProbeConfigNT(const NtProbeNames& names) {
    return saveProbeConfigNT(ctx().gDataPath, ctx().gDownloadPlantId, names);
}

}  // namespace tarsel::cards
