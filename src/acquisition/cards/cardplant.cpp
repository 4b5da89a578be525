/*
 * Checks plant keys taken from card names and registers new plants in plants.lst through
 * PlantList, prompting for the name. A refused key and a failed list write are each reported with
 * a style 16 box.
 */
#include "acquisition/cards/cardplant.h"

#include "acquisition/cards/cardreport.h"
#include "acquisition/cards/cardview.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"

namespace tarsel::cards {
namespace {
const QString kTitle = QStringLiteral("Tarsel 1000");
}

bool acceptCardPlantKey(const QString& key, const QString& source) {
    // The key must pass isValidPlantKey and also map to a plant folder under gDataPath.
    if (isValidPlantKey(key) && !plantFolder(ctx().gDataPath, key).isEmpty()) return true;
    myMsg(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("312")) + QLatin1Char(' ') + source, 16, kTitle);
    return false;
}

void reportFilesNotMade(const QString& key, const QString& reason, const QString& title) {
    myMsg(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("318")).arg(key) + QLatin1Char(' ') + reason, 16, title);
}

Registration registerCardPlant(const QString& key, const QString& prompt, CardView* view) {
    PlantList plants(ctx().gDataPath);
    // A positive slot means the key is already listed: no prompt and no write.
    if (plants.findSlot(key) > 0) return Registration::Known;
    QString name = myInput(prompt, 65, kTitle);
    // A name is one line of plants.lst.
    name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const PlantListResult added = plants.addPlant(key, name);
    switch (added) {
    case PlantListResult::Done:
    // A key another writer added meanwhile counts as success.
    case PlantListResult::AlreadyRegistered: break;
    default:
        // On any other result the caption is left as it was.
        reportStoreError(plants.additionFault(added), kTitle);
        return Registration::Failed;
    }
    showPlant(view, plantHeading(key, name));
    return Registration::Added;
}

}  // namespace tarsel::cards
