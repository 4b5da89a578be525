/*
 * Finds where a view's recorder reads are cut while a download writes its plant. It collects each
 * distinct recorder tag of the selected rows, once regardless of case. It then checks the
 * acquisition lock for that plant. If the lock is held, it returns the smallest newest date among
 * those tags' database files. Files that are missing or unreadable are skipped.
 */
#include "viewer/readcut.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "viewer/samples.h"

#include <QFileInfo>

namespace tarsel::viewer {

std::optional<QString> downloadCut(const SampleSettings& settings, const GraphState& state) {
    if (!isRecorderSource(settings.source) || !isValidPlantKey(settings.plantId)) return std::nullopt;
    QStringList tags;
    for (const int row : state.selectedRows()) {
        const QString tag = fileTag(state.probes[size_t(row)].tag);
        if (isRecorderTag(tag) && !tags.contains(tag, Qt::CaseInsensitive)) tags << tag;
    }
    if (tags.isEmpty() || !acquisition::writesPlant(settings.dataPath, settings.plantId)) return std::nullopt;
    std::optional<QString> cut;
    for (const QString& tag : tags) {
        const QString path = joinPath(settings.dataPath, QStringList{"data", settings.plantId, tag + ".mdb"});
        if (!QFileInfo(path).isFile()) continue;
        db::Database file(path, db::Database::ReadOnly);
        // One row: the newest date, "" for an empty file; none when it can't be read.
        const QStringList newest = file.ok() ? file.texts("SELECT MAX(date) FROM data") : QStringList();
        if (newest.size() != 1) continue;
        // The cut is the smallest of the texts, compared as stored. An empty file's "" is below
        // any date, so it wins.
        if (!cut || newest[0] < *cut) cut = newest[0];
    }
    return cut;
}

}  // namespace tarsel::viewer
