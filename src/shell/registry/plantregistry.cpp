/*
 * Lists the plants of the context's mode and makes one of them the current plant. loadPlants picks
 * its source by gMode; selectPlant updates the context and default.ini in one batch and then reads
 * the plant's details. savePlant writes those details back to the plant list under gDataPath.
 * gPlantId changes before the save, so the context holds the new plant even when default.ini could
 * not be written.
 */
#include "shell/registry/plantregistry.h"

#include "platform/filefaults.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/language.h"

namespace tarsel::registry {

PlantListing loadPlants(const QString& search) {
    const AppContext& c = ctx();
    if (c.gMode == QLatin1String("ZHQ") || c.gMode == QLatin1String("WNC")) return loadMinaroPlants(c);
    if (c.gMode == QLatin1String("MINARO")) return loadMinaro600Plants(c, search);
    PlantListing out;
    const PlantList list(c.gDataPath);
    for (const QString& key : list.loadPlants())
        out.entries << key + QStringLiteral("\t -> ") + list.plantName(key);
    return out;
}

PlantDetails selectPlant(const QString& entry, bool* stored) {
    AppContext& c = ctx();
    ini::Batch defaults;
    if (c.gMode == QLatin1String("ZHQ")) {
        switch (zhqClientOf(entry)) {
        case ZhqClient::Second: c.gClientPath = c.gPathZhq2; break;
        case ZhqClient::First: c.gClientPath = c.gPathZhq; break;
        case ZhqClient::None: break;
        }
        // GlobalPath is stored only for entries that carry a client marker; other entries write
        // PLANT alone.
        if (zhqClientOf(entry) != ZhqClient::None)
            defaults.set(QStringLiteral("DEFAULT"), QStringLiteral("GlobalPath"), c.gClientPath);
    }
    c.gPlantId = plantKeyOfEntry(entry);
    defaults.set(QStringLiteral("DEFAULT"), QStringLiteral("PLANT"), c.gPlantId);
    const bool ok = ini::save(defaultIniPath(), defaults);
    if (stored) *stored = ok;

    PlantDetails d;
    if (ok) {
        // A saved choice needs no hold; an unsaved one is held by currentplant for this run.
        currentplant::clear();
    } else {
        currentplant::holdUnsaved(c.gPlantId);
        d.notKept = withReason(Translate(QStringLiteral("PLANTLIST"), QStringLiteral("108")),
                               ini::lastErrorOr(defaultIniPath()));
    }
    d.key = c.gPlantId;
    const PlantList list(c.gDataPath);
    d.name = list.plantName(d.key);
    d.other = list.other(d.key);
    // The plant list numbers probes from 1, so probes[0] holds probe 1.
    for (int i = 0; i < PlantList::kProbes; ++i) d.probes[i] = list.probe(d.key, i + 1);
    return d;
}

bool savePlant(const PlantDetails& details) {
    // Refuses "" and kNoPlant before touching the plant list file.
    if (!plantChosen(details.key)) return false;
    return PlantList(ctx().gDataPath).savePlant(details.key, details.name, details.other, details.probes);
}

}  // namespace tarsel::registry
