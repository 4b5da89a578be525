/*
 * Writes the plant list CSV through csv::Writer. The title row comes first, then one row per entry
 * with its key, its second field and the plant list's notes. ok chains every step, so the first
 * failure stops further rows, cancels the writer and passes its error out.
 */
#include "shell/registry/plantexport.h"

#include "platform/csv.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "shell/registry/supervision.h"

namespace tarsel::registry {

bool writePlantList(const QString& target, const QStringList& entries, const QString& separator,
                    QString* error) {
    csv::Writer w(target, separator);
    const PlantList list(ctx().gDataPath);
    bool ok = w.open() && w.writeRow({Translate("PLANTLIST", "1")});
    for (const QString& entry : entries) {
        if (!ok) break;
        const QString key = plantKeyOfEntry(entry);
        ok = w.writeRow({key, secondFieldOfEntry(entry), list.other(key)});
    }
    ok = ok && w.commit();
    if (!ok) {
        w.cancel();
        if (error) *error = w.error();
    }
    return ok;
}

}  // namespace tarsel::registry
